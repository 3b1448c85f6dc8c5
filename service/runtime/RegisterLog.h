#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "service/runtime/LogSpaceGuard.h"
#include "service/runtime/LogWriteFailures.h"

namespace vardeck {

namespace register_log {
struct Properties;
struct Stamp;
}  // namespace register_log

// Colour values as the platform stores them: 0x00BBGGRR.
using TColor = quint32;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clYellow = 0x00FFFF;

// Shows the log as it is written (the configuration window's log panel). Always called in
// the main thread; the owner clears it from the log before it goes away.
class LogEchoTarget {
public:
    virtual ~LogEchoTarget() = default;
    virtual void AppendLogLine(const QString& line, TColor color) = 0;
};

// A day file that could not be created, opened or written.
class ERegisterLog : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLogFileEntry {
    QString FileName;  // with its folder
    QDateTime TimeStamp;
};

// The process-wide day log: one file per day, "<name>_yyyymmdd.log" in the log folder,
// lines "dd/mm HH:nn:ss" + two blanks + text + CR LF in UTF-8. Before a day's file is
// created the oldest files of that name beyond the kept count are deleted.
//
// Writing to the day file never fails its caller: a line that cannot be written is dropped and
// counted (LogWriteFailures), and the log says how many were lost once writing works again.
// Received-message lines give way when the file system runs short of space (LogSpaceGuard).
//
// Reach it through i(); the shared pointer keeps the instance alive for a call that is
// running while another thread frees it with myFree(). Log() may be called from any thread.
//
// Lines logged inside a platform::WorkBatch (the router handing on the messages a turn of its
// event loop brought, each of which it logs) are written together when the batch ends, after
// what the batch sent over the network, instead of one system call each; before that once the
// first of them has waited 10 ms or 64 KiB are waiting. A line from outside a batch writes them
// first, so the file keeps the order of the calls.
class TRegisterLog : public std::enable_shared_from_this<TRegisterLog> {
public:
    static std::shared_ptr<TRegisterLog> i();
    // The next i() makes a new instance; the properties stay.
    static void myFree();

    // Process-wide: they outlive myFree().
    void SetProperties(LogEchoTarget* pCompRichEdit, const QString& pPathLogFiles,
                       const QString& pFileName, int pQuantMaxLogs);

    // Process-wide, like the properties. Without a call, the defaults of LogSpaceLimits.
    void SetSpaceLimits(const LogSpaceLimits& limits);

    // Without a folder the line only goes to the echo target.
    void Log(const QString& pMessage, TColor pColor = clBlack);
    // A line written for a message the router received: left out of the file while the log's
    // file system is short of space.
    void LogReceivedMessage(const QString& pMessage, TColor pColor = clBlack);

    // Opens today's file, making the folder: start-up calls it so that a log that cannot be
    // written stops the service before it routes. Throws ERegisterLog; without a folder it does
    // nothing.
    void OpenDayFile();

    // Process-wide: a message longer than this many characters is cut there, and a marker
    // says how long it was. 0: no limit.
    static void SetMaxMessageLength(qsizetype length);

    // Matching files (not folders) of pPath, oldest time stamp first.
    static QList<TLogFileEntry> LoadDirectorySorted(const QString& pPath, const QString& pMask);

    TRegisterLog(const TRegisterLog&) = delete;
    TRegisterLog& operator=(const TRegisterLog&) = delete;
    ~TRegisterLog();

private:
    TRegisterLog() = default;

    using Properties = register_log::Properties;
    using Stamp = register_log::Stamp;
    void logLine(const QString& pMessage, TColor pColor, bool receivedMessage);
    void put(const Properties& p, const Stamp& stamp, const QString& message, TColor color,
             bool toFile);
    std::optional<LogSpaceGuard::Notice> passesSpaceGuard(const Properties& p, const Stamp& stamp,
                                                          bool receivedMessage, bool& admitted);
    const QString& dayPathLocked(const QString& folder, const QString& fileName, QDate date);
    void writeLine(const QString& folder, const QString& fileName, int keptCount, QDate date,
                   const QByteArray& line, bool gather);
    void writeCounting(const QString& folder, const QString& fileName, int keptCount,
                       const QString& path, const QByteArray& bytes, qint64 lines);
    void writeToDayFile(const QString& folder, const QString& fileName, int keptCount,
                        const QString& path, const QByteArray& bytes);
    void writeGatheredLocked();
    void flushGathered();
    void openDayFile(const QString& folder, const QString& fileName, int keptCount,
                     const QString& path);
    bool openFileIsCurrent(const QString& path);
    bool openFileIsStillAt(const QString& path) const;
    void undoPartialWrite(qsizetype written);
    void closeFile();
    static void echo(const QString& line, TColor color);

    std::mutex fileMutex_;  // serialises the writes of all threads
    int fd_ = -1;           // today's file, kept open while the day does not change
    QString openPath_;
    quint64 openDevice_ = 0;
    quint64 openInode_ = 0;
    QElapsedTimer pathChecked_;  // since the open file's path was last looked up
    // The day file's path, made again only when the day or the properties change.
    QString dayPath_;
    QDate pathDay_;
    QString pathFolder_;
    QString pathFileName_;
    // Lines of the current batch, not written yet, and where they go.
    QByteArray gathered_;
    QElapsedTimer gatheredSince_;
    QString gatheredPath_;
    QString gatheredFolder_;
    QString gatheredFileName_;
    int gatheredKeptCount_ = 0;
    qint64 gatheredLines_ = 0;
    // Running short of space, and failing writes.
    LogSpaceGuard spaceGuard_;
    LogWriteFailures failures_{QStringLiteral("O log")};
    LogSpaceLimits limits_;  // as the last line found them
};

}  // namespace vardeck
