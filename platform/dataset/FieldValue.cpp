#include "platform/dataset/FieldValue.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cmath>
#include <limits>

#include "platform/core/DateTime.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/core/FormatSettings.h"

namespace platform::fieldvalue {

namespace {

std::optional<double> toDouble(const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return value.toDouble();
        case QMetaType::Bool:
            return value.toBool() ? 1.0 : 0.0;
        case QMetaType::QString:
            return parseNumber(value.toString());
        case QMetaType::QByteArray:
            return parseNumber(QString::fromUtf8(value.toByteArray()));
        default:
            return std::nullopt;
    }
}

std::optional<qint64> toInteger(const QVariant& value)
{
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return value.toLongLong();
        case QMetaType::ULongLong:
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                return std::nullopt;
            return value.toLongLong();
        case QMetaType::Bool:
            return value.toBool() ? 1 : 0;
        default: {
            const auto real = toDouble(value);
            if (!real || !std::isfinite(*real) || std::fabs(*real) > 9.2e18)
                return std::nullopt;
            // A real that is not whole is rounded, as an integer field's assignment does.
            return qint64(std::llround(*real));
        }
    }
}

std::optional<double> toDateTimeValue(FieldType type, const QVariant& value)
{
    double result = 0;
    switch (value.typeId()) {
        case QMetaType::QDate:
            if (!value.toDate().isValid())
                return std::nullopt;
            result = fromQDate(value.toDate());
            break;
        case QMetaType::QDateTime:
            if (!value.toDateTime().isValid())
                return std::nullopt;
            result = fromQDateTime(value.toDateTime());
            break;
        case QMetaType::QTime: {
            const QTime t = value.toTime();
            if (!t.isValid())
                return std::nullopt;
            result = encodeTime(t.hour(), t.minute(), t.second(), t.msec());
            break;
        }
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            const QString text = value.toString().trimmed();
            std::optional<TDateTime> parsed;
            if (type == FieldType::Time)
                parsed = parseTime(text);
            if (!parsed)
                parsed = parseDateTime(text);
            if (!parsed) {
                // The invariant forms a program or a driver writes.
                const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
                if (iso.isValid())
                    parsed = fromQDateTime(iso);
                else if (const QDate d = QDate::fromString(text, Qt::ISODate); d.isValid())
                    parsed = fromQDate(d);
            }
            if (!parsed)
                return std::nullopt;
            result = *parsed;
            break;
        }
        default: {
            const auto real = toDouble(value);
            if (!real || !std::isfinite(*real))
                return std::nullopt;
            result = *real;
        }
    }
    if (type == FieldType::Date)
        result = std::trunc(result);
    else if (type == FieldType::Time)
        result = std::fabs(result - std::trunc(result));
    return result;
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A number's text with "." as its decimal point: with a comma, the comma is the decimal
// separator and the points group thousands ("1.234,5").
QString withDecimalPoint(const QString& input)
{
    QString text = input.trimmed();
    if (text.contains(QLatin1Char(','))) {
        text.remove(QLatin1Char('.'));
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return text;
}

__extension__ typedef __int128 Wide;

enum class Amount { Units, NotANumber, OutOfRange };

// A count of ten-thousandths in the type's range: -2^63 .. 2^63 - 1.
Amount withinRange(Wide units, qint64& out)
{
    if (units < std::numeric_limits<qint64>::min() || units > std::numeric_limits<qint64>::max())
        return Amount::OutOfRange;
    out = qint64(units);
    return Amount::Units;
}

// The ten-thousandths a decimal text writes ("-922337203685477.5808", "1e3", ".5"), read
// digit by digit so that the type's whole range is exact; beyond the fourth decimal rounded
// half away from zero.
Amount unitsOfDecimal(QStringView text, qint64& out)
{
    const auto digitAt = [&](qsizetype at) {
        return at < text.size() && text[at] >= u'0' && text[at] <= u'9';
    };
    qsizetype at = 0;
    const bool negative = at < text.size() && text[at] == u'-';
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
        ++at;
    // The digits, less leading zeros, and how many of them come after the point.
    qsizetype first = -1, count = 0, point = -1;
    qint64 decimals = 0;
    bool any = false;
    for (;; ++at) {
        if (at < text.size() && text[at] == u'.' && point < 0) {
            point = at;
            continue;
        }
        if (!digitAt(at))
            break;
        any = true;
        if (first < 0 && text[at] == u'0') {
            decimals += point >= 0 ? 1 : 0;
            continue;
        }
        if (first < 0)
            first = at;
        ++count;
        decimals += point >= 0 ? 1 : 0;
    }
    const qsizetype digitsEnd = at;
    qint64 exponent = 0;
    if (any && at < text.size() && (text[at] == u'e' || text[at] == u'E')) {
        ++at;
        const bool down = at < text.size() && text[at] == u'-';
        if (at < text.size() && (text[at] == u'-' || text[at] == u'+'))
            ++at;
        if (!digitAt(at))
            return Amount::NotANumber;
        for (; digitAt(at); ++at)
            exponent = std::min<qint64>(exponent * 10 + (text[at].unicode() - u'0'), 1'000'000'000);
        exponent = down ? -exponent : exponent;
    }
    if (!any || at < text.size())
        return Amount::NotANumber;
    out = 0;
    if (count == 0)
        return Amount::Units;
    // The digits times 10^shift ten-thousandths: those of the whole part, then zeros; 19 whole
    // digits already pass the range.
    const qint64 shift = exponent - decimals + 4;
    const qint64 whole = count + std::min<qint64>(shift, 0);
    if (whole + std::max<qint64>(shift, 0) > 19)
        return Amount::OutOfRange;
    Wide units = 0;
    qint64 taken = 0;
    int next = 0;  // the first digit left out, which rounds
    for (qsizetype k = first; taken <= whole && k < digitsEnd; ++k) {
        if (k == point)
            continue;
        const int digit = text[k].unicode() - u'0';
        if (taken++ < whole)
            units = units * 10 + digit;
        else
            next = digit;
    }
    for (qint64 k = 0; k < shift; ++k)
        units *= 10;
    if (next >= 5)
        ++units;
    return withinRange(negative ? -units : units, out);
}

// A real's ten-thousandths: the nearest, half away from zero, where a real within noise of a
// half is taken for the half it stands for. Amounts of everyday size keep their rule: within
// 1e-6 of a half, the value's 15 significant digits decide (2.00005 held as 2.0000499999...
// is a half). Larger ones, where a real times 10,000 is no longer exact, are worked out from
// the real's exact binary value, so that the type's whole range is reached; where a step of
// the real is less than a ten-thousandth and the value within one step of a half, the
// shortest text that gives the real back decides.
Amount unitsOfReal(double value, qint64& out)
{
    if (!std::isfinite(value))
        return Amount::NotANumber;
    const double magnitude = std::fabs(value);
    if (magnitude < 1e9) {
        const double scaled = value * kCurrencyScale;
        const double fraction = std::fabs(scaled - std::trunc(scaled));
        out = std::fabs(fraction - 0.5) > 1e-6
                  ? qint64(std::llround(scaled))
                  : qint64(std::llround(QString::number(scaled, 'g', 15).toDouble()));
        return Amount::Units;
    }
    if (magnitude >= 1e15)
        return Amount::OutOfRange;
    // magnitude = mantissa x 2^-bits exactly, with 3 <= bits <= 23 here.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const qint64 mantissa = qint64(std::ldexp(fraction, 53));
    const int bits = 53 - exponent;
    const Wide scaled = Wide(mantissa) * kCurrencyScale;
    const Wide half = Wide(1) << (bits - 1);
    const Wide rest = scaled & ((Wide(1) << bits) - 1);
    const Wide distance = rest > half ? rest - half : half - rest;
    // Within one step of the real of a half, while a step is less than a ten-thousandth.
    if (bits >= 14 && distance <= kCurrencyScale)
        return unitsOfDecimal(QString::number(value, 'g', QLocale::FloatingPointShortest), out);
    // From 2^39 on (bits < 14) a real may be exactly a half: half away from zero.
    const Wide units = (scaled >> bits) + (rest >= half ? 1 : 0);
    if (withinRange(value < 0 ? -units : units, out) == Amount::Units)
        return Amount::Units;
    // The real nearest to an end of the range, which a driver gives for that end, stands for
    // it: every amount within half a step of the real may be the one it was made from.
    const Wide end = value < 0 ? Wide(1) << 63 : Wide(std::numeric_limits<qint64>::max());
    if (scaled - kCurrencyScale / 2 > end << bits)
        return Amount::OutOfRange;
    out = value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return Amount::Units;
}

Amount currencyUnitsOf(const QVariant& value, qint64& out)
{
    switch (value.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return withinRange(Wide(value.toLongLong()) * kCurrencyScale, out);
        case QMetaType::ULongLong:
            return withinRange(Wide(value.toULongLong()) * kCurrencyScale, out);
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return unitsOfDecimal(withDecimalPoint(value.toString()), out);
        default: {
            const auto real = toDouble(value);
            return real ? unitsOfReal(*real, out) : Amount::NotANumber;
        }
    }
}

}  // namespace

QString currencyError(const QVariant& value)
{
    qint64 units = 0;
    const QString text = value.toString();
    if (currencyUnitsOf(value, units) != Amount::OutOfRange)
        return QStringLiteral("'%1' não é um valor do tipo moeda").arg(text);
    return QStringLiteral("o valor %1 está fora da faixa do tipo moeda, de %2 a %3")
        .arg(text, currencyToString(std::numeric_limits<qint64>::min()),
             currencyToString(std::numeric_limits<qint64>::max()));
}

std::optional<double> parseNumber(const QString& input)
{
    const QString text = withDecimalPoint(input);
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QVariant> toStored(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::Guid:
        case FieldType::Memo:
            if (value.typeId() == QMetaType::QByteArray)
                return QVariant(QString::fromUtf8(value.toByteArray()));
            if (value.typeId() == QMetaType::Double)
                return QVariant(floatToString(value.toDouble()));
            if (!value.canConvert<QString>())
                return std::nullopt;
            return QVariant(value.toString());
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::Bytes:
            if (value.typeId() == QMetaType::QString)
                return QVariant(value.toString().toUtf8());
            if (!value.canConvert<QByteArray>())
                return std::nullopt;
            return QVariant(value.toByteArray());
        case FieldType::SmallInt:
        case FieldType::Word:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::AutoInc: {
            const auto v = toInteger(value);
            if (!v)
                return std::nullopt;
            const qint64 n = *v;
            if ((type == FieldType::SmallInt && (n < -32768 || n > 32767)) ||
                (type == FieldType::Word && (n < 0 || n > 65535)) ||
                ((type == FieldType::Integer || type == FieldType::AutoInc) &&
                 (n < std::numeric_limits<qint32>::min() ||
                  n > std::numeric_limits<qint32>::max())))
                return std::nullopt;
            return QVariant(qlonglong(n));
        }
        case FieldType::Boolean:
            if (value.typeId() == QMetaType::QString) {
                const QString t = value.toString().trimmed().toUpper();
                if (t == QLatin1String("TRUE") || t == QLatin1String("T") ||
                    t == QLatin1String("1") || t == QLatin1String("S") ||
                    t == QLatin1String("SIM") || t == QLatin1String("Y") ||
                    t == QLatin1String("YES") || t == QLatin1String("VERDADEIRO"))
                    return QVariant(true);
                if (t == QLatin1String("FALSE") || t == QLatin1String("F") ||
                    t == QLatin1String("0") || t == QLatin1String("N") ||
                    t == QLatin1String("NAO") || t == QString::fromUtf8("NÃO") ||
                    t == QLatin1String("NO") || t == QLatin1String("FALSO"))
                    return QVariant(false);
                return std::nullopt;
            }
            if (const auto v = toDouble(value))
                return QVariant(*v != 0);
            return std::nullopt;
        case FieldType::Float: {
            const auto v = toDouble(value);
            if (!v || !std::isfinite(*v))
                return std::nullopt;
            return QVariant(*v);
        }
        case FieldType::Currency: {
            qint64 units = 0;
            if (currencyUnitsOf(value, units) != Amount::Units)
                return std::nullopt;
            return QVariant(qlonglong(units));
        }
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: {
            const auto v = toDateTimeValue(type, value);
            if (!v)
                return std::nullopt;
            return QVariant(*v);
        }
        case FieldType::Unknown:
        case FieldType::Aggregate:
        case FieldType::DataSet:
        case FieldType::Adt:
        case FieldType::Reference:
            return value;
    }
    return std::nullopt;
}

QVariant fromDriver(FieldType type, const QVariant& value)
{
    if (value.isNull())
        return QVariant();
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::Guid:
            if (value.typeId() == QMetaType::QString)
                return value;
            break;
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::SmallInt:
        case FieldType::Word:
        case FieldType::AutoInc:
            if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
                return QVariant(value.toLongLong());
            break;
        case FieldType::Float:
            if (value.typeId() == QMetaType::Double)
                return value;
            break;
        case FieldType::Date:
            if (value.typeId() == QMetaType::QDate)
                return QVariant(fromQDate(value.toDate()));
            break;
        default:
            break;
    }
    const auto stored = toStored(type, value);
    // An amount the type cannot hold is an error, never a silent null.
    if (!stored && type == FieldType::Currency)
        throw DataSetError(currencyError(value));
    return stored ? *stored : QVariant();
}

