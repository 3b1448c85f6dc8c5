#include "platform/core/Clock.h"

#include <cmath>

namespace platform {
namespace {
std::function<QDateTime()>& clockSource()
{
    static std::function<QDateTime()> source;
    return source;
}
}  // namespace

QDateTime currentDateTime()
{
    const auto& source = clockSource();
    return source ? source() : QDateTime::currentDateTime();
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
