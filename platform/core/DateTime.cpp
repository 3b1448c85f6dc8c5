/*
 * Converts between the day-count double and calendar or clock parts, by way of Julian days and a
 * count of milliseconds. The decoders share one split into days and milliseconds, so the date and
 * the time taken from one value agree on its rounding. No state is kept, and the encoders do not
 * check their parts.
 */
#include "platform/core/DateTime.h"

#include <cmath>

namespace platform {
namespace {

// Julian day of 30 December 1899; a plain constant, so that values computed during
// static initialisation elsewhere are already right.
constexpr qint64 kEpochJulianDay = 2415019;

QDate epoch()
{
    return QDate::fromJulianDay(kEpochJulianDay);
}

// Splits a value into whole days and milliseconds of the day, rounding to the nearest
// millisecond the way the platform's decoder does.
void split(TDateTime value, qint64& days, qint64& millis)
{
    // Truncation goes toward zero and the fraction drops its sign: -1.25 gives day -1 and 0.25,
    // which is 21,600,000 ms or 06:00.
    const double whole = std::trunc(value);
    const double fraction = std::fabs(value - whole);
    days = static_cast<qint64>(whole);
    millis = std::llround(fraction * kMillisecondsPerDay);
    // Rounding can fill the whole day: 1.999999999 gives 86,400,000 ms, which becomes day 2 at
    // 00:00 instead of an hour of 24.
    if (millis >= kMillisecondsPerDay) {
        millis -= kMillisecondsPerDay;
        days += value < 0 ? -1 : 1;
    }
}

}  // namespace

bool isValidDate(int year, int month, int day)
{
    // QDate also takes years before 1 and after 9999, hence the separate test of the year.
    return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

bool isValidTime(int hour, int minute, int second, int millisecond)
{
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

bool isValidDateTime(TDateTime value)
{
    constexpr double kFirstDay = -693'593;              // 01/01/0001
    constexpr double kLastDay = 2'958'465;              // 31/12/9999
    return value >= kFirstDay && value < kLastDay + 1;  // false for NaN too
}

TDateTime encodeDate(int year, int month, int day)
{
    return static_cast<double>(epoch().daysTo(QDate(year, month, day)));
}

TDateTime encodeTime(int hour, int minute, int second, int millisecond)
{
    // 60LL makes the sum 64-bit. 18:00 gives 64,800,000 ms, which is 0.75 of a day.
    const qint64 ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / kMillisecondsPerDay;
}

TDateTime encodeDateTime(const DateParts& date, const TimeParts& time)
{
    const double days = encodeDate(date.year, date.month, date.day);
    const double fraction = encodeTime(time.hour, time.minute, time.second, time.millisecond);
    // Below zero the time is subtracted, so that split finds it again: 29/12/1899 06:00 is -1 -
    // 0.25 = -1.25.
    return days < 0 ? days - fraction : days + fraction;
}

DateParts decodeDate(TDateTime value)
{
    qint64 days = 0, millis = 0;
    split(value, days, millis);
    const QDate date = epoch().addDays(days);
    return {date.year(), date.month(), date.day()};
}

TimeParts decodeTime(TDateTime value)
{
    qint64 days = 0, millis = 0;
    split(value, days, millis);
    TimeParts t;
    t.millisecond = static_cast<int>(millis % 1000);
    millis /= 1000;
    t.second = static_cast<int>(millis % 60);
    millis /= 60;
    t.minute = static_cast<int>(millis % 60);
    t.hour = static_cast<int>(millis / 60);
    return t;
}

int dayOfWeek(TDateTime value)
{
    // Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Saturday 6 + 1 = 7.
    return toQDate(value).dayOfWeek() % 7 + 1;
}

TDateTime fromQDate(QDate value)
{
    return static_cast<double>(epoch().daysTo(value));
}

QDate toQDate(TDateTime value)
{
    const DateParts d = decodeDate(value);
    return QDate(d.year, d.month, d.day);
}

TDateTime fromQDateTime(const QDateTime& value)
{
    // Only the wall-clock fields are taken; the zone or offset of the value is dropped.
    const QTime time = value.time();
    return encodeDateTime({value.date().year(), value.date().month(), value.date().day()},
                          {time.hour(), time.minute(), time.second(), time.msec()});
}

QDateTime toQDateTime(TDateTime value)
{
    const TimeParts t = decodeTime(value);
    return QDateTime(toQDate(value), QTime(t.hour, t.minute, t.second, t.millisecond));
}

}  // namespace platform
