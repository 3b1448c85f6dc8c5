#include "service/runtime/DayLogWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <optional>

#include "platform/core/DateTimeFormat.h"
#include "platform/core/Utf8.h"
#include "service/runtime/RegisterLog.h"

namespace vardeck {

namespace {

using namespace std::chrono_literals;

// While lines keep coming the writer looks for them this often: the log's lines reach the disk
// this late at the most (a crash loses them), and a busy router's log costs a write or two per
// interval. Lines waiting beyond kHurryBytes wake it early.
constexpr auto kGatherInterval = 50ms;
constexpr qint64 kHurryBytes = qint64(4) << 20;
// One write carries about this much at the most.
constexpr qsizetype kRunBytes = qsizetype(1) << 20;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString& what)
{
    throw ERegisterLog(what.toStdString());
}

// What a line holds of the memory while it waits, counted against the bound: its entry and
// its text.
constexpr qint64 kEntryBytes = 128;
qint64 waitingSize(const QString& message)
{
    return qint64(sizeof(QChar)) * message.size() + kEntryBytes;
}

}  // namespace

struct DayLogWriter::Entry {
    enum class Kind { Line, Flush, Open };
    Entry* next = nullptr;
    Entry* nextReceived = nullptr;  // of the received-message lines that may still go
    bool droppedWhileWaiting = false;
    Kind kind = Kind::Line;
    std::shared_ptr<const DayLogSettings> settings;
    DayLogStamp stamp;
    QString message;
    bool receivedMessage = false;
    qint64 bytes = 0;
    std::unique_ptr<std::promise<QString>> done;  // Flush and Open: what the caller waits for
};

// Lines of one file gathered for one write, and the stamp of the last of them.
struct DayLogWriter::Run {
    QByteArray bytes;
    qint64 lines = 0;
    QString path;
    QString folder;
    QString fileName;
    int keptCount = 0;
    DayLogStamp last;
};

DayLogWriter::DayLogWriter(std::function<void(const QString& line, bool warning)> echoNotice)
    : echoNotice_(std::move(echoNotice)), run_(std::make_unique<Run>()), thread_([this] { work(); })
{
}

DayLogWriter::~DayLogWriter()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
    closeFile();
}

void DayLogWriter::add(std::shared_ptr<const DayLogSettings> settings, const DayLogStamp& stamp,
                       QString message, bool receivedMessage)
{
    const qint64 bytes = waitingSize(message);
    const qint64 bound = settings->limits.MaxWaitingBytes;
    const qint64 waiting = waitingBytes_.fetch_add(bytes) + bytes;
    // The disk does not keep up: a received message's line is dropped, any other takes the
    // place of received-message lines still waiting, newest first, or is dropped when they
    // are too few. The writer tells how many went.
    if (bound > 0 && waiting > bound && (receivedMessage || !makeRoom(bound))) {
        waitingBytes_.fetch_sub(bytes);
        dropBound_.store(bound, std::memory_order_relaxed);
        droppedLines_.fetch_add(1);
        return;
    }
    auto* entry = new Entry;
    entry->settings = std::move(settings);
    entry->stamp = stamp;
    entry->message = std::move(message);
    entry->receivedMessage = receivedMessage;
    entry->bytes = bytes;
    if (receivedMessage)
        pushReceived(entry);
    push(entry);
    // The only system call a line may cost its caller: waking a writer that found nothing to
    // do for a whole interval, or one that is far behind.
    if (idle_.load() || (waiting > kHurryBytes && !hurried_.exchange(true)))
        nudge();
}

