#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "service/runtime/LogSpaceGuard.h"
#include "service/runtime/LogWriteFailures.h"

namespace vardeck {

// Where the day files go and how they are kept: one snapshot serves every line logged while
// it holds.
struct DayLogSettings {
    QString folder;
    QString fileName;
    int keptCount = 0;
    LogSpaceLimits limits;
};

// The wall-clock second a line is stamped with, and the day that chooses its file.
struct DayLogStamp {
    QDate date;
    qint64 localMs = 0;
    char text[16] = {};  // "dd/mm HH:nn:ss  "
};

// Writes the day files in a thread of its own, so that whoever logs (the router's routing
// thread above all) makes no system call for it and never waits for the disk. A line is
// handed over by linking it into a list with one atomic operation, no lock; the thread takes
// the whole list at once and writes its lines in the order they were handed over, each into
// the file of its own day, in as few writes as the files allow. While lines keep coming it
// looks for them every gather interval, so a busy router's log costs a write or two per
// interval instead of one per turn of its event loop; once a whole interval brings nothing it
// sleeps until the next line wakes it.
//
// The checks that cost a look at the disk are made here too, at most once per check
// interval of the log's clock (the lines' stamps): whether the open file is still the day
// file, and the free space for received-message lines (LogSpaceGuard). A disk that fails
// costs lines (LogWriteFailures); a disk that stalls makes lines wait, and beyond
// LogSpaceLimits::MaxWaitingBytes of them lines are dropped and counted: received-message
// lines first, the routine traffic. A status, error or any other line takes the place of
// received-message lines still waiting (the newest go) and is dropped only when there are
// too few of them left to make room.
class DayLogWriter {
public:
    // `echoNotice` shows what the space guard has to say (a stamped line, a warning or good
    // news) where the log's lines are shown; it is called in the writer's thread.
    explicit DayLogWriter(std::function<void(const QString& line, bool warning)> echoNotice);
    // Writes what was handed over, then ends the thread.
    ~DayLogWriter();
    DayLogWriter(const DayLogWriter&) = delete;
    DayLogWriter& operator=(const DayLogWriter&) = delete;

    // From any thread; returns at once.
    void add(std::shared_ptr<const DayLogSettings> settings, const DayLogStamp& stamp,
             QString message, bool receivedMessage);
    // Waits until what was handed over before the call is written, or lost.
    void flush();
    // Opens the day file of `stamp`, making the folder, and waits: the error, or empty.
    QString open(std::shared_ptr<const DayLogSettings> settings, const DayLogStamp& stamp);

private:
    struct Entry;
    struct Run;

    void push(Entry* entry);
    void pushReceived(Entry* entry);
    // Drops received-message lines still waiting, newest first, until the lines waiting are
    // within `bound` again; false, dropping none, when those waiting hold too little.
    bool makeRoom(qint64 bound);
    void nudge();
    QString waitFor(Entry* request);
    void work();
    bool takeAndWrite();
    void take(const Entry& entry);
    void takeLine(const Entry& line);
    void append(const DayLogSettings& settings, const DayLogStamp& stamp, const QString& text);
    void writeRun();
    const QString& dayPath(const QString& folder, const QString& fileName, QDate date);
    void writeToDayFile(const QString& folder, const QString& fileName, int keptCount,
                        const QString& path, const QByteArray& bytes, qint64 nowMs);
    void openDayFile(const QString& folder, const QString& fileName, int keptCount,
                     const QString& path, qint64 nowMs);
    bool openFileIsCurrent(const QString& path) const;
    void undoPartialWrite(qsizetype written);
    void closeFile();

    // --- shared with the threads that hand lines over ---
    std::atomic<Entry*> handedOver_{nullptr};  // newest first
    // The received-message lines among them that may still be dropped to make room, newest
    // first. Taken off only under takeMutex_, which the writer holds to take the handed-over
    // lines, so that no line it holds can be reached from here.
    std::atomic<Entry*> receivedToDrop_{nullptr};
    std::mutex takeMutex_;
    std::atomic<qint64> waitingBytes_{0};
    std::atomic<qint64> droppedLines_{0};  // beyond the waiting bound, not yet told
    std::atomic<qint64> dropBound_{0};     // the bound that dropped them
    std::atomic<bool> idle_{false};        // asleep until a line wakes it
    std::atomic<bool> hurried_{false};     // woken early for the bytes waiting
    std::mutex mutex_;
    std::condition_variable wake_;
    bool nudged_ = false;    // guarded by mutex_
    bool stopping_ = false;  // guarded by mutex_

    // --- the writer's thread only ---
    std::function<void(const QString&, bool)> echoNotice_;
    std::unique_ptr<Run> run_;
    int fd_ = -1;  // today's file, kept open while the day does not change
    QString openPath_;
    quint64 openDevice_ = 0;
    quint64 openInode_ = 0;
    qint64 checkedMs_ = 0;  // when the open file was last found to be the day file
    // The day file's path, made again only when the day or the settings change.
    QString dayPath_;
    QDate pathDay_;
    QString pathFolder_;
    QString pathFileName_;
    LogSpaceGuard spaceGuard_;
    LogWriteFailures failures_{QStringLiteral("O log")};
    LogSpaceLimits limits_;  // as the last line found them

    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace vardeck
