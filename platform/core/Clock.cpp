#include "platform/core/Clock.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace platform {
namespace {

const std::function<QDateTime()>& clockSource()
{
    return clockHook().get();
}

// The C library looks the zone file up again for every conversion to local time; a router that
// stamps every message it handles would spend a file lookup on each. So the offset from UTC is
// taken once a second: a change of zone or of daylight saving time shows within that second.
struct UtcAndOffset {
    qint64 utcMs;
    int offsetSeconds;
};

UtcAndOffset systemUtcAndOffset()
{
    static std::mutex mutex;
    static qint64 offsetValidUntilMs = std::numeric_limits<qint64>::min();
    static int offsetSeconds = 0;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    std::lock_guard lock(mutex);
    // Also when the clock was set back past the last lookup.
    if (utcMs >= offsetValidUntilMs || utcMs < offsetValidUntilMs - 1000) {
        offsetSeconds = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
        offsetValidUntilMs = utcMs + 1000;
    }
    return {utcMs, offsetSeconds};
}

QDateTime systemLocalTime()
{
    const UtcAndOffset t = systemUtcAndOffset();
    return QDateTime::fromMSecsSinceEpoch(t.utcMs, Qt::OffsetFromUTC, t.offsetSeconds);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - (a % b < 0 ? 1 : 0);
}

}  // namespace

QDateTime currentDateTime()
{
    const auto& source = clockSource();
    return source ? source() : systemLocalTime();
}

qint64 currentLocalMSecs()
{
    if (const auto& source = clockSource()) {
        const QDateTime t = source();
        return t.toMSecsSinceEpoch() + qint64(t.offsetFromUtc()) * 1000;
    }
    const UtcAndOffset t = systemUtcAndOffset();
    return t.utcMs + qint64(t.offsetSeconds) * 1000;
}

TDateTime now()
{
    if (clockSource())
        return fromQDateTime(currentDateTime());
    // Whole days since 30/12/1899 plus the fraction of the day, summed as fromQDateTime sums
    // them, so both give the same value for the same instant.
    constexpr qint64 kDaysFrom1899To1970 = 25'569;
    const qint64 local = currentLocalMSecs();
    const qint64 days = floorDiv(local, kMillisecondsPerDay);
    const double fraction =
        static_cast<double>(local - days * kMillisecondsPerDay) / kMillisecondsPerDay;
    const double whole = static_cast<double>(days + kDaysFrom1899To1970);
    return whole < 0 ? whole - fraction : whole + fraction;
}

TDateTime today()
{
    return std::trunc(now());
}

Hook<std::function<QDateTime()>>& clockHook()
{
    static Hook<std::function<QDateTime()>> hook;
    return hook;
}

}  // namespace platform
