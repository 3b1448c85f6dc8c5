#pragma once

#include <QString>
#include <chrono>
#include <limits>
#include <optional>

namespace vardeck {

// Lines a log file could not take. A failed write costs its lines and nothing else: the
// writer goes on, tries again after a pause (so that a broken disk does not cost every line a
// failing attempt) and tells standard error, the service's journal, at most once per report
// interval, so that it neither stops its caller nor floods the journal. Times are the
// milliseconds of the clock the log stamps its lines with. Not thread-safe: the writer's own
// lock covers it.
class LogWriteFailures {
public:
    // `subject` names the file in the reports ("O log", "O arquivo de ping").
    explicit LogWriteFailures(QString subject);
    ~LogWriteFailures();  // tells what was lost since the last report
    LogWriteFailures(const LogWriteFailures&) = delete;
    LogWriteFailures& operator=(const LogWriteFailures&) = delete;

    // A write of `lines` lines failed, `error` says why.
    void failed(const QString& error, qint64 lines, qint64 nowMs,
                std::chrono::milliseconds reportInterval);
    // Lines lost before any write was tried (`error` says why); no pause follows.
    void lost(const QString& error, qint64 lines, qint64 nowMs,
              std::chrono::milliseconds reportInterval);
    bool failing() const { return lost_ > 0; }
    // Lines dropped without an attempt while the writer pauses after a failure.
    void skipped(qint64 lines) { lost_ += lines, unreported_ += lines; }
    // After a failure the writer waits this long before it tries again.
    bool pausing(qint64 nowMs, std::chrono::milliseconds retryInterval) const;
    // A write worked: after failures, how many lines they cost (standard error is told when it
    // was told of the failures); nothing otherwise.
    std::optional<qint64> succeeded();
    const QString& lastError() const { return lastError_; }

private:
    static void report(const QString& text);

    QString subject_;
    qint64 lost_ = 0;        // since the failures began
    qint64 unreported_ = 0;  // since the last report
    QString lastError_;
    static constexpr qint64 kNever = std::numeric_limits<qint64>::min();
    qint64 lastFailureMs_ = kNever;
    qint64 lastReportMs_ = kNever;
    bool toldOfThese_ = false;  // standard error heard of the current failures
};

}  // namespace vardeck