bool DayLogWriter::makeRoom(qint64 bound)
{
    std::lock_guard lock(takeMutex_);
    // Worked out under the lock, so that room one caller made is not made again by the next.
    const qint64 needed = waitingBytes_.load() - bound;
    if (needed <= 0)
        return true;
    // Only this lock's holders take entries off the list, and the writer lets go of none it can
    // reach: its entries may be read here. Their texts are what dropping them frees (each
    // entry stays on the writer's list, which skips it); none goes when they free too little.
    qint64 texts = 0;
    for (const Entry* e = receivedToDrop_.load(); e && texts < needed; e = e->nextReceived)
        texts += e->bytes - kEntryBytes;
    if (texts < needed)
        return false;
    qint64 freed = 0;
    while (freed < needed) {
        // Those that add put entries on meanwhile: newer still, they go first.
        Entry* newest = receivedToDrop_.load();
        if (!receivedToDrop_.compare_exchange_weak(newest, newest->nextReceived))
            continue;
        const qint64 text = newest->bytes - kEntryBytes;
        newest->message = QString();
        newest->droppedWhileWaiting = true;
        newest->bytes = kEntryBytes;
        waitingBytes_.fetch_sub(text);
        droppedLines_.fetch_add(1);
        freed += text;
    }
    dropBound_.store(bound, std::memory_order_relaxed);
    return true;
}

void DayLogWriter::push(Entry* entry)
{
    Entry* newest = handedOver_.load();
    do
        entry->next = newest;
    while (!handedOver_.compare_exchange_weak(newest, entry));
}

void DayLogWriter::pushReceived(Entry* entry)
{
    // Before the entry is on the writer's list, so that the writer never holds one that a
    // line still waiting to go in could reach.
    Entry* newest = receivedToDrop_.load();
    do
        entry->nextReceived = newest;
    while (!receivedToDrop_.compare_exchange_weak(newest, entry));
}

void DayLogWriter::nudge()
{
    {
        std::lock_guard lock(mutex_);
        nudged_ = true;
    }
    wake_.notify_one();
}

QString DayLogWriter::waitFor(Entry* request)
{
    // The entry owns the promise and goes with it once answered; the future keeps the answer.
    request->done = std::make_unique<std::promise<QString>>();
    std::future<QString> answer = request->done->get_future();
    push(request);
    nudge();
    return answer.get();
}

void DayLogWriter::flush()
{
    auto* request = new Entry;
    request->kind = Entry::Kind::Flush;
    waitFor(request);
}

QString DayLogWriter::open(std::shared_ptr<const DayLogSettings> settings, const DayLogStamp& stamp)
{
    auto* request = new Entry;
    request->kind = Entry::Kind::Open;
    request->settings = std::move(settings);
    request->stamp = stamp;
    return waitFor(request);
}

void DayLogWriter::work()
{
    for (;;) {
        bool took = true;
        try {
            took = takeAndWrite();
        } catch (const std::exception& error) {
            // What was being written is lost; the thread goes on.
            qCritical("%s", error.what());
        }
        std::unique_lock lock(mutex_);
        if (stopping_ && !handedOver_.load())
            return;
        if (took) {
            wake_.wait_for(lock, kGatherInterval, [this] { return nudged_ || stopping_; });
        } else {
            // Told before the last look, so that a line handed over meanwhile either is seen
            // here or sees the flag and wakes the writer.
            idle_.store(true);
            if (!handedOver_.load())
                wake_.wait(lock, [this] { return nudged_ || stopping_; });
            idle_.store(false);
        }
        nudged_ = false;
    }
}

bool DayLogWriter::takeAndWrite()
{
    Entry* newestFirst;
    {
        // The lines taken can no longer make room for others: they are being written.
        std::lock_guard lock(takeMutex_);
        newestFirst = handedOver_.exchange(nullptr);
        receivedToDrop_.store(nullptr);
    }
    const qint64 dropped = droppedLines_.exchange(0);
    if (!newestFirst && dropped == 0)
        return false;
    hurried_.store(false);
    Entry* oldestFirst = nullptr;
    while (newestFirst)
        oldestFirst = std::exchange(newestFirst, std::exchange(newestFirst->next, oldestFirst));
    if (dropped > 0) {
        const qint64 bound = dropBound_.load(std::memory_order_relaxed);
        const qint64 nowMs = oldestFirst ? oldestFirst->stamp.localMs : run_->last.localMs;
        failures_.lost(
            QStringLiteral("mais de %1 MB de linhas esperavam pelo disco do log").arg(bound >> 20),
            dropped, nowMs, limits_.ReportInterval);
    }
    while (Entry* entry = oldestFirst) {
        oldestFirst = entry->next;
        // Nothing gets out of this thread: a failure costs what it was doing, and whoever
        // waits for an answer gets one.
        QString error;
        try {
            if (!entry->droppedWhileWaiting)
                take(*entry);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
            if (entry->kind == Entry::Kind::Line)
                failures_.lost(error, 1, entry->stamp.localMs, limits_.ReportInterval);
        }
        if (entry->done)
            entry->done->set_value(error);
        waitingBytes_.fetch_sub(entry->bytes);
        delete entry;
    }
    writeRun();
    return true;
}

