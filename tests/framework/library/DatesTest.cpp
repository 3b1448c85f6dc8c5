/*
 * Checks the routines that validate, write and compare dates and hours, kept either as text or as
 * day numbers whose fraction is the time of day. Inputs are listed beside their results, with the
 * edge cases of calendar and clock among them. The test that depends on today installs a fixed
 * clock, so its result does not change with the calendar.
 */
#include <gtest/gtest.h>

#include "framework/library/Dates.h"
#include "framework/library/Exception.h"
#include "platform/core/Clock.h"

using namespace zol;
using platform::encodeDate;
using platform::encodeTime;

TEST(Dates, Validators)
{
    // Eight digits carry a full year and six a year of two digits, and slashes may stand between
    // the parts. 2902200 fails for its seven digits.
    const std::pair<const char*, bool> vdata[] = {
        {"290202", false},  // 29 February 1902
        {"29022000", true},   {"2902200", false},  {"01/12/2020", true}, {"31022020", false},
        {"00012020", false},  {"ab012020", false}, {"010170", true},     {"", false},
        {"29/02/2000", true}, {"32012020", false}, {"01130000", false},
    };
    for (const auto& [texto, esperado] : vdata)
        EXPECT_EQ(VDATA(texto), esperado) << texto;

    EXPECT_TRUE(VMES_ANO2("022024"));
    EXPECT_TRUE(VMES_ANO2("0224"));
    EXPECT_FALSE(VMES_ANO2("132024"));

    const std::pair<const char*, bool> horas[] = {
        {"23", true}, {"24", false}, {"-1", true}, {"ab", false}, {"", false}};
    for (const auto& [texto, esperado] : horas)
        EXPECT_EQ(VH24(texto), esperado) << texto;
    // Four digits are wanted, hour then minute: 23 alone fails, and so do minute 60 and hour 24.
    const std::pair<const char*, bool> hm[] = {
        {"2359", true}, {"2360", false}, {"23", false}, {"2400", false}, {"0000", true}};
    for (const auto& [texto, esperado] : hm)
        EXPECT_EQ(VHM24(texto), esperado) << texto;
    EXPECT_TRUE(VHMS24("235959"));
    EXPECT_FALSE(VHMS24("235960"));
    EXPECT_FALSE(VHMS24("2359"));
    EXPECT_FALSE(VNULO(""));
    EXPECT_FALSE(VNULO("0"));
    EXPECT_TRUE(VNULO("00"));
}

TEST(Dates, PeriodValidatorsCompareWithToday)
{
    // Held in a variable so that the installation lives until the end of the test.
    const auto clock =
        platform::clockHook().install([] { return QDateTime(QDate(2026, 6, 15), QTime(10, 0)); });
    EXPECT_TRUE(VANO("01012026"));
    EXPECT_FALSE(VANO("01012025"));
    EXPECT_FALSE(VANO("31022026"));  // not a date
    // Only the month is compared, so June 2025 passes in June 2026. VMES_ANO1 below needs the year
    // to match as well.
    EXPECT_TRUE(VMES("01062025"));
    EXPECT_FALSE(VMES("01072026"));
    EXPECT_TRUE(VMES_ANO1("30062026"));
    EXPECT_FALSE(VMES_ANO1("30062025"));
    EXPECT_FALSE(VMES_ANO1("3006202"));
}

TEST(Dates, MonthNamesAndDateTexts)
{
    EXPECT_EQ(NomeMes("05/07/2024"), "Jullho");
    EXPECT_EQ(NomeMes("05/03/2024"), "Março");
    EXPECT_EQ(DATA_EXTENSO("05/07/2024"), "05 de Jullho de 2024");
    EXPECT_THROW(NomeMes("05/13/2024"), Exception);
    EXPECT_THROW(NomeMes("05/xx/2024"), Exception);
    // The 0.75, six in the evening, leaves no trace, and the month comes first.
    EXPECT_EQ(DataAmericana(encodeDate(2024, 7, 5) + 0.75), "07/05/2024");
}

