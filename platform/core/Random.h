#pragma once

#include <functional>

#include "platform/core/Hook.h"

namespace platform {

// Uniform integer in [0, bound). Thread-safe. Tests may replace the source.
int randomBelow(int bound);

// A source in place of the system's generator; empty: the system's.
Hook<std::function<int(int bound)>>& randomSourceHook();

}  // namespace platform
