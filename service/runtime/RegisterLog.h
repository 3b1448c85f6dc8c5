#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <stdexcept>

#include "service/runtime/LogSpaceGuard.h"

namespace vardeck {

class DayLogWriter;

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
// Log() may be called from any thread and never waits for the disk: it stamps the line, hands
// it to the log's writer thread (DayLogWriter) without taking a lock and returns; the writer
// writes the lines in the order of the calls, in batches. Writing never fails its caller: a
// line that cannot be written is dropped and counted (LogWriteFailures), and the log says how
// many were lost once writing works again. Received-message lines give way when the file
// system runs short of space (LogSpaceGuard), and when more lines wait for a stalled disk than
// the bound allows (DayLogWriter). Flush() waits for what was logged before it.
//
// Reach it through i(); the shared pointer keeps the instance alive for a call that is
// running while another thread frees it with myFree(). Instances that live at the same time
// share one writer, so the file keeps the order of their calls too.
class TRegisterLog {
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
    // A line written for a message the router received, the routine traffic: left out of the
    // file while the log's file system is short of space, and the first to go when lines
    // wait for the disk beyond the bound.
    void LogReceivedMessage(const QString& pMessage, TColor pColor = clBlack);

    // Waits until the lines logged before the call are written (or lost to a failing disk):
    // for a reader of the file that must find them there.
    void Flush();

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
    explicit TRegisterLog(std::shared_ptr<DayLogWriter> writer);

    void logLine(const QString& pMessage, TColor pColor, bool receivedMessage);

    std::shared_ptr<DayLogWriter> writer_;
};

}  // namespace vardeck
