#include "service/runtime/RegisterLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>

#include "platform/core/Clock.h"
#include "service/runtime/DayLogWriter.h"

namespace vardeck {

namespace {

// What a line needs of the properties: where the echo goes, and the writer's settings.
struct Properties {
    LogEchoTarget* echo = nullptr;
    std::shared_ptr<const DayLogSettings> files = std::make_shared<DayLogSettings>();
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

// Changes with every change of the properties, so that a thread that logs reads them under
// the lock only after a change, not for every line.
std::atomic<quint64> propertiesVersion{1};

const Properties& currentProperties()
{
    thread_local quint64 seen = 0;
    thread_local Properties cached;
    if (propertiesVersion.load() != seen) {
        std::lock_guard lock(propertiesMutex());
        cached = properties();
        seen = propertiesVersion.load();
    }
    return cached;
}

template <typename Change>
void changeProperties(Change change)
{
    std::lock_guard lock(propertiesMutex());
    Properties& p = properties();
    auto files = std::make_shared<DayLogSettings>(*p.files);
    change(p, *files);
    p.files = std::move(files);
    ++propertiesVersion;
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

// The writer that instances living at the same time share.
std::weak_ptr<DayLogWriter>& sharedWriter()
{
    static std::weak_ptr<DayLogWriter> w;
    return w;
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

// Shows a line where the log is shown, in the main thread. A caller in another thread waits
// for it unless `wait` is false (the writer's notices: the main thread may be waiting for the
// writer).
void echo(const QString& line, TColor color, bool wait = true)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QCoreApplication::closingDown())
        return;
    // The target is looked up again in the main thread: it may have been cleared meanwhile.
    auto show = [line, color] {
        LogEchoTarget* target;
        {
            std::lock_guard lock(propertiesMutex());
            target = properties().echo;
        }
        if (target)
            target->AppendLogLine(line, color);
    };
    if (QThread::currentThread() == app->thread())
        show();  // a blocking call into our own thread would wait forever
    else
        QMetaObject::invokeMethod(app, show,
                                  wait ? Qt::BlockingQueuedConnection : Qt::QueuedConnection);
}

void putTwoDigits(char* out, int value)
{
    out[0] = char('0' + value / 10);
    out[1] = char('0' + value % 10);
}

// "dd/mm HH:nn:ss  ", written out by hand: the router logs every message it receives, and
// building a QDateTime and running the general pattern formatter would be a good part of
// that line's cost.
DayLogStamp stampNow()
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
    DayLogStamp stamp;
    stamp.date = cachedDate;
    stamp.localMs = local;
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

}  // namespace

std::shared_ptr<TRegisterLog> TRegisterLog::i()
{
    std::lock_guard lock(instanceMutex());
    auto& p = instance();
    if (!p) {
        std::shared_ptr<DayLogWriter> writer = sharedWriter().lock();
        if (!writer) {
            writer = std::make_shared<DayLogWriter>([](const QString& line, bool warning) {
                // Only where the log is shown (the window), which clears its target first
                // when it goes.
                bool shown;
                {
                    std::lock_guard lock(propertiesMutex());
                    shown = properties().echo != nullptr;
                }
                if (shown)
                    echo(line, warning ? clYellow : clBlue, false);
            });
            sharedWriter() = writer;
        }
        p = std::shared_ptr<TRegisterLog>(new TRegisterLog(std::move(writer)));
    }
    return p;
}

void TRegisterLog::myFree()
{
    std::shared_ptr<TRegisterLog> last;
    {
        std::lock_guard lock(instanceMutex());
        last.swap(instance());
    }
    // Destroyed here, or by the last call still running on it; the writer, once no instance
    // is left, after writing what it was handed.
}

TRegisterLog::TRegisterLog(std::shared_ptr<DayLogWriter> writer) : writer_(std::move(writer)) {}

TRegisterLog::~TRegisterLog() = default;

void TRegisterLog::SetProperties(LogEchoTarget* pCompRichEdit, const QString& pPathLogFiles,
                                 const QString& pFileName, int pQuantMaxLogs)
{
    changeProperties([&](Properties& p, DayLogSettings& files) {
        p.echo = pCompRichEdit;
        files.folder = pPathLogFiles;
        files.fileName = pFileName;
        files.keptCount = pQuantMaxLogs;
    });
}

void TRegisterLog::SetSpaceLimits(const LogSpaceLimits& limits)
{
    changeProperties([&](Properties&, DayLogSettings& files) { files.limits = limits; });
}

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
    const DayLogStamp stamp = stampNow();
    const Properties& p = currentProperties();
    if (p.echo)
        echo(QLatin1String(stamp.text, qsizetype(sizeof stamp.text)) + message, pColor);
    if (!p.files->folder.isEmpty())
        writer_->add(p.files, stamp, message, receivedMessage);
}

void TRegisterLog::Flush()
{
    writer_->flush();
}

void TRegisterLog::OpenDayFile()
{
    const Properties& p = currentProperties();
    if (p.files->folder.isEmpty())
        return;
    const QString error = writer_->open(p.files, stampNow());
    if (!error.isEmpty())
        throw ERegisterLog(error.toStdString());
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
