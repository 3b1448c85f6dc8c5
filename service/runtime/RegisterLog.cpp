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
#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/WorkBatch.h"

namespace vardeck {
namespace {

struct Properties {
    LogEchoTarget* echo = nullptr;
    QString folder;
    QString fileName;
    int keptCount = 0;
};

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
    properties() = {pCompRichEdit, pPathLogFiles, pFileName, pQuantMaxLogs};
}

namespace {

// The wall-clock second a line is stamped with, and the day that chooses its file.
struct Stamp {
    QDate date;
    char text[16];  // "dd/mm HH:nn:ss  "
};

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
    Stamp stamp{cachedDate, {}};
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

void TRegisterLog::Log(const QString& pMessage, TColor pColor)
{
    const Stamp stamp = stampNow();
    const Properties p = currentProperties();
    if (!p.folder.isEmpty()) {
        const bool gather = platform::WorkBatch::active();
        writeLine(p.folder, p.fileName, p.keptCount, stamp.date, fileLine(stamp, pMessage), gather);
        if (gather && !platform::WorkBatch::registered(this)) {
            platform::WorkBatch::atEnd(this, [log = weak_from_this()] {
                if (const auto self = log.lock())
                    self->flushGathered();
            });
        }
    }
    if (p.echo)
        echo(QLatin1String(stamp.text, qsizetype(sizeof stamp.text)) + pMessage, pColor);
}

void TRegisterLog::writeLine(const QString& folder, const QString& fileName, int keptCount,
                             QDate date, const QByteArray& line, bool gather)
{
    std::lock_guard lock(fileMutex_);
    if (date != pathDay_ || folder != pathFolder_ || fileName != pathFileName_) {
        const QString day = platform::formatDateTime("yyyymmdd", platform::fromQDate(date));
        dayPath_ = QDir(folder).filePath(fileName + QLatin1Char('_') + day + ".log");
        pathDay_ = date;
        pathFolder_ = folder;
        pathFileName_ = fileName;
    }
    const QString path = dayPath_;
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
        if (gathered_.size() >= kGatherBytes || gatheredSince_.nsecsElapsed() >= kGatherWaitNs)
            writeGatheredLocked();
        return;
    }
    writeToDayFile(folder, fileName, keptCount, path, line);
}

void TRegisterLog::writeGatheredLocked()
{
    // Gone even when the write fails: the failure is reported once, with these lines.
    const QByteArray bytes = std::exchange(gathered_, QByteArray());
    writeToDayFile(gatheredFolder_, gatheredFileName_, gatheredKeptCount_, gatheredPath_, bytes);
}

void TRegisterLog::flushGathered()
{
    std::lock_guard lock(fileMutex_);
    if (!gathered_.isEmpty())
        writeGatheredLocked();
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
