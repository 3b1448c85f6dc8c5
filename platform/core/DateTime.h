#pragma once

#include <QDateTime>

namespace platform {

// Date-time as the system stores it: days since 30 December 1899 in a double, the
// fraction being the time of day. Values before that day keep a positive time fraction
// (-1.25 is 29 December 1899, 06:00).
using TDateTime = double;

inline constexpr qint64 kMillisecondsPerDay = 86'400'000;

struct DateParts {
    int year = 1899, month = 12, day = 30;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

TDateTime encodeDate(int year, int month,
                     int day);  // invalid dates give an error value: see isValidDate
TDateTime encodeTime(int hour, int minute, int second, int millisecond);
TDateTime encodeDateTime(const DateParts& date, const TimeParts& time);
bool isValidDate(int year, int month, int day);
bool isValidTime(int hour, int minute, int second, int millisecond);
// A value between 01/01/0001 00:00 and 31/12/9999 23:59:59.999, the dates the system holds;
// only such values decode to a date.
bool isValidDateTime(TDateTime value);

DateParts decodeDate(TDateTime value);
TimeParts decodeTime(TDateTime value);
int dayOfWeek(TDateTime value);  // 1 = Sunday .. 7 = Saturday

TDateTime fromQDateTime(const QDateTime& value);  // local wall-clock time
QDateTime toQDateTime(TDateTime value);
TDateTime fromQDate(QDate value);
QDate toQDate(TDateTime value);

}  // namespace platform
