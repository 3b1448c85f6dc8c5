/*
 * Writes a day-count value as text by a letter pattern, and reads typed dates and times back into
 * values. Formatting walks the pattern from left to right and calls itself for letters that stand
 * for a whole settings pattern, each level appending to the same string. Parsing splits the text
 * at the settings' separator into small numbers, assigns them to their fields and validates them
 * before encoding; a text that fails gives no value. The clock is read only to complete a missing
 * or short year.
 */
#include "platform/core/DateTimeFormat.h"

#include <QDate>
#include <QList>
#include <cmath>

#include "platform/core/Clock.h"

namespace platform {
namespace {

// The letter must be given in lower case, since only the pattern's side is lowered; "Mm" is a run
// of two for 'm'.
int countRun(const QString& pattern, int pos, QChar letter)
{
    int n = 0;
    while (pos + n < pattern.size() && pattern[pos + n].toLower() == letter)
        ++n;
    return n;
}

QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, QChar('0'));
}

bool startsWithCI(const QString& pattern, int pos, const char* token)
{
    return pattern.mid(pos).startsWith(QLatin1String(token), Qt::CaseInsensitive);
}

// Asked of the whole pattern before writing starts, because the marker usually follows the hour:
// in "h:nn am/pm" the hour 15 must already come out as 3.
bool usesTwelveHourClock(const QString& pattern)
{
    return pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
           pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
}

// Depth is 0 for the caller's pattern and grows by one for each settings pattern opened inside
// another, so levels 0 to 2 write and a third nesting adds nothing.
void formatInto(QString& out, const QString& pattern, TDateTime value, const FormatSettings& s,
                int depth)
{
    if (depth > 2)  // a settings pattern that names itself must not recurse forever
        return;
    const DateParts date = decodeDate(value);
    const TimeParts time = decodeTime(value);
    const bool twelveHour = usesTwelveHourClock(pattern);
    // Tells minutes from months for the letter m. The other field letters clear it, but separators
    // and quoted text leave it set, so the m in "hh:mm" still follows an hour.
    bool lastWasHour = false;

    int i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        const QChar lower = c.toLower();
        if (c == '\'' || c == '"') {
            // Quoted text is copied without its quotes and without reading its letters as fields.
            // A quote that is never closed takes the rest of the pattern.
            const int end = pattern.indexOf(c, i + 1);
            const int stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // An 'a' that begins none of the three markers falls through to the last branch and is
        // copied as it stands.
        if (lower == 'a') {
            const bool pm = time.hour >= 12;
            if (startsWithCI(pattern, i, "am/pm")) {
                out += pm ? (s.timePMString.isEmpty() ? "pm" : s.timePMString)
                          : (s.timeAMString.isEmpty() ? "am" : s.timeAMString);
                i += 5;
                continue;
            }
            if (startsWithCI(pattern, i, "a/p")) {
                out += pm ? "p" : "a";
                i += 3;
                continue;
            }
            if (startsWithCI(pattern, i, "ampm")) {
                out += pm ? s.timePMString : s.timeAMString;
                i += 4;
                continue;
            }
        }
        const int run = lower.isLetter() ? countRun(pattern, i, lower) : 1;
        if (lower == 'd') {
            switch (run) {
                case 1:
                    out += QString::number(date.day);
                    break;
                case 2:
                    out += pad(date.day, 2);
                    break;
                case 3:
                    // The name lists start at Sunday, so day 1 is index 0. An index past the end
                    // of a list gives an empty name.
                    out += s.shortDayNames.value(dayOfWeek(value) - 1);
                    break;
                case 4:
                    out += s.longDayNames.value(dayOfWeek(value) - 1);
                    break;
                case 5:
                    formatInto(out, s.shortDateFormat, value, s, depth + 1);
                    break;
                default:
                    formatInto(out, s.longDateFormat, value, s, depth + 1);
                    break;
            }
            // Six letters are the longest field, so a longer run starts anew: seven d's write the
            // long date and then the day number.
            i += std::min(run, 6);
            lastWasHour = false;
        } else if (lower == 'm') {
            const int n = std::min(run, 4);
            // Right after an hour, m and mm are minutes: on 3 March at 14:05, "hh:mm" gives 14:05,
            // not 14:03. Three or more letters name the month even there.
            if (lastWasHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute) : pad(time.minute, 2);
            } else if (n == 1) {
                out += QString::number(date.month);
            } else if (n == 2) {
                out += pad(date.month, 2);
            } else if (n == 3) {
                out += s.shortMonthNames.value(date.month - 1);
            } else {
                out += s.longMonthNames.value(date.month - 1);
            }
            i += n;
            lastWasHour = false;
        } else if (lower == 'y') {
            // One or two letters give the last two digits (2026 % 100 = 26), three or more the
            // full year; the whole run is used up.
            out += run <= 2 ? pad(date.year % 100, 2) : pad(date.year, 4);
            i += run;
            lastWasHour = false;
        } else if (lower == 'h') {
            int hour = time.hour;
            if (twelveHour) {
                // Hours 0 and 12 both leave 0 and are shown as 12; 15 becomes 3.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += run == 1 ? QString::number(hour) : pad(hour, 2);
            i += std::min(run, 2);
            lastWasHour = true;
        } else if (lower == 'n') {
            out += run == 1 ? QString::number(time.minute) : pad(time.minute, 2);
            i += std::min(run, 2);
            lastWasHour = false;
        } else if (lower == 's') {
            out += run == 1 ? QString::number(time.second) : pad(time.second, 2);
            i += std::min(run, 2);
            lastWasHour = false;
        } else if (lower == 'z') {
            out += run < 3 ? QString::number(time.millisecond) : pad(time.millisecond, 3);
            i += run < 3 ? 1 : 3;
            lastWasHour = false;
        } else if (lower == 't') {
            formatInto(out, run == 1 ? s.shortTimeFormat : s.longTimeFormat, value, s, depth + 1);
            i += std::min(run, 2);
            lastWasHour = false;
        } else if (lower == 'c' && run == 1) {
            formatInto(out, s.shortDateFormat, value, s, depth + 1);
            // A value at exactly midnight shows its date alone.
            if (time.hour || time.minute || time.second || time.millisecond) {
                out += ' ';
                formatInto(out, s.longTimeFormat, value, s, depth + 1);
            }
            i += 1;
            lastWasHour = false;
        } else if (c == '/') {
            out += s.dateSeparator;
            ++i;
        } else if (c == ':') {
            out += s.timeSeparator;
            ++i;
        } else {
            out += c;
            ++i;
        }
    }
}

