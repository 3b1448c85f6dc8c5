/*
 * Checks the generation of 15-character identifiers, which carry the time in base 34 followed by
 * random digits, and the text that removes a route. The fixture swaps the random source and the
 * clock of the whole process for fixed ones, so that exact results and the worst cases for
 * ordering can be stated. GerarIDData is tested as a function of a given time, GerarIDUnico as a
 * sequence that must rise whatever the clock does.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "service/messages/Identifiers.h"
#include "service/messages/ProtMsg.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;

namespace {

// One time unit is 1e-9 days; half a unit more keeps the value off a rounding boundary.
platform::TDateTime timeOfValue(double value)
{
    // The count starts at day 41000, so 34 becomes 34.5 units and is cut to 34, written as 10.
    // Near 41000 a double is only exact to about 0.007 units, which could push a whole value below
    // its boundary.
    return 41000 + (value + 0.5) / 1e9;
}

bool inAlphabet(const QString& id)
{
    // Ten figures, the 22 letters A to V, then X and Z: 34 digits in ascending character order, so
    // identifiers of equal length compare like numbers.
    static const QRegularExpression pattern("^[0-9A-VXZ]+$");
    return pattern.match(id).hasMatch();
}

class FixedRandom : public ::testing::Test {
protected:
    void useDigit(int digit)
    {
        // The requested bound is ignored, so the digit must lie between 0 and 33.
        random_ = platform::randomSourceHook().install([digit](int) { return digit; });
    }
    void stopClockAt(const QDateTime& at)
    {
        clock_ = platform::clockHook().install([at] { return at; });
    }

private:
    platform::Hook<std::function<QDateTime()>>::Installation clock_;
    platform::Hook<std::function<int(int)>>::Installation random_;
};

}  // namespace

TEST_F(FixedRandom, TimeDigitsComeFirstThenRandomPadding)
{
    useDigit(1);
    // The values sit where the number of time digits changes: 1155 is 33 * 34 + 33 and gives ZZ,
    // while 1156 needs a third digit and gives 100. Padding fills up to 15.
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "011111111111111"},
        {31, "V11111111111111"},
        {32, "X11111111111111"},  // W and Y are not digits
        {33, "Z11111111111111"},
        {34, "101111111111111"},
        {34.0 * 34 - 1, "ZZ1111111111111"},
        {34.0 * 34, "100111111111111"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GerarIDData(timeOfValue(c.value)), c.expected) << c.value;
    useDigit(33);
    EXPECT_EQ(GerarIDData(41000), "0ZZZZZZZZZZZZZZ");
}

TEST_F(FixedRandom, EveryDigitLiesInTheAlphabet)
{
    // About 5370.7 days after the start make 5.37e12 units, between 34^8 (1.79e12) and 34^9, hence
    // nine time digits.
    const platform::TDateTime december2026 = platform::encodeDate(2026, 12, 14) + 0.7;
    for (int i = 0; i < 500; ++i) {
        const QString id = GerarIDData(december2026 + i * 0.013);
        EXPECT_EQ(id.size(), 15);
        EXPECT_TRUE(inAlphabet(id)) << id.toStdString();
    }
    // December 2026: nine time digits and six random ones.
    useDigit(0);
    const QString low = GerarIDData(december2026);
    useDigit(33);
    const QString high = GerarIDData(december2026);
    EXPECT_EQ(low.left(9), high.left(9));
    EXPECT_EQ(low.mid(9), "000000");
    EXPECT_EQ(high.mid(9), "ZZZZZZ");
}

TEST_F(FixedRandom, LaterTimesSortAfterEarlierOnesWhateverTheTail)
{
    const platform::TDateTime t = platform::encodeDateTime({2026, 6, 1}, {12, 0, 0, 0});
    // The worst case for sorting: the earlier identifier gets the highest tail and the later one
    // the lowest. One second is some 11574 units, so the time digits alone must decide.
    for (int seconds : {1, 60, 3600 * 24 * 400}) {
        useDigit(33);
        const QString earlier = GerarIDData(t);
        useDigit(0);
        const QString later = GerarIDData(t + seconds / 86400.0);
        EXPECT_GT(later, earlier) << seconds;
    }
}

TEST_F(FixedRandom, TimesBeforeTheStartCountAsTheStart)
{
    // A time before day 41000 gives no negative number but the single digit 0, followed by 14
    // padding digits.
    useDigit(5);
    EXPECT_EQ(GerarIDData(0), "055555555555555");
    EXPECT_EQ(GerarIDData(-700000), "055555555555555");
}

TEST_F(FixedRandom, UniqueIdentifiersIncreaseWhileTheClockStands)
{
    // With the time standing still, the generator itself has to move on from its last identifier.
    stopClockAt(QDateTime::currentDateTime());
    QString previous = GerarIDUnico();
    for (int i = 0; i < 2000; ++i) {
        const QString next = GerarIDUnico();
        ASSERT_GT(next, previous);
        ASSERT_EQ(next.size(), 15);
        ASSERT_TRUE(inAlphabet(next));
        previous = next;
    }
}

TEST_F(FixedRandom, UniqueIdentifiersIncreaseWhenTheClockGoesBack)
{
    // Made by the real clock, so it is an hour ahead of all the times that follow.
    const QString before = GerarIDUnico();
    stopClockAt(QDateTime::currentDateTime().addSecs(-3600));
    useDigit(33);  // the tail can never exceed the last identifier's own
    QString previous = before;
    for (int i = 0; i < 50; ++i) {
        const QString next = GerarIDUnico();
        ASSERT_GT(next, previous);
        ASSERT_EQ(next.size(), 15);
        ASSERT_TRUE(inAlphabet(next));
        previous = next;
    }
}

TEST(Identifiers, RouteRemovalMessage)
{
    TProtMsg m;
    m.FromText(MontarMensagemRemoverRota("R1", "G|S|N"));
    EXPECT_EQ(m.Versao, "1");
    EXPECT_EQ(m.ID.size(), 15);
    EXPECT_EQ(m.IDOrigem, "R1");
    EXPECT_EQ(m.IDDestino, "ROUTER");
    EXPECT_FALSE(m.ConfirmacaoEntrega);
    EXPECT_EQ(m.Tipo, "sys.router");
    EXPECT_EQ(m.Acao, "del");
    EXPECT_EQ(m.Mensagem, "G|S|N");
    // Skipping 17 characters removes "1|" and the 15 of the ID, which differs on each call.
    EXPECT_EQ(MontarMensagemRemoverRota("R1", "").mid(17), "|R1|ROUTER||0|sys.router|del||||||");
}
