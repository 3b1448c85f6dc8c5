#include <gtest/gtest.h>

#include "platform/core/DateTimeFormat.h"

using namespace platform;

namespace {
const TDateTime kSample = encodeDateTime({2026, 3, 7}, {8, 5, 9, 42});
}

TEST(FormatDateTime, PatternTable)
{
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd/mm/yyyy hh:nn:ss.zzz", "07/03/2026 08:05:09.042"},
        {"dd/mm HH:nn:ss", "07/03 08:05:09"},
        {"yyyymmdd", "20260307"},
        {"d/m/yy h:n:s", "7/3/26 8:5:9"},
        {"hh:mm", "08:05"},  // minutes right after the hour
        {"ddd, dddd", "sáb, sábado"},
        {"mmm mmmm", "mar março"},
        {"'dia' dd \"de\" mmmm", "dia 07 de março"},
        {"c", "07/03/2026 08:05:09"},
        {"ddddd", "07/03/2026"},
        {"hh:nn am/pm", "08:05 am"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDateTime(c.pattern, kSample).toStdString(), c.expected) << c.pattern;
}

TEST(FormatDateTime, ShortDateLeavesOutMidnight)
{
    EXPECT_EQ(formatDateTime("c", encodeDate(2026, 1, 2)), "02/01/2026");
}

TEST(ParseDateTime, AcceptsTheRegionalForms)
{
    EXPECT_EQ(parseDateTime("07/03/2026 08:05:09"), encodeDateTime({2026, 3, 7}, {8, 5, 9, 0}));
    EXPECT_EQ(parseDateTime("7/3/2026"), encodeDate(2026, 3, 7));
    EXPECT_EQ(parseDateTime(" 07/03/26 "), encodeDate(2026, 3, 7));
    EXPECT_EQ(parseDateTime("23:59:59.250"), encodeTime(23, 59, 59, 250));
    EXPECT_EQ(parseDateTime("1/2/2026 11:00 PM"), encodeDateTime({2026, 2, 1}, {23, 0, 0, 0}));
    EXPECT_EQ(parseDate("29/02/2024"), encodeDate(2024, 2, 29));
}

TEST(ParseDateTime, RejectsWhatIsNotADate)
{
    for (const char* text : {"", "abc", "29/02/2026", "32/01/2026", "07/03/2026 25:00",
                             "07-03-2026", "1/2/3/4", "07/03/2026 x", "-1/03/2026"})
        EXPECT_FALSE(parseDateTime(text).has_value()) << text;
}