QVariant toDriver(FieldType type, const QVariant& stored)
{
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::Guid:
        case FieldType::Memo:
            return stored.isValid() ? stored : QVariant(QMetaType::fromType<QString>());
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::Bytes:
            return stored.isValid() ? stored : QVariant(QMetaType::fromType<QByteArray>());
        case FieldType::SmallInt:
        case FieldType::Word:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::AutoInc:
            return stored.isValid() ? stored : QVariant(QMetaType::fromType<qlonglong>());
        case FieldType::Boolean:
            return stored.isValid() ? stored : QVariant(QMetaType::fromType<bool>());
        case FieldType::Float:
            return stored.isValid() ? stored : QVariant(QMetaType::fromType<double>());
        case FieldType::Currency:
            return stored.isValid() ? QVariant(double(stored.toLongLong()) / kCurrencyScale)
                                    : QVariant(QMetaType::fromType<double>());
        case FieldType::Date:
            return stored.isValid() ? QVariant(toQDate(stored.toDouble()))
                                    : QVariant(QMetaType::fromType<QDate>());
        case FieldType::Time:
            return stored.isValid() ? QVariant(toQDateTime(stored.toDouble()).time())
                                    : QVariant(QMetaType::fromType<QTime>());
        case FieldType::DateTime:
            return stored.isValid() ? QVariant(toQDateTime(stored.toDouble()))
                                    : QVariant(QMetaType::fromType<QDateTime>());
        default:
            return stored;
    }
}

