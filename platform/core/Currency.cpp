#include "platform/core/Currency.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {
namespace {

__extension__ typedef __int128 Wide;  // exact products of two 64-bit amounts

Currency checked(Wide units)
{
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("valor fora da faixa do tipo moeda");
    return Currency::fromUnits(static_cast<qint64>(units));
}

// Quotient of n / d rounded to the nearest integer, ties to even.
Wide divideRounded(Wide n, Wide d)
{
    if (d == 0)
        throw std::domain_error("divisão por zero");
    if (d < 0) {
        n = -n;
        d = -d;
    }
    Wide q = n / d;
    Wide r = n % d;
    if (r < 0) {
        q -= 1;
        r += d;
    }
    const Wide twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += 1;
    return q;
}

}  // namespace

Currency Currency::fromInteger(qint64 value)
{
    return checked(static_cast<Wide>(value) * kScale);
}

Currency Currency::fromDouble(double value)
{
    const double scaled = std::nearbyint(value * kScale);  // default rounding: ties to even
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 ||
        scaled < -9223372036854775808.0)
        throw std::overflow_error("valor fora da faixa do tipo moeda");
    return fromUnits(static_cast<qint64>(scaled));
}

Currency operator+(Currency a, Currency b)
{
    return checked(static_cast<Wide>(a.units()) + b.units());
}

Currency operator-(Currency a, Currency b)
{
    return checked(static_cast<Wide>(a.units()) - b.units());
}

Currency operator-(Currency a)
{
    return checked(-static_cast<Wide>(a.units()));
}

Currency operator*(Currency a, Currency b)
{
    return checked(divideRounded(static_cast<Wide>(a.units()) * b.units(), Currency::kScale));
}

Currency operator/(Currency a, Currency b)
{
    return checked(divideRounded(static_cast<Wide>(a.units()) * Currency::kScale, b.units()));
}

QString currencyToString(Currency value, const FormatSettings& settings)
{
    const qint64 units = value.units();
    // Magnitude as unsigned so that the smallest value has a positive counterpart.
    const quint64 magnitude =
        units < 0 ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    QString text = QString::number(magnitude / Currency::kScale);
    quint64 fraction = magnitude % Currency::kScale;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, QChar('0'));
        while (digits.endsWith(QChar('0')))
            digits.chop(1);
        text += settings.decimalSeparator + digits;
    }
    return units < 0 ? QChar('-') + text : text;
}

}  // namespace platform
