#pragma once

#include <QString>
#include <optional>

#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"

namespace platform {

// Formats with the system's date-time pattern language, letters in any case:
//   d dd ddd dddd ddddd dddddd   day, short/long day name, short/long date format
//   m mm mmm mmmm                month (minutes right after an hour token), month names
//   yy yyyy  h hh  n nn  s ss  z zzz  t tt (short/long time)  c (short date + long time)
//   am/pm a/p ampm               12-hour clock
//   / :                          the date and time separators of the settings
//   '...' "..."                  literal text
QString formatDateTime(const QString& pattern, TDateTime value,
                       const FormatSettings& settings = formatSettings());

// Reads a date, a time or a date followed by a time in the settings' short-date order
// and separators ("31/12/2026", "31/12/26 8:05", "23:59:59.250", "1/2/2026 11:00 PM").
// Blanks around the text are ignored; anything else unreadable gives nothing.
std::optional<TDateTime> parseDateTime(const QString& text,
                                       const FormatSettings& settings = formatSettings());
std::optional<TDateTime> parseDate(const QString& text,
                                   const FormatSettings& settings = formatSettings());
std::optional<TDateTime> parseTime(const QString& text,
                                   const FormatSettings& settings = formatSettings());

}  // namespace platform
