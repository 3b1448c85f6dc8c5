// Filter and aggregate texts come from users and the dictionary: arithmetic past 64 bits,
// numbers too large for a position or a date, and texts built to nest or chain without end
// give a result or an error, never undefined behaviour or a stack overflow.

#include <gmock/gmock.h>

#include <limits>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::column;
using datasettest::people;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// The value of `text` on the first record of a one-record people dataset (CODIGO 1).
QVariant valueOf(const QString& text)
{
    static const auto ds = people({"1|Ana|5|10/05/1985"});
    return Expression::compile(text, *ds, Expression::Mode::Condition)->evaluate();
}

std::string compileError(const QString& text)
{
    const auto ds = people({"1|Ana|5"});
    try {
        Expression::compile(text, *ds, Expression::Mode::Condition);
    } catch (const DataSetError& e) {
        return e.what();
    }
    return "compiled";
}

QString repeated(const QString& piece, int times)
{
    return piece.repeated(times);
}

}  // namespace

TEST(HostileExpression, WholeResultsBeyond64BitsBecomeRealNumbers)
{
    constexpr qlonglong kMax = std::numeric_limits<qlonglong>::max();
    constexpr qlonglong kMin = std::numeric_limits<qlonglong>::min();
    const struct {
        const char* text;
        QVariant expected;
    } cases[] = {
        {"9223372036854775807 + 1", QVariant(9223372036854775808.0)},
        {"-9223372036854775807 - 2", QVariant(-9223372036854775809.0)},
        {"-(-9223372036854775807 - 1)", QVariant(9223372036854775808.0)},
        {"CODIGO * 3037000500 * 3037000500", QVariant(3037000500.0 * 3037000500.0)},
        {"4611686018427387904 * -4", QVariant(-18446744073709551616.0)},
        // Within the range they stay exact whole numbers.
        {"9223372036854775806 + 1", QVariant(kMax)},
        {"-9223372036854775807 - 1", QVariant(kMin)},
        {"CODIGO * 3037000499 * 3037000499", QVariant(qlonglong(3037000499) * 3037000499)},
        {"-(9223372036854775807)", QVariant(-kMax)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant v = valueOf(c.text);
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
    }

    auto ds = people({"1|Ana|5", "2|Bia|7"});
    ds->setFilter("CODIGO * 3037000500 * 3037000500 > 0");  // wrapped round, it was negative
    ds->setFiltered(true);
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "Bia"));
}