// Splits "12/31/2026" into its numbers; every piece must be 1 to 4 digits.
std::optional<QList<int>> numbers(const QString& text, QChar separator)
{
    QList<int> result;
    for (const QString& piece : text.split(separator)) {
        // A doubled, leading or trailing separator leaves an empty piece, so "12//2026" is
        // refused.
        if (piece.isEmpty() || piece.size() > 4)
            return std::nullopt;
        bool ok = false;
        const int n = piece.toInt(&ok);
        // toInt accepts a sign, so "+5" has to be turned away here.
        if (!ok || piece.startsWith('+') || piece.startsWith('-'))
            return std::nullopt;
        result << n;
    }
    return result;
}

// The count of digits is that of the typed text, so "0026" stays the year 26 while "26" is
// completed.
int expandYear(int year, int digits, const FormatSettings& s)
{
    if (digits > 2)
        return year;
    const int current = currentDateTime().date().year();
    const int window = s.twoDigitYearCenturyWindow;
    int candidate = (current / 100) * 100 + year;
    // The window picks the hundred years after the pivot. With 2026 as the current year and a
    // window of 50 the pivot is 1976: 76 stays 2076, while 77 passes 2076 and becomes 1977. A
    // window of 0 or less keeps the current century.
    if (window > 0) {
        const int pivot = current - window;
        while (candidate <= pivot)
            candidate += 100;
        while (candidate > pivot + 100)
            candidate -= 100;
    }
    return candidate;
}

}  // namespace

QString formatDateTime(const QString& pattern, TDateTime value, const FormatSettings& settings)
{
    QString out;
    formatInto(out, pattern.isEmpty() ? QStringLiteral("c") : pattern, value, settings, 0);
    return out;
}

