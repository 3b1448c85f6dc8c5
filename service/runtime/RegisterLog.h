#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vardeck {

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

    // Throws ERegisterLog when the day file cannot be written; without a folder the line
    // only goes to the echo target.
    void Log(const QString& pMessage, TColor pColor = clBlack);

    // Matching files (not folders) of pPath, oldest time stamp first.
    static QList<TLogFileEntry> LoadDirectorySorted(const QString& pPath, const QString& pMask);

    TRegisterLog(const TRegisterLog&) = delete;
    TRegisterLog& operator=(const TRegisterLog&) = delete;
    ~TRegisterLog();

private:
    TRegisterLog() = default;

    void writeLine(const QString& folder, const QString& fileName, int keptCount, QDate date,
                   const QByteArray& line, bool gather);
    void writeToDayFile(const QString& folder, const QString& fileName, int keptCount,
                        const QString& path, const QByteArray& bytes);
    void writeGatheredLocked();
    void flushGathered();
    void openDayFile(const QString& folder, const QString& fileName, int keptCount,
                     const QString& path);
    bool openFileIsCurrent(const QString& path);
    bool openFileIsStillAt(const QString& path) const;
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
};

}  // namespace vardeck
