#pragma once

#include <QString>

#include "platform/core/FormatSettings.h"

namespace platform {

// A real written with a fixed number of decimals the way the system's displays write it:
// the value is first taken to 15 significant digits (which hides representation noise, so
// 2.345 reads as 2.345 and not 2.34499...), then rounded half away from zero at the
// requested decimal. A result that rounds to zero carries no minus sign. With
// thousandSeparators the integer digits are grouped by three ("1.234.567,89").
QString formatFixed(double value, int decimals, bool thousandSeparators = false,
                    const FormatSettings& settings = formatSettings());

}  // namespace platform
