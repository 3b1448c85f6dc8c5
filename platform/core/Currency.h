#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

#include "platform/core/FormatSettings.h"

namespace platform {

// Money and quantities: a 64-bit count of ten-thousandths. Sums and roundings of stored
// amounts are exact here where a double would drift (2.345 held as a double lies below
// 2.345 and rounds the wrong way). Arithmetic that leaves the 64-bit range throws
// std::overflow_error; a division by zero throws std::domain_error.
class Currency {
public:
    static constexpr qint64 kScale = 10'000;

    constexpr Currency() = default;
    static constexpr Currency fromUnits(qint64 units)
    {
        Currency c;
        c.m_units = units;
        return c;
    }
    static Currency fromInteger(qint64 value);
    // The nearest ten-thousandth, ties to even, as the processor converts a real into the
    // type (the real times 10,000, rounded). Not-a-number and values outside the range throw
    // std::overflow_error.
    static Currency fromDouble(double value);
    // The amount a real made from a decimal stands for (typed, read from a file or handed over
    // by a driver), exact over the whole range: the nearest ten-thousandth, half away from
    // zero, where a real within noise of a half is taken for the half it stands for (2.00005,
    // held as 2.0000499999..., is a half); the real nearest to an end of the range stands for
    // that end. Not-a-number and values beyond the range throw std::overflow_error.
    static Currency fromDecimalReal(double value);
    // The amount a number's text writes with "." as its decimal point ("-922337203685477.5808",
    // "1e3", ".5"), read digit by digit so that the whole range is exact; a fifth decimal and
    // beyond round half away from zero. Nothing for a text that is not a number; values
    // outside the range throw std::overflow_error.
    static std::optional<Currency> fromText(QStringView text);

    constexpr qint64 units() const { return m_units; }
    double toDouble() const { return static_cast<double>(m_units) / kScale; }

    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator-(Currency a);
    friend Currency operator*(Currency a, Currency b);  // rounded to ten-thousandths, ties to even
    friend Currency operator/(Currency a, Currency b);  // likewise
    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }

private:
    qint64 m_units = 0;
};

// Shortest text of the value with the settings' decimal separator ("2,345", "-10", "0,5").
QString currencyToString(Currency value, const FormatSettings& settings = formatSettings());

}  // namespace platform