TEST(Dates, DayCounts)
{
    const double d = encodeDate(2024, 3, 10);
    // Times are cut off before the days are counted: 2.8 days pass between these two moments, but
    // the result is 2.
    EXPECT_EQ(dif(d + 0.9, d - 2 + 0.1), 2);
    EXPECT_EQ(dif(d, d + 0.99), 0);
    EXPECT_EQ(dif(d - 5, d), -5);
    EXPECT_EQ(s(encodeDate(2024, 1, 10), encodeDate(2024, 1, 1)), (30 - 8) + (12 - 1) * 30);
    EXPECT_EQ(s(encodeDate(2024, 2, 10), encodeDate(2024, 1, 1)), 0);  // later month
    EXPECT_EQ(s(encodeDate(2025, 1, 10), encodeDate(2024, 1, 1)), 0);  // later year
    EXPECT_EQ(UtlDiaMes(encodeDate(2024, 2, 3)), 29);
    EXPECT_EQ(UtlDiaMes(encodeDate(2023, 2, 28)), 28);
    EXPECT_EQ(UtlDiaMes(encodeDate(2023, 12, 1)), 31);
}

TEST(Dates, DifHoras)
{
    const double d = encodeDate(2024, 3, 10);
    struct Case {
        // The first number multiplies the hours and the second divides them, and 0 leaves its step
        // out: 9.5 * 2 = 19, and 1 / 3 gives 0.3333 at four places.
        int a, b;
        double di, hi, df, hf, esperado;
    } cases[] = {
        {0, 0, d, encodeTime(8, 0, 0, 0), d, encodeTime(17, 30, 0, 0), 9.5},
        {2, 0, d, encodeTime(8, 0, 0, 0), d, encodeTime(17, 30, 0, 0), 19},
        {0, 0, d, encodeTime(22, 0, 0, 0), d + 1, encodeTime(6, 0, 0, 0), 8},
        {1, 3, d, 0, d, encodeTime(1, 0, 0, 0), 0.3333},
        {0, 0, d + 0.7, encodeTime(8, 0, 0, 999), d + 0.2, d + encodeTime(9, 0, 0, 0),
         1},  // parts kept apart
    };
    // The last case also drops the 999 milliseconds, so 9:00 less 8:00 is exactly 1.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(DifHoras(c.a, c.b, c.di, c.hi, c.df, c.hf), c.esperado);
}

TEST(Dates, HourTexts)
{
    // Excess carries upward: in 1:75:90 the 90 seconds become 1 minute 30, the resulting 76
    // minutes become 1 hour 16, and the text is 02:16:30. Hours do not wrap at 24, and parts that
    // are absent or not numbers count as 0.
    const std::pair<const char*, const char*> ajusta[] = {
        {"1:75:90", "02:16:30"},  {"5", "05:00:00"},       {"a:b", "00:00:00"},
        {"100:0:0", "100:00:00"}, {"0:59:60", "01:00:00"},
    };
    for (const auto& [texto, esperado] : ajusta)
        EXPECT_EQ(AjustaHoraHMS(texto), esperado) << texto;
    EXPECT_EQ(ArrumaHrString("1:75:90"), "02:16:30");
    EXPECT_EQ(HorasParaTexto(25.5), "25:30:00");
    EXPECT_EQ(ConverteFloatTime(0), "00:00:00");
    EXPECT_EQ(HorasParaTexto(1 + 15.0 / 60 + 27.0 / 3600), "01:15:27");
    EXPECT_DOUBLE_EQ(TextoParaHoras("1:30:00"), 1.5);
    EXPECT_DOUBLE_EQ(ConverteHoraFloat("0:90"), 1.5);
    EXPECT_DOUBLE_EQ(HoraStringParaFloat("0:0:5400"), 1.5);
    EXPECT_EQ(ConverteDataParaHoraMinuto(0.5), "12:00:00");
    EXPECT_EQ(ConverteDataParaHoraMinuto((1 + 59.9 / 60) / 24), "02:00:00");  // 60 minutes carry
    EXPECT_DOUBLE_EQ(ConverteHoraMinutoData("12:00"), 0.5);
    // Seconds are ignored here, so 06:30:59 counts as 6.5 hours.
    EXPECT_DOUBLE_EQ(ConverteHoraMinutoData("06:30:59"), 6.5 / 24);
}
