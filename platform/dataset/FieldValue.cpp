#include "platform/dataset/FieldValue.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <limits>
#include <stdexcept>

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

// The amount a value writes: whole numbers and number texts exact, reals as the decimals they
// stand for. Nothing when it is no number; beyond the type's range, std::overflow_error.
std::optional<Currency> currencyOf(const QVariant& value)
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
            return Currency::fromInteger(value.toLongLong());
        case QMetaType::ULongLong:
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                throw std::overflow_error("valor fora da faixa do tipo moeda");
            return Currency::fromInteger(value.toLongLong());
        case QMetaType::QString:
        case QMetaType::QByteArray:
            return Currency::fromText(withDecimalPoint(value.toString()));
        default: {
            const auto real = toDouble(value);
            if (!real || !std::isfinite(*real))
                return std::nullopt;
            return Currency::fromDecimalReal(*real);
        }
    }
}

}  // namespace

QString currencyError(const QVariant& value)
{
    const QString text = value.toString();
    try {
        currencyOf(value);
    } catch (const std::overflow_error&) {
        return QStringLiteral("o valor %1 está fora da faixa do tipo moeda, de %2 a %3")
            .arg(text, currencyToString(std::numeric_limits<qint64>::min()),
                 currencyToString(std::numeric_limits<qint64>::max()));
    }
    return QStringLiteral("'%1' não é um valor do tipo moeda").arg(text);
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
        case FieldType::Currency:
            try {
                const std::optional<Currency> amount = currencyOf(value);
                if (!amount)
                    return std::nullopt;
                return QVariant(qlonglong(amount->units()));
            } catch (const std::overflow_error&) {
                return std::nullopt;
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
    return platform::currencyToString(Currency::fromUnits(units));
}

}  // namespace platform::fieldvalue