QVariant toExternal(FieldType type, const QVariant& stored)
{
    if (type == FieldType::Currency && stored.isValid())
        return QVariant(double(stored.toLongLong()) / kCurrencyScale);
    return stored;
}

int compare(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    const bool aNull = !a.isValid();
    const bool bNull = !b.isValid();
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::Guid:
        case FieldType::Memo: {
            const int c =
                QString::compare(a.toString(), b.toString(),
                                 caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::Bytes: {
            const int c = a.toByteArray().compare(b.toByteArray());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case FieldType::SmallInt:
        case FieldType::Word:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::AutoInc:
        case FieldType::Currency: {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldType::Boolean:
            return int(a.toBool()) - int(b.toBool());
        case FieldType::Adt:
        case FieldType::Reference: {
            // Whatever the driver gave: numbers as numbers, anything else by its text.
            const auto x = toDouble(a);
            const auto y = toDouble(b);
            if (x && y)
                return compareNumbers(*x, *y);
            const int c = QString::compare(a.toString(), b.toString());
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        default:
            return compareNumbers(a.toDouble(), b.toDouble());
    }
}

bool equal(FieldType type, const QVariant& a, const QVariant& b, bool caseInsensitive)
{
    return compare(type, a, b, caseInsensitive) == 0;
}

QString floatToString(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text = text.toUpper();
        // "1E+20" as the system writes it, without a zero-padded exponent.
        text.replace(QLatin1String("E+0"), QLatin1String("E+"));
        text.replace(QLatin1String("E-0"), QLatin1String("E-"));
    }
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

QString currencyToString(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? quint64(-(units + 1)) + 1 : quint64(units);
    QString text = QString::number(magnitude / kCurrencyScale);
    quint64 fraction = magnitude % kCurrencyScale;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += formatSettings().decimalSeparator + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

}  // namespace platform::fieldvalue