std::optional<TDateTime> parseDate(const QString& text, const FormatSettings& s)
{
    const QString trimmed = text.trimmed();
    const auto parts = numbers(trimmed, s.dateSeparator);
    if (!parts || parts->size() < 2 || parts->size() > 3)
        return std::nullopt;

    // Order of day, month and year as the short-date format writes them.
    const QString order = s.shortDateFormat.toLower();
    const int dPos = order.indexOf('d'), mPos = order.indexOf('m'), yPos = order.indexOf('y');
    QList<QPair<int, QChar>> fields{{dPos, 'd'}, {mPos, 'm'}, {yPos, 'y'}};
    // Sorting by position gives the reading order: "dd/mm/yyyy" has d, m, y at 0, 3, 6, while
    // "mm/dd/yyyy" puts the month first.
    std::sort(fields.begin(), fields.end(), [](auto a, auto b) { return a.first < b.first; });

    // Reading the clock costs more than the rest of the parse: only a date without its year
    // (or with two digits, in expandYear) needs it.
    int day = 0, month = 0, year = 0;
    // Split again as text because the numbers have lost their leading zeros, and expandYear needs
    // the typed length.
    const QStringList pieces = trimmed.split(s.dateSeparator);
    int index = 0;
    for (const auto& field : fields) {
        // The index does not advance here, so the next field takes the number the year would have
        // had: under "yyyy-mm-dd", "12-31" is month 12, day 31.
        if (field.second == 'y' && parts->size() == 2) {
            year = currentDateTime().date().year();  // "31/12" means this year
            continue;
        }
        const int value = parts->at(index);
        if (field.second == 'd')
            day = value;
        else if (field.second == 'm')
            month = value;
        else
            year = expandYear(value, pieces.at(index).size(), s);
        ++index;
    }
    // Day and month have not been checked until here; 31/02 is refused at this point.
    if (!isValidDate(year, month, day))
        return std::nullopt;
    return encodeDate(year, month, day);
}

std::optional<TDateTime> parseTime(const QString& text, const FormatSettings& s)
{
    QString t = text.trimmed();
    int meridiem = 0;  // 1 am, 2 pm
    for (const auto& [marker, kind] :
         {std::pair{QStringLiteral("am"), 1}, std::pair{QStringLiteral("pm"), 2}}) {
        if (t.endsWith(marker, Qt::CaseInsensitive)) {
            meridiem = kind;
            t.chop(marker.size());
            // Trimmed once more so that "3:15 pm" and "3:15pm" both leave "3:15".
            t = t.trimmed();
        }
    }
    int millisecond = 0;
    const int dot = t.indexOf('.');
    if (dot >= 0) {
        const QString fraction = t.mid(dot + 1);
        bool ok = false;
        // The digits are a decimal fraction of a second, so they are filled on the right: ".5" is
        // 500 ms and ".05" is 50 ms.
        millisecond = fraction.left(3).leftJustified(3, QChar('0')).toInt(&ok);
        if (!ok || fraction.isEmpty() || fraction.size() > 3)
            return std::nullopt;
        t = t.left(dot);
    }
    const auto parts = numbers(t, s.timeSeparator);
    if (!parts || parts->size() < 2 || parts->size() > 3)
        return std::nullopt;
    int hour = parts->at(0);
    const int minute = parts->at(1);
    const int second = parts->size() == 3 ? parts->at(2) : 0;
    if (meridiem) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // 12 am becomes 0, 12 pm stays 12 and 3 pm becomes 15.
        hour = hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (!isValidTime(hour, minute, second, millisecond))
        return std::nullopt;
    return encodeTime(hour, minute, second, millisecond);
}

std::optional<TDateTime> parseDateTime(const QString& text, const FormatSettings& s)
{
    const QString trimmed = text.trimmed();
    // Only the first blank divides, so "31/12/2026 3:15 pm" hands "3:15 pm" whole to parseTime.
    const int blank = trimmed.indexOf(' ');
    if (blank < 0) {
        if (auto date = parseDate(trimmed, s))
            return date;
        return parseTime(trimmed, s);
    }
    const auto date = parseDate(trimmed.left(blank), s);
    const auto time = parseTime(trimmed.mid(blank + 1), s);
    if (!date || !time)
        return std::nullopt;
    // Before 30/12/1899 the time counts away from zero, as in encodeDateTime: day -1 at 06:00 is
    // -1.25, not -0.75.
    return *date < 0 ? *date - *time : *date + *time;
}

}  // namespace platform
