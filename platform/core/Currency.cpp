#include "platform/core/Currency.h"

#include <QLocale>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace platform {
namespace {

__extension__ typedef __int128 Wide;  // exact products of two 64-bit amounts

constexpr qint64 kLeast = std::numeric_limits<qint64>::min();
constexpr qint64 kMost = std::numeric_limits<qint64>::max();

[[noreturn]] void outOfRange()
{
    throw std::overflow_error("valor fora da faixa do tipo moeda");
}

Currency checked(Wide units)
{
    if (units > kMost || units < kLeast)
        outOfRange();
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
        outOfRange();
    return fromUnits(static_cast<qint64>(scaled));
}

Currency Currency::fromDecimalReal(double value)
{
    if (!std::isfinite(value))
        outOfRange();
    const double magnitude = std::fabs(value);
    // Amounts of everyday size: within 1e-6 of a half, the value's 15 significant digits
    // decide.
    if (magnitude < 1e9) {
        const double scaled = value * kScale;
        const double fraction = std::fabs(scaled - std::trunc(scaled));
        return fromUnits(std::fabs(fraction - 0.5) > 1e-6
                             ? qint64(std::llround(scaled))
                             : qint64(std::llround(QString::number(scaled, 'g', 15).toDouble())));
    }
    if (magnitude >= 1e15)
        outOfRange();
    // Larger ones, where a real times 10,000 is no longer exact, are worked out from the real's
    // exact binary value: magnitude = mantissa x 2^-bits exactly, with 3 <= bits <= 23 here.
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const qint64 mantissa = qint64(std::ldexp(fraction, 53));
    const int bits = 53 - exponent;
    const Wide scaled = Wide(mantissa) * kScale;
    const Wide half = Wide(1) << (bits - 1);
    const Wide rest = scaled & ((Wide(1) << bits) - 1);
    const Wide distance = rest > half ? rest - half : half - rest;
    // Within one step of the real of a half, while a step is less than a ten-thousandth, the
    // shortest text that gives the real back decides.
    if (bits >= 14 && distance <= kScale)
        return *fromText(QString::number(value, 'g', QLocale::FloatingPointShortest));
    // From 2^39 on (bits < 14) a real may be exactly a half: half away from zero.
    const Wide units = (scaled >> bits) + (rest >= half ? 1 : 0);
    if (units <= (value < 0 ? -Wide(kLeast) : Wide(kMost)))
        return fromUnits(qint64(value < 0 ? -units : units));
    // The real nearest to an end of the range, which a driver gives for that end, stands for
    // it: every amount within half a step of the real may be the one it was made from.
    const Wide end = value < 0 ? -Wide(kLeast) : Wide(kMost);
    if (scaled - kScale / 2 > end << bits)
        outOfRange();
    return fromUnits(value < 0 ? kLeast : kMost);
}

std::optional<Currency> Currency::fromText(QStringView text)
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
            return std::nullopt;
        for (; digitAt(at); ++at)
            exponent = std::min<qint64>(exponent * 10 + (text[at].unicode() - u'0'), 1'000'000'000);
        exponent = down ? -exponent : exponent;
    }
    if (!any || at < text.size())
        return std::nullopt;
    if (count == 0)
        return Currency();
    // The digits times 10^shift ten-thousandths: those of the whole part, then zeros; 19 whole
    // digits already pass the range.
    const qint64 shift = exponent - decimals + 4;
    const qint64 whole = count + std::min<qint64>(shift, 0);
    if (whole + std::max<qint64>(shift, 0) > 19)
        outOfRange();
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
    return checked(negative ? -units : units);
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
