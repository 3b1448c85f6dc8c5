#pragma once

#include <functional>

namespace platform {

// Uniform integer in [0, bound). Thread-safe. Tests may replace the source.
int randomBelow(int bound);

void setRandomSourceForTesting(std::function<int(int bound)> source);  // empty restores the default

}  // namespace platform