void DayLogWriter::take(const Entry& entry)
{
    switch (entry.kind) {
        case Entry::Kind::Line:
            takeLine(entry);
            return;
        case Entry::Kind::Flush:
            writeRun();
            return;
        case Entry::Kind::Open: {
            writeRun();
            const DayLogSettings& s = *entry.settings;
            writeToDayFile(s.folder, s.fileName, s.keptCount,
                           dayPath(s.folder, s.fileName, entry.stamp.date), QByteArray(),
                           entry.stamp.localMs);
            return;
        }
    }
}

void DayLogWriter::takeLine(const Entry& line)
{
    const DayLogSettings& s = *line.settings;
    limits_ = s.limits;
    std::optional<LogSpaceGuard::Notice> notice;
    const bool admitted =
        spaceGuard_.admits(line.receivedMessage, s.folder, s.limits, line.stamp.localMs, notice);
    if (notice) {
        append(s, line.stamp, notice->Text);
        if (echoNotice_)
            echoNotice_(
                QLatin1String(line.stamp.text, qsizetype(sizeof line.stamp.text)) + notice->Text,
                notice->Warning);
    }
    if (admitted)
        append(s, line.stamp, line.message);
}

void DayLogWriter::append(const DayLogSettings& settings, const DayLogStamp& stamp,
                          const QString& text)
{
    Run& run = *run_;
    const QString& path = dayPath(settings.folder, settings.fileName, stamp.date);
    if (run.lines > 0 && path != run.path)
        writeRun();  // the lines of another day, or of another folder, go first
    if (run.lines == 0) {
        run.path = path;
        run.folder = settings.folder;
        run.fileName = settings.fileName;
        run.keptCount = settings.keptCount;
        run.bytes.reserve(kRunBytes + 4096);
    }
    // The stamp, the text in UTF-8 and CR LF, encoded straight into the run.
    const qsizetype at = run.bytes.size();
    run.bytes.resize(at + qsizetype(sizeof stamp.text) + platform::maxUtf8Size(text.size()) + 2);
    char* out = std::copy_n(stamp.text, sizeof stamp.text, run.bytes.data() + at);
    out = platform::writeUtf8(out, text);
    *out++ = '\r';
    *out++ = '\n';
    run.bytes.truncate(out - run.bytes.constData());
    run.last = stamp;
    ++run.lines;
    if (run.bytes.size() >= kRunBytes)
        writeRun();
}