TEST(HostileExpression, PositionsAndDatesOutOfRangeGiveTheirLimitOrNull)
{
    const struct {
        const char* text;
        QVariant expected;
    } cases[] = {
        {"SUBSTRING('abc', 1e300)", QVariant(QString())},
        {"SUBSTRING('abc', -1e300)", QVariant(QStringLiteral("abc"))},
        {"SUBSTRING('abc', 1, 1e10)", QVariant(QStringLiteral("abc"))},
        {"SUBSTRING('abc', -2147483648)", QVariant(QStringLiteral("abc"))},
        {"SUBSTRING('abc', 2, -1e300)", QVariant(QStringLiteral("bc"))},
        {"SUBSTRING('abc', 0 / 0)", QVariant(QStringLiteral("abc"))},  // division by 0 is NULL
        {"SUBSTRING('abcdef', 2.9, 2.9)", QVariant(QStringLiteral("bc"))},
        {"YEAR(1e300)", QVariant()},
        {"MONTH(-1e300)", QVariant()},
        {"DAY(2958466)", QVariant()},  // the day after 31/12/9999
        {"YEAR(2958465)", QVariant(qlonglong(9999))},
        {"YEAR(-693593)", QVariant(qlonglong(1))},
        {"YEAR(NASC)", QVariant(qlonglong(1985))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(valueOf(c.text), c.expected);
    }
}

TEST(HostileExpression, NestingPastTheLimitIsAnErrorNamingIt)
{
    // The limit itself is accepted (128 levels: the whole text is one), one more is not.
    const QString deepest = repeated("(", 127) + "CODIGO + 1" + repeated(")", 127);
    EXPECT_EQ(valueOf(deepest), QVariant(qlonglong(2)));
    EXPECT_EQ(valueOf(repeated("-", 127) + "1"), QVariant(qlonglong(-1)));
    EXPECT_EQ(valueOf(repeated("NOT ", 127) + "TRUE"), QVariant(false));
    EXPECT_EQ(valueOf("UPPER(" + repeated("TRIM(", 126) + "'a'" + repeated(")", 127)),
              QVariant(QStringLiteral("A")));

    for (const QString& text :
         {repeated("(", 128) + "1" + repeated(")", 128), repeated("(", 12000),
          repeated("(", 12000) + "1" + repeated(")", 12000), repeated("-", 20000) + "1",
          repeated("NOT ", 20000) + "TRUE", repeated("UPPER(", 5000) + "'a'" + repeated(")", 5000),
          "CODIGO IN (" + repeated("(", 200) + "1" + repeated(")", 200) + ")"}) {
        SCOPED_TRACE(text.left(40).toStdString());
        EXPECT_THAT(compileError(text), HasSubstr("nested deeper than 128 levels"));
    }
}

TEST(HostileExpression, LongChainsAreOneLevelDeep)
{
    EXPECT_EQ(valueOf("CODIGO" + repeated("+1", 20000)), QVariant(qlonglong(20001)));
    EXPECT_EQ(valueOf("CODIGO" + repeated("*1", 20000) + repeated("-1", 20000)),
              QVariant(qlonglong(-19999)));
    QString either = "CODIGO = 0";
    for (int i = 2; i <= 20000; ++i)
        either += QStringLiteral(" OR CODIGO = %1").arg(i);
    EXPECT_EQ(valueOf(either), QVariant(false));
    EXPECT_EQ(valueOf(either + " OR CODIGO = 1"), QVariant(true));
    EXPECT_EQ(valueOf("TRUE" + repeated(" AND TRUE", 20000) + " AND NULL"), QVariant());

    const QString longest = "CODIGO" + repeated(" ", 1'000'000 - 6);
    EXPECT_EQ(valueOf(longest), QVariant(qlonglong(1)));
    EXPECT_THAT(compileError(longest + " "),
                HasSubstr("Expression of 1000001 characters is longer than 1000000"));
}

// A run of "+" onto a text is built in one pass (bench/readers measures that its time per
// term stays flat); what it gives stays what each step gives: the text so far followed by
// the next term's text, null once a term is null, and a number again after another operator.
TEST(HostileExpression, TextChainsGiveTheWholeText)
{
    const struct {
        QString text;
        QVariant expected;
    } cases[] = {
        {"NOME + 'a' + 'b' + 1 + SALDO", QVariant("Anaab15")},
        {"1 + 2 + 'x' + 3 + NOME", QVariant("3x3Ana")},
        {"NOME + 'a' + NOME", QVariant("AnaaAna")},
        {"'a' + NULL + 'b' + 1", QVariant()},
        {"'5' + '0' - 1 + 'a'", QVariant("49a")},
        {"UPPER(NOME) + '-' * 2", QVariant("ANA0")},
        {"NOME + 'a' = 'Anaa' AND 'x' + 'y' <> 'xy'", QVariant(false)},
        {"NOME" + repeated(" + 'a'", 166'000), QVariant("Ana" + repeated("a", 166'000))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        EXPECT_EQ(valueOf(c.text), c.expected);
    }
}

TEST(HostileExpression, LikeMatchesInTimeOfTextTimesPattern)
{
    const QString many = repeated("a", 5000);
    const struct {
        QString subject, pattern;
        bool caseInsensitive, expected;
    } cases[] = {
        // A regular expression tries exponentially many ways to fail on these.
        {many, repeated("%a", 40) + "%b", false, false},
        {many + "b", repeated("%a", 40) + "%b", false, true},
        {many, repeated("%", 3000) + "a", false, true},
        {many, repeated("_", 4999), false, false},
        {many, repeated("_", 5000), false, true},
        // % and _ stand for line breaks too, as in the databases' LIKE.
        {"linha 1\nlinha 2", "linha%2", false, true},
        {"a\nb", "a_b", false, true},
        {"Ação", "aÇ_O", true, true},
        {"Ação", "aÇ_O", false, false},
        {"a%b", "a%b", false, true},
        {"", "%", false, true},
        {"", "_", false, false},
        {"abc", "", false, false},
        {"x😀y", "x_y", false, true},  // one character, two UTF-16 units
    };
    DataSet ds(QStringLiteral("t"));
    ds.createField(FieldType::Memo, "S");
    ds.createField(FieldType::Memo, "P");
    ds.open();
    for (const auto& c : cases) {
        SCOPED_TRACE((c.subject.left(10) + " LIKE " + c.pattern.left(10)).toStdString());
        ds.appendRecord({c.subject, c.pattern});
        const auto like = Expression::compile("S LIKE P", ds, Expression::Mode::Condition,
                                              {.caseInsensitive = c.caseInsensitive});
        EXPECT_EQ(like->test(), c.expected);
        ds.deleteRecord();
    }
}
