#include "service/runtime/RegisterLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/WorkBatch.h"

namespace vardeck {

namespace register_log {

struct Properties {
    LogEchoTarget* echo = nullptr;
    QString folder;
    QString fileName;
    int keptCount = 0;
    LogSpaceLimits limits;
};

// The wall-clock second a line is stamped with, and the day that chooses its file.
struct Stamp {
    QDate date;
    qint64 localMs;
    char text[16];  // "dd/mm HH:nn:ss  "
};

}  // namespace register_log

namespace {

using register_log::Properties;
using register_log::Stamp;

std::mutex& propertiesMutex()
{
    static std::mutex m;
    return m;
}

Properties& properties()
{
    static Properties p;
    return p;
}

Properties currentProperties()
{
    std::lock_guard lock(propertiesMutex());
    return properties();
}

std::mutex& instanceMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<TRegisterLog>& instance()
{
    static std::shared_ptr<TRegisterLog> p;
    return p;
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Lines gathered in a batch go out when it ends (for the router, when the turn of the event
// loop that brought the messages is over), or before, once the first of them has waited this
// long or this many bytes are waiting.
constexpr qint64 kGatherWaitNs = 10'000'000;
constexpr qsizetype kGatherBytes = 64 * 1024;

[[noreturn]] void fail(const QString& what)
{
    throw ERegisterLog(what.toStdString());
}

std::atomic<qsizetype> maxMessageLength{0};

// The message as the log writes it: whole, or its beginning and a marker.
QString withinMaxLength(const QString& message)
{
    const qsizetype limit = maxMessageLength.load(std::memory_order_relaxed);
    if (limit <= 0 || message.size() <= limit)
        return message;
    // Never half of a surrogate pair.
    const qsizetype kept = message.at(limit - 1).isHighSurrogate() ? limit - 1 : limit;
    return message.left(kept) +
           QStringLiteral(" [...] (mensagem cortada: %1 caracteres)").arg(message.size());
}

}  // namespace

std::shared_ptr<TRegisterLog> TRegisterLog::i()
{
    std::lock_guard lock(instanceMutex());
    auto& p = instance();
    if (!p)
        p = std::shared_ptr<TRegisterLog>(new TRegisterLog());
    return p;
}

void TRegisterLog::myFree()
{
    std::shared_ptr<TRegisterLog> last;
    {
        std::lock_guard lock(instanceMutex());
        last.swap(instance());
    }
    // Destroyed here, or by the last call still running on it.
}

TRegisterLog::~TRegisterLog()
{
    try {
        flushGathered();
    } catch (const std::exception& error) {
        qCritical("%s", error.what());
    }
    closeFile();
}

void TRegisterLog::SetProperties(LogEchoTarget* pCompRichEdit, const QString& pPathLogFiles,
                                 const QString& pFileName, int pQuantMaxLogs)
{
    std::lock_guard lock(propertiesMutex());
    Properties& p = properties();
    p.echo = pCompRichEdit;
    p.folder = pPathLogFiles;
    p.fileName = pFileName;
    p.keptCount = pQuantMaxLogs;
}

void TRegisterLog::SetSpaceLimits(const LogSpaceLimits& limits)
{
    std::lock_guard lock(propertiesMutex());
    properties().limits = limits;
}

namespace {

void putTwoDigits(char* out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

// "dd/mm HH:nn:ss  ", written out by hand: the router logs every message it receives, and
// building a QDateTime and running the general pattern formatter would be a good part of
// that line's cost.
Stamp stampNow()
{
    constexpr qint64 kMsPerDay = 86'400'000;
    constexpr qint64 kJulianDayOf1970 = 2'440'588;
    const qint64 local = platform::currentLocalMSecs();
    const qint64 day = local / kMsPerDay - (local % kMsPerDay < 0 ? 1 : 0);
    const int second = int((local - day * kMsPerDay) / 1000);
    // Splitting a day number into its parts is the dear part, and it changes once a day.
    thread_local qint64 cachedDay = std::numeric_limits<qint64>::min();
    thread_local QDate cachedDate;
    if (day != cachedDay) {
        cachedDate = QDate::fromJulianDay(day + kJulianDayOf1970);
        cachedDay = day;
    }
    Stamp stamp{cachedDate, local, {}};
    char* out = stamp.text;
    putTwoDigits(out, cachedDate.day());
    out[2] = '/';
    putTwoDigits(out + 3, cachedDate.month());
    out[5] = ' ';
    putTwoDigits(out + 6, second / 3600);
    out[8] = ':';
    putTwoDigits(out + 9, second / 60 % 60);
    out[11] = ':';
    putTwoDigits(out + 12, second % 60);
    out[14] = ' ';
    out[15] = ' ';
    return stamp;
}

// The stamp, the message in UTF-8 and CR LF. The conversion leaves room behind the text, so
// the stamp and the line end go into the same array.
QByteArray fileLine(const Stamp& stamp, const QString& message)
{
    QByteArray line = message.toUtf8();
    line.prepend(stamp.text, qsizetype(sizeof stamp.text));
    line.append("\r\n", 2);
    return line;
}

}  // namespace

void TRegisterLog::SetMaxMessageLength(qsizetype length)
{
    maxMessageLength.store(length, std::memory_order_relaxed);
}

void TRegisterLog::Log(const QString& pMessage, TColor pColor)
{
    logLine(pMessage, pColor, false);
}

void TRegisterLog::LogReceivedMessage(const QString& pMessage, TColor pColor)
{
    logLine(pMessage, pColor, true);
}

void TRegisterLog::logLine(const QString& pMessage, TColor pColor, bool receivedMessage)
{
    const QString message = withinMaxLength(pMessage);
    const Stamp stamp = stampNow();
    const Properties p = currentProperties();
    bool toFile = !p.folder.isEmpty();
    if (toFile) {
        const auto notice = passesSpaceGuard(p, stamp, receivedMessage, toFile);
        if (notice)
            put(p, stamp, notice->Text, notice->Warning ? clYellow : clBlue, true);
    }
    put(p, stamp, message, pColor, toFile);
}

void TRegisterLog::put(const Properties& p, const Stamp& stamp, const QString& message,
                       TColor color, bool toFile)
{
    if (toFile) {
        const bool gather = platform::WorkBatch::active();
        writeLine(p.folder, p.fileName, p.keptCount, stamp.date, fileLine(stamp, message), gather);
        if (gather && !platform::WorkBatch::registered(this)) {
            platform::WorkBatch::atEnd(this, [log = weak_from_this()] {
                if (const auto self = log.lock())
                    self->flushGathered();
            });
        }
    }
    if (p.echo)
        echo(QLatin1String(stamp.text, qsizetype(sizeof stamp.text)) + message, color);
}

std::optional<LogSpaceGuard::Notice> TRegisterLog::passesSpaceGuard(const Properties& p,
                                                                    const Stamp& stamp,
                                                                    bool receivedMessage,
                                                                    bool& admitted)
{
    std::lock_guard lock(fileMutex_);
    limits_ = p.limits;
    std::optional<LogSpaceGuard::Notice> notice;
    admitted = spaceGuard_.admits(receivedMessage, p.folder, p.limits, stamp.localMs, notice);
    return notice;
}

void TRegisterLog::OpenDayFile()
{
    const Properties p = currentProperties();
    if (p.folder.isEmpty())
        return;
    const Stamp stamp = stampNow();
    std::lock_guard lock(fileMutex_);
    writeToDayFile(p.folder, p.fileName, p.keptCount,
                   dayPathLocked(p.folder, p.fileName, stamp.date), QByteArray());
}

const QString& TRegisterLog::dayPathLocked(const QString& folder, const QString& fileName,
                                           QDate date)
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

void TRegisterLog::writeLine(const QString& folder, const QString& fileName, int keptCount,
                             QDate date, const QByteArray& line, bool gather)
{
    std::lock_guard lock(fileMutex_);
    const QString path = dayPathLocked(folder, fileName, date);
    // Lines gathered before go first, into the file of their own day.
    if (!gathered_.isEmpty() && (!gather || gatheredPath_ != path))
        writeGatheredLocked();
    if (gather) {
        if (gathered_.isEmpty()) {
            gatheredSince_.start();
            gatheredPath_ = path;
            gatheredFolder_ = folder;
            gatheredFileName_ = fileName;
            gatheredKeptCount_ = keptCount;
        }
        gathered_ += line;
        ++gatheredLines_;
        if (gathered_.size() >= kGatherBytes || gatheredSince_.nsecsElapsed() >= kGatherWaitNs)
            writeGatheredLocked();
        return;
    }
    writeCounting(folder, fileName, keptCount, path, line, 1);
}

void TRegisterLog::writeGatheredLocked()
{
    // Gone even when the write fails: they are counted with the lines it lost.
    const QByteArray bytes = std::exchange(gathered_, QByteArray());
    const qint64 lines = std::exchange(gatheredLines_, 0);
    writeCounting(gatheredFolder_, gatheredFileName_, gatheredKeptCount_, gatheredPath_, bytes,
                  lines);
}

void TRegisterLog::flushGathered()
{
    std::lock_guard lock(fileMutex_);
    if (!gathered_.isEmpty())
        writeGatheredLocked();
}

void TRegisterLog::writeCounting(const QString& folder, const QString& fileName, int keptCount,
                                 const QString& path, const QByteArray& bytes, qint64 lines)
{
    // A disk that fails is not asked again for every line the router logs.
    if (failures_.failing() &&
        failures_.pausing(platform::currentLocalMSecs(), limits_.CheckInterval)) {
        failures_.skipped(lines);
        return;
    }
    try {
        writeToDayFile(folder, fileName, keptCount, path, bytes);
    } catch (const ERegisterLog& error) {
        failures_.failed(QString::fromUtf8(error.what()), lines, platform::currentLocalMSecs(),
                         limits_.ReportInterval);
        return;
    }
    const std::optional<qint64> lost = failures_.succeeded();
    if (!lost)
        return;
    // The gap in the file explains itself.
    const QString note = QStringLiteral("[warning] %1 linhas do log não foram gravadas: %2")
                             .arg(QString::number(*lost), failures_.lastError());
    try {
        writeToDayFile(folder, fileName, keptCount, path, fileLine(stampNow(), note));
    } catch (const ERegisterLog& error) {
        failures_.failed(QString::fromUtf8(error.what()), 1, platform::currentLocalMSecs(),
                         limits_.ReportInterval);
    }
}

void TRegisterLog::writeToDayFile(const QString& folder, const QString& fileName, int keptCount,
                                  const QString& path, const QByteArray& bytes)
{
    // The file stays open across lines of the same day; it is reopened when the day changes
    // or when someone moved or deleted it, so the folder receives what it would if every
    // line opened and closed the file.
    if (fd_ < 0 || path != openPath_ || !openFileIsCurrent(path)) {
        closeFile();
        openDayFile(folder, fileName, keptCount, path);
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

void TRegisterLog::openDayFile(const QString& folder, const QString& fileName, int keptCount,
                               const QString& path)
{
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        fail(QStringLiteral("Não foi possível criar a pasta de log \"%1\"").arg(folder));

    const QByteArray nativePath = QFile::encodeName(path);
    struct stat st {};
    if (::stat(nativePath.constData(), &st) != 0) {
        // A new day's file: make room first.
        const QList<TLogFileEntry> files = LoadDirectorySorted(folder, fileName + "*.log");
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
    pathChecked_.start();
    openDevice_ = st.st_dev;
    openInode_ = st.st_ino;
}

bool TRegisterLog::openFileIsCurrent(const QString& path)
{
    // A deleted file (alone or with its folder) shows in the open file itself, at the cost of
    // no path lookup: the router logs a line per message it receives.
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || st.st_nlink == 0)
        return false;
    // A file moved away or replaced shows only by looking the path up, done once a second.
    if (pathChecked_.isValid() && pathChecked_.elapsed() < 1000)
        return true;
    pathChecked_.start();
    return openFileIsStillAt(path);
}

bool TRegisterLog::openFileIsStillAt(const QString& path) const
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == openDevice_ &&
           st.st_ino == openInode_;
}

void TRegisterLog::undoPartialWrite(qsizetype written)
{
    // A line is whole or absent: what got in before the failure is cut off again.
    if (written <= 0)
        return;
    const off_t end = ::lseek(fd_, 0, SEEK_END);
    if (end >= written && ::ftruncate(fd_, end - written) != 0)
        return;  // the write's own error is the one reported
}

void TRegisterLog::closeFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    openPath_.clear();
}

void TRegisterLog::echo(const QString& line, TColor color)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown())
        return;
    // The target is looked up again in the main thread: it may have been cleared meanwhile.
    auto show = [line, color] {
        if (LogEchoTarget* target = currentProperties().echo)
            target->AppendLogLine(line, color);
    };
    if (QThread::currentThread() == app->thread())
        show();  // a blocking call into our own thread would wait forever
    else
        QMetaObject::invokeMethod(app, show, Qt::BlockingQueuedConnection);
}

QList<TLogFileEntry> TRegisterLog::LoadDirectorySorted(const QString& pPath, const QString& pMask)
{
    const QFileInfoList infos =
        QDir(pPath).entryInfoList({pMask}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QList<TLogFileEntry> result;
    result.reserve(infos.size());
    for (const QFileInfo& info : infos)
        result.append({info.filePath(), info.lastModified()});
    std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) {
        return a.TimeStamp != b.TimeStamp ? a.TimeStamp < b.TimeStamp : a.FileName < b.FileName;
    });
    return result;
}

}  // namespace vardeck
