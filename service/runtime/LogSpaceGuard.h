#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>

#include "platform/core/Hook.h"

namespace vardeck {

// How much of its file system the day log leaves free, how often it looks and tells, and how
// much may wait for a disk that does not keep up.
struct LogSpaceLimits {
    qint64 MinimumFreeBytes = qint64(1024) << 20;  // 0: no limit in bytes
    int MinimumFreePercent = 5;                    // of the file system's size; 0: none
    // Free space, and whether the open file is still the day file, are looked at this often.
    std::chrono::milliseconds CheckInterval{1'000};
    std::chrono::milliseconds ReportInterval{60'000};  // reminders and failure reports
    // Lines beyond it are dropped, received-message lines first (DayLogWriter); 0: no bound.
    qint64 MaxWaitingBytes = qint64(64) << 20;
};

struct FreeSpace {
    qint64 Available = 0;  // bytes an ordinary user may still write
    qint64 Total = 0;
};

// The free space of the file system holding `folder`; nothing when it cannot be read.
std::optional<FreeSpace> freeSpaceOf(const QString& folder);
// A query in place of the file system's (empty: the file system's); install it before logging.
using FreeSpaceQuery = std::function<std::optional<FreeSpace>(const QString&)>;
platform::Hook<FreeSpaceQuery>& freeSpaceQueryHook();

// Keeps the received-message lines, the bulk of the day log, from filling its disk. Below the
// limit those lines are left out, and the log says so when it starts, once every report
// interval while it lasts (with the count left out), and when there is room again: 10% above
// the limit, so that a disk at the edge does not turn it on and off with every look. Other
// lines are never left out. Not thread-safe: the log's lock covers it.
class LogSpaceGuard {
public:
    struct Notice {
        QString Text;
        bool Warning = true;  // else good news
    };

    // Looks at the free space of `folder` when the last look is older than the check
    // interval. Whether this line is written; `notice` receives what the log has to say first.
    bool admits(bool receivedMessage, const QString& folder, const LogSpaceLimits& limits,
                qint64 nowMs, std::optional<Notice>& notice);

    bool leavingOut() const { return leavingOut_; }

private:
    std::optional<Notice> look(const QString& folder, const LogSpaceLimits& limits, qint64 nowMs);
    // How both warnings begin: where, how much is free and how much must be.
    QString shortOfSpace(const QString& folder) const;

    static constexpr qint64 kNever = std::numeric_limits<qint64>::min();
    bool leavingOut_ = false;
    qint64 leftOut_ = 0;
    qint64 lastLookMs_ = kNever;
    qint64 lastNoticeMs_ = kNever;
    FreeSpace lastSeen_;
    qint64 lastLimit_ = 0;
};

// Whether `interval` has passed since `sinceMs`; a clock set back counts as passed.
bool intervalPassed(qint64 sinceMs, qint64 nowMs, std::chrono::milliseconds interval);

}  // namespace vardeck
