#pragma once

#include <QDateTime>
#include <functional>

#include "platform/core/DateTime.h"

namespace platform {

// The current local time. Tests replace the source to make time-dependent results
// repeatable; set it before other threads read the clock.
QDateTime currentDateTime();
TDateTime now();
TDateTime today();

void setClockForTesting(std::function<QDateTime()> source);  // empty function restores the system clock

}  // namespace platform