void DayLogWriter::writeRun()
{
    Run& run = *run_;
    if (run.lines == 0)
        return;
    const qint64 lines = std::exchange(run.lines, 0);
    const qint64 nowMs = run.last.localMs;
    // Gone even when the write fails: they are counted with the lines it lost.
    const QByteArray bytes = std::exchange(run.bytes, QByteArray());
    // A disk that fails is not asked again for every batch.
    if (failures_.failing() && failures_.pausing(nowMs, limits_.CheckInterval)) {
        failures_.skipped(lines);
        return;
    }
    try {
        writeToDayFile(run.folder, run.fileName, run.keptCount, run.path, bytes, nowMs);
    } catch (const ERegisterLog& error) {
        failures_.failed(QString::fromUtf8(error.what()), lines, nowMs, limits_.ReportInterval);
        return;
    }
    const std::optional<qint64> lost = failures_.succeeded();
    if (!lost)
        return;
    // The gap in the file explains itself.
    const QString note = QStringLiteral("[warning] %1 linhas do log não foram gravadas: %2")
                             .arg(QString::number(*lost), failures_.lastError());
    const QByteArray line = QByteArray(run.last.text, qsizetype(sizeof run.last.text)) +
                            note.toUtf8() + QByteArrayLiteral("\r\n");
    try {
        writeToDayFile(run.folder, run.fileName, run.keptCount, run.path, line, nowMs);
    } catch (const ERegisterLog& error) {
        failures_.failed(QString::fromUtf8(error.what()), 1, nowMs, limits_.ReportInterval);
    }
}

const QString& DayLogWriter::dayPath(const QString& folder, const QString& fileName, QDate date)
{
    if (date != pathDay_ || folder != pathFolder_ || fileName != pathFileName_) {
        const QString day = platform::formatDateTime("yyyymmdd", platform::fromQDate(date));
        dayPath_ = QDir(folder).filePath(fileName + QLatin1Char('_') + day + ".log");
        pathDay_ = date;
        pathFolder_ = folder;
        pathFileName_ = fileName;
    }
    return dayPath_;
}

void DayLogWriter::writeToDayFile(const QString& folder, const QString& fileName, int keptCount,
                                  const QString& path, const QByteArray& bytes, qint64 nowMs)
{
    // The file stays open across the lines of a day; it is reopened when the day changes, and
    // when someone moved or deleted it, which is looked at once per check interval.
    bool reopen = fd_ < 0 || path != openPath_;
    if (!reopen && intervalPassed(checkedMs_, nowMs, limits_.CheckInterval)) {
        reopen = !openFileIsCurrent(path);
        checkedMs_ = nowMs;
    }
    if (reopen) {
        closeFile();
        openDayFile(folder, fileName, keptCount, path, nowMs);
    }
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : EIO;
            undoPartialWrite(bytes.size() - left);
            closeFile();
            fail(QStringLiteral("Erro ao gravar o log \"%1\": %2").arg(path, systemError(error)));
        }
        data += n;
        left -= n;
    }
}

void DayLogWriter::openDayFile(const QString& folder, const QString& fileName, int keptCount,
                               const QString& path, qint64 nowMs)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        fail(QStringLiteral("Não foi possível criar a pasta de log \"%1\"").arg(folder));

    const QByteArray nativePath = QFile::encodeName(path);
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0) {
        // A new day's file: make room first.
        const QList<TLogFileEntry> files =
            TRegisterLog::LoadDirectorySorted(folder, fileName + "*.log");
        const qsizetype excess = files.size() - std::max(keptCount, 0);
        for (qsizetype k = 0; k < excess; ++k)
            QFile::remove(files[k].FileName);
    }

    const int fd = ::open(nativePath.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0640);
    if (fd < 0)
        fail(QStringLiteral("Erro ao abrir o log \"%1\": %2").arg(path, systemError(errno)));
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        fail(QStringLiteral("Erro ao abrir o log \"%1\": %2").arg(path, systemError(error)));
    }
    fd_ = fd;
    openPath_ = path;
    checkedMs_ = nowMs;
    openDevice_ = st.st_dev;
    openInode_ = st.st_ino;
}

bool DayLogWriter::openFileIsCurrent(const QString& path) const
{
    // Deleted (alone or with its folder), moved away or replaced.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0)
        return false;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == openDevice_ &&
           st.st_ino == openInode_;
}

void DayLogWriter::undoPartialWrite(qsizetype written)
{
    // A line is whole or absent: what got in before the failure is cut off again.
    if (written <= 0)
        return;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end >= written && ::ftruncate(fd_, end - written) != 0)
        return;  // the write's own error is the one reported
}

void DayLogWriter::closeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    openPath_.clear();
}

}  // namespace vardeck
