/*
 * Checks the conversions between numbers, amounts and text. Formatting turns doubles into text
 * with a decimal comma; Currency keeps amounts as whole ten-thousandths in a 64-bit integer, so
 * 2.345 is 23450 units. The way an amount is made decides how half a unit is rounded, and results
 * out of range throw instead of wrapping. The last test covers the one-byte Windows-1252 encoding
 * in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/Currency.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Windows1252.h"
#include "tests/support/CurrencyEdges.h"

using namespace platform;

// Rounding works on the value as seen at fifteen significant digits. So 2.345, stored slightly
// below itself, still counts as a tie and gives 2,35, while 2.344999 gives 2,34. The same limit
// turns 123456789012345678 into 123456789012346000. A negative count of decimals acts as zero:
// 12.5 gives 13.
TEST(NumberFormat, FixedDecimalsRoundHalfAwayAtFifteenDigits)
{
    struct Case {
        double value;
        int decimals;
        bool thousands;
        const char* expected;
    } cases[] = {
        {2.345, 2, false, "2,35"},  // 2.34499999... as a double
        {1.005, 2, false, "1,01"},
        {-1.005, 2, false, "-1,01"},
        {2.344999, 2, false, "2,34"},
        {0.5, 0, false, "1"},
        {-0.5, 0, false, "-1"},
        {5.5, 1, false, "5,5"},
        {999.995, 2, false, "1000,00"},
        {-0.001, 2, false, "0,00"},  // no minus sign on a zero
        {-0.0, 2, false, "0,00"},
        {0.004, 2, false, "0,00"},
        {0.005, 2, false, "0,01"},
        {1e-20, 2, false, "0,00"},
        {1234567.891, 2, true, "1.234.567,89"},
        {-1234.5, 2, true, "-1.234,50"},
        {123.0, 2, true, "123,00"},
        {123456789012345678.0, 0, false, "123456789012346000"},
        {12.5, -1, false, "13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals, c.thousands), QString(c.expected)) << c.value;
    EXPECT_EQ(formatFixed(std::nan(""), 2), "NAN");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity(), 2), "-INF");
}

TEST(Currency, ExactTenThousandths)
{
    EXPECT_EQ(Currency::fromDouble(2.345).units(), 23450);
    EXPECT_EQ(Currency::fromDouble(-1.005).units(), -10050);
    EXPECT_EQ(Currency::fromDouble(0.00005).units(), 0);  // tie goes to even
    // This is 12.5 units and goes down to the even 12; the next, 13.5 units, goes up to the even
    // 14.
    EXPECT_EQ(Currency::fromDouble(0.00125).units(), 12);
    EXPECT_EQ(Currency::fromDouble(0.00135).units(), 14);
    EXPECT_EQ(Currency::fromInteger(3).units(), 30000);

    const Currency a = Currency::fromDouble(0.1), b = Currency::fromDouble(0.2);
    EXPECT_EQ(a + b, Currency::fromDouble(0.3));
    EXPECT_EQ((Currency::fromDouble(1.5) * Currency::fromDouble(0.0001)).units(),
              2);  // 1.5 units, to even
    EXPECT_EQ((Currency::fromInteger(1) / Currency::fromInteger(3)).units(), 3333);
    // The exact quotient is -6666.67 units, so it goes to the nearest unit, -6667, and is not cut
    // off towards zero.
    EXPECT_EQ((Currency::fromInteger(-2) / Currency::fromInteger(3)).units(), -6667);
    EXPECT_LT(Currency::fromDouble(-1), Currency());

    // 1e16 would need 1e20 units, while a qint64 ends near 9.22e18.
    EXPECT_THROW(Currency::fromDouble(1e16), std::overflow_error);
    EXPECT_THROW(Currency::fromDouble(std::nan("")), std::overflow_error);
    EXPECT_THROW(Currency::fromUnits(std::numeric_limits<qint64>::max()) + Currency::fromUnits(1),
                 std::overflow_error);
    EXPECT_THROW(Currency::fromInteger(1) / Currency(), std::domain_error);

    EXPECT_EQ(currencyToString(Currency::fromDouble(2.345)), "2,345");
    EXPECT_EQ(currencyToString(Currency::fromDouble(-10)), "-10");
    // The lowest qint64 has no positive counterpart, so the text cannot be made by simply negating
    // the units first.
    EXPECT_EQ(currencyToString(Currency::fromUnits(std::numeric_limits<qint64>::min())),
              "-922337203685477,5808");
}

// Texts (with "." as the point) and reals made from decimals give the amount they write over
// the type's whole range, and refuse what lies beyond it; the reals' tie rule is half away
// from zero, where fromDouble's is the processor's.
TEST(Currency, TextsAndDecimalRealsTakeTheWholeRange)
{
    for (const auto& c : testsupport::currencyEdges()) {
        SCOPED_TRACE(c.input.toString().toStdString());
        const bool text = c.input.typeId() == QMetaType::QString;
        const auto amount = [&] {
            // The edge texts may carry a decimal comma, which fromText refuses, so it becomes a
            // point first. A malformed text gives an empty optional, while a well-formed one
            // beyond the range throws; value() is therefore reached only with an amount.
            return text ? Currency::fromText(c.input.toString().replace(',', '.')).value()
                        : Currency::fromDecimalReal(c.input.toDouble());
        };
        // An edge without units marks an input outside the range.
        if (c.units)
            EXPECT_EQ(amount().units(), *c.units);
        else
            EXPECT_THROW(amount(), std::overflow_error);
    }
    for (const char* text : {"", "-", ".", "1.2.3", "1e", "1e+", "1,5", "abc", " 1"})
        EXPECT_FALSE(Currency::fromText(QString::fromLatin1(text))) << text;
    // Half a unit shows the tie rules side by side: text and decimal reals give 1, fromDouble
    // gives 0.
    EXPECT_EQ(Currency::fromText(u"0.00005")->units(), 1);
    EXPECT_EQ(Currency::fromDecimalReal(0.00005).units(), 1);
    EXPECT_EQ(Currency::fromDouble(0.00005).units(), 0);
    EXPECT_THROW(Currency::fromDecimalReal(std::nan("")), std::overflow_error);
}

TEST(Windows1252, EveryByteRoundTripsAndForeignCharactersBecomeQuestionMarks)
{
    QByteArray all;
    // An int counter is needed, as an unsigned char would wrap at 255 and never end the loop. The
    // bytes include those to which Windows-1252 assigns no character; they must survive as well.
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(toWindows1252(fromWindows1252(all)), all);

    EXPECT_EQ(fromWindows1252("\x80\x9f\xe9"), QString::fromUtf8("€Ÿé"));
    EXPECT_EQ(toWindows1252(QString::fromUtf8("Ação €")), QByteArray("A\xe7\xe3o \x80"));
    // The emoji takes two UTF-16 units in a QString, yet must give a single mark.
    EXPECT_EQ(toWindows1252(QString::fromUtf8("ア😀x")),
              QByteArray("??x"));  // one mark per character
}
