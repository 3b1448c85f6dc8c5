#pragma once

#include <QDateTime>
#include <functional>

#include "platform/core/DateTime.h"
#include "platform/core/Hook.h"

namespace platform {

// The current local time. Tests replace the source to make time-dependent results
// repeatable; install it before other threads read the clock.
QDateTime currentDateTime();
// The same instant as milliseconds since 1970-01-01 00:00 of the local wall clock: what a
// stamp needs, without building a QDateTime.
qint64 currentLocalMSecs();
TDateTime now();
TDateTime today();

// A source of the local time in place of the system clock; empty: the system clock.
Hook<std::function<QDateTime()>>& clockHook();

}  // namespace platform
