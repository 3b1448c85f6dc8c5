#include "platform/core/Clock.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace platform {
namespace {
std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> source;
    return source;
}

// The C library looks the zone file up again for every conversion to local time; a router that
// stamps every message it handles would spend a file lookup on each. So the offset from UTC is
// taken once a second: a change of zone or of daylight saving time shows within that second.
QDateTime systemLocalTime()
{
    static std::mutex mutex;
    static qint64 offsetValidUntilMs = std::numeric_limits<qint64>::min();
    static int offsetSeconds = 0;
    const qint64 utcMs = QDateTime::currentMSecsSinceEpoch();
    int offset = 0;
    {
        std::lock_guard lock(mutex);
        // Also when the clock was set back past the last lookup.
        if (utcMs >= offsetValidUntilMs || utcMs < offsetValidUntilMs - 1000) {
            offsetSeconds = QDateTime::fromMSecsSinceEpoch(utcMs).offsetFromUtc();
            offsetValidUntilMs = utcMs + 1000;
        }
        offset = offsetSeconds;
    }
    return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::OffsetFromUTC, offset);
}

}  // namespace

QDateTime currentDateTime()
{
    const auto& source = clockSource();
    return source ? source() : systemLocalTime();
}

TDateTime now()
{
    return fromQDateTime(currentDateTime());
}

TDateTime today()
{
    return std::trunc(now());
}

void setClockForTesting(std::function<QDateTime()> source)
{
    clockSource() = std::move(source);
}

}  // namespace platform
