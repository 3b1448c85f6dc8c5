#pragma once

#include <QString>

#include "platform/core/FormatSettings.h"

namespace platform {

// A real written with a numeric display pattern, as display formats of fields use them:
//   0   a digit, or 0 when the number has none there
//   #   a digit, or nothing
//   .   where the decimal separator goes (the first one counts)
//   ,   group the integer digits by thousands
//   E+0 E-0 e+0 e-0   scientific notation with at least that many exponent digits
//   "x" 'x'           literal text; any other character is copied as it is
// Up to three sections separated by ';': positive; negative (written without its minus
// sign); zero. An empty pattern writes the shortest form. Rounding is half away from zero,
// after the value is taken to 15 significant digits.
QString formatFloat(const QString& pattern, double value,
                    const FormatSettings& settings = formatSettings());

}  // namespace platform
