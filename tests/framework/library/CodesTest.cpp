/*
 * Checks the short codes made from the clock and random characters, the text comparison that
 * ignores accents and case, the time zone of a state, and the tables that turn stored numbers and
 * names into colours, brushes and image modes. Tests that expect an exact code replace the clock,
 * and where needed the random source, through hooks held by the fixture. The alphabet test runs on
 * the real ones. The remaining tests compare inputs with expected results.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "framework/library/AnsiText.h"
#include "framework/library/Codes.h"
#include "framework/library/DisplayValues.h"
#include "framework/library/TimeZone.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"

using namespace zol;

namespace {

class Codes : public ::testing::Test {
protected:
    // The moment is copied into the lambda, so the clock stands still at it until clockAt is
    // called again.
    void clockAt(const QDateTime& moment)
    {
        clock = platform::clockHook().install([moment] { return moment; });
    }
    platform::Hook<std::function<QDateTime()>>::Installation clock;
    platform::Hook<std::function<int(int)>>::Installation random;
};

}  // namespace

TEST_F(Codes, CodigoGUIDDropsTheLeadingDigitAndFillsWithRandomCharacters)
{
    int draws = 0;
    // The source always picks index 1, the character 1. The bound 34 is the size of the alphabet:
    // ten digits and the letters A to V, X and Z.
    random = platform::randomSourceHook().install([&](int bound) {
        EXPECT_EQ(bound, 34);
        ++draws;
        return 1;
    });
    // One day after the epoch of the codes: 10^9 is "M0ANUO" in base 34, written without
    // its "M".
    clockAt(QDateTime(QDate(2012, 4, 2), QTime(0, 0)));
    EXPECT_EQ(CodigoGUID(), "0ANUO1111111111");
    draws = 0;
    clockAt(QDateTime(QDate(2012, 4, 1), QTime(0, 0)));
    // At the epoch the time is a lone 0, which goes as the leading digit, so all 15 characters are
    // drawn.
    EXPECT_EQ(CodigoGUID(), "111111111111111");
    EXPECT_EQ(draws, 15);
    draws = 0;
    clockAt(QDateTime(QDate(2026, 3, 2), QTime(10, 7, 5, 3)));
    CodigoGUID();
    // 5083 days times 10^9 lies between 34^8 and 34^9, so it has nine digits. Dropping the first
    // leaves 8, and 15 - 8 = 7 are drawn.
    EXPECT_EQ(draws, 7);  // 8 time characters in 2026
}

TEST_F(Codes, CodigoGUIDStaysInTheAlphabet)
{
    const QRegularExpression shape("^[0-9A-VXZ]{15}$");
    for (int i = 0; i < 500; ++i) {
        const QString codigo = CodigoGUID();
        ASSERT_TRUE(shape.match(codigo).hasMatch()) << codigo.toStdString();
    }
}

TEST_F(Codes, CodigoUnicoFromDateAndTime)
{
    const struct {
        QDateTime momento;
        const char* esperado;
    } casos[] = {
        {QDateTime(QDate(2024, 3, 2), QTime(10, 7, 5, 3)), "5X7"},
        {QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)), "74M"},
        {QDateTime(QDate(2024, 1, 9), QTime(0, 35, 0, 0)), "_8W"},  // entries 10, 8 and 35
    };
    for (const auto& caso : casos) {
        clockAt(caso.momento);
        EXPECT_EQ(CodigoUnico(), caso.esperado) << caso.momento.toString().toStdString();
    }
}

TEST(TextComparison, AccentsCaseAndBlanks)
{
    // ñ and è come back unchanged, which is why è and e differ in the table below.
    EXPECT_EQ(TiraAcentoAnsi(toAnsi(u"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ ñ è")),
              toAnsi(u"aaeouaoaeioucuAAEOUAOAEIOUCU ñ è"));
    // Outer blanks, tabs, case and accents do not count, but inner blanks do: two of them keep SAO
    // PAULO apart from São Paulo.
    const struct {
        const char* a;
        const char* b;
        bool iguais;
    } casos[] = {
        {"  Ação", "ACAO", true}, {"coração\t", "CORACAO", true},
        {"Ação", "Acao ", true},  {"São Paulo", "SAO  PAULO", false},
        {"mãe", "mae", true},     {"è", "e", false},
        {"", "  ", true},         {"a", "", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(TextosIguais(QString::fromUtf8(caso.a), QString::fromUtf8(caso.b)), caso.iguais)
            << caso.a << " / " << caso.b;
    EXPECT_TRUE(TextoVazio(" \t "));
    EXPECT_FALSE(TextoVazio("x"));
    EXPECT_EQ(TrocaVirgPPto("1,5;2,25"), "1.5;2.25");
}

TEST(TextComparison, CopyCharAndLists)
{
    const AnsiString texto = toAnsi(u"Aé");
    EXPECT_EQ(CopyChar(texto, 1), 65);
    // Positions start at 1 and the byte is read as unsigned, so é is 233 and not a negative char.
    // Positions 0 and 3 lie outside the two bytes and give 0.
    EXPECT_EQ(CopyChar(texto, 2), 0xE9);
    EXPECT_EQ(CopyChar(texto, 0), 0);
    EXPECT_EQ(CopyChar(texto, 3), 0);
    EXPECT_TRUE(EstaNaLista(" SP ", {"RJ", "SP"}));
    EXPECT_FALSE(EstaNaLista("sp", {"RJ", "SP"}));
}

TEST(TextComparison, CompanyTimeZoneByState)
{
    // Blanks around the state are trimmed but its case counts: sp gets -04:00, not the -03:00 of
    // SP. A flag of 1 moves the zone by an hour, as DF goes from -04:00 to -03:00.
    const struct {
        const char* estado;
        int verao;
        const char* fuso;
    } casos[] = {
        {"SP", 0, "-03:00"}, {" SP ", 0, "-03:00"}, {"RS", 1, "-02:00"}, {"DF", 0, "-04:00"},
        {"DF", 1, "-03:00"}, {"AM", 0, "-04:00"},   {"sp", 0, "-04:00"}, {"BA", 2, "-03:00"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(FusoHorarioEstado(caso.estado, caso.verao), caso.fuso)
            << caso.estado << " " << caso.verao;
}

TEST(DisplayValues, FixedColoursBrushesAndFitModes)
{
    // Blue sits in the high byte and red in the low one, so Azul is 0xFF0000. The number -2 is a
    // second white with a name, while 9 and -1 have no name and fall back to white.
    const struct {
        int numero;
        const char* nome;
        TColor cor;
    } cores[] = {
        {0, "Branco", 0xFFFFFF},       {-2, "Branco", 0xFFFFFF}, {1, "Azul", 0xFF0000},
        {2, "Vermelho", 0x0000FF},     {3, "Rosa", 0x800080},    {4, "Verde", 0x008000},
        {5, "Ciano", 0xFFFF00},        {6, "Amarelo", 0x00FFFF}, {7, "Preto", 0x000000},
        {8, "Cinza escuro", 0xC0C0C0}, {9, "", 0xFFFFFF},        {-1, "", 0xFFFFFF},
    };
    for (const auto& c : cores) {
        EXPECT_EQ(CorPreactor(c.numero), QString::fromUtf8(c.nome)) << c.numero;
        EXPECT_EQ(CorPreactorColor(c.numero), c.cor) << c.numero;
    }

    const TBrushStyle estilos[] = {bsSolid,     bsBDiagonal,  bsFDiagonal, bsCross,
                                   bsDiagCross, bsHorizontal, bsVertical};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(RetornaEstiloBrush(i), estilos[i]) << i;
    EXPECT_EQ(RetornaEstiloBrush(7), bsSolid);
    EXPECT_EQ(toQtBrushStyle(RetornaEstiloBrush(3)), Qt::CrossPattern);

    const char* modos[] = {"ifmNormal", "ifmStretch", "ifmProportionalStretch", "ifmFit",
                           "ifmFill"};
    // The position in the array is the expected value. A spelling that does not match exactly
    // gives an invalid QVariant, which differs from mode 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(StrToImageFitMode(modos[i]), QVariant(i)) << modos[i];
    EXPECT_FALSE(StrToImageFitMode("ifmfit").isValid());
    EXPECT_FALSE(StrToImageFitMode("").isValid());
}
