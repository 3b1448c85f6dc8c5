#include <gtest/gtest.h>

#include <QStringList>

#include "framework/library/TextRoutines.h"
#include "tests/support/RecordingPresenter.h"

using namespace zol;

namespace {

struct Case {
    const char* name;
    QString actual;
    QString expected;
};

void expectAll(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.name;
}

}  // namespace

TEST(TextRoutines, XBaseRoutines)
{
    expectAll({
        {"Right beyond length", Right("abc", 5), "abc"},
        {"Right", Right("abcdef", 2), "ef"},
        {"Left zero", Left("abc", 0), ""},
        {"Left negative", Left("abc", -3), ""},
        {"SubStr start below 1", SubStr("abcdef", 0, 2), "ab"},
        {"SubStr middle", SubStr("abcdef", 3, 2), "cd"},
        {"SubStr past end", SubStr("abc", 9, 2), ""},
        {"Alltrim inner blanks", Alltrim("  a  b  "), "ab"},
        {"Rtrim", Rtrim("  a b  "), "  a b"},
        {"Ltrim", Ltrim("  a b  "), "a b  "},
        {"Lower is ASCII only", Lower("AÉB"), "aÉb"},
        {"Upper is ASCII only", Upper("aéb"), "AéB"},
        {"Maiusculo takes accents", Maiusculo("ação"), "AÇÃO"},
        {"Minusculo", Minusculo("AÇÃO"), "ação"},
        {"Replicate", Replicate('*', 3), "***"},
        {"Replicate negative", Replicate('*', -1), ""},
        {"center width 7", center("abc", 7), "   abc"},
        {"center width 3", center("abc", 3), " abc"},
        {"center width 2 still one blank", center("abc", 2), " abc"},
        {"center width 1", center("abc", 1), "abc"},
        {"StrZero", StrZero(5.5, 6, 1), "0005,5"},
        {"StrZero rounds half away", StrZero(2.345, 6, 2), "002,35"},
        {"StrZero keeps the sign in front", StrZero(-5.5, 6, 1), "-005,5"},
        {"StrZero wider than width", StrZero(123456, 3, 0), "123456"},
        {"d", d(1234.5, 12), "    1.234,50"},
        {"d negative zero", d(-0.001, 5), " 0,00"},
        {"IncrementaString AAZ", IncrementaString("AAZ"), "ABA"},
        {"IncrementaString ZZ", IncrementaString("ZZ"), "AAA"},
        {"IncrementaString empty", IncrementaString(""), "A"},
        {"IncrementaString blank", IncrementaString("   "), "A"},
        {"IncrementaString A", IncrementaString("A"), "B"},
        {"IncrementaString AZ", IncrementaString("AZ"), "BA"},
        {"IncrementaString lower case rolls over", IncrementaString("Ba"), "CA"},
        {"IncrementaString digit", IncrementaString("9"), ":"},
    });
    EXPECT_EQ(ASC(""), 0);
    EXPECT_EQ(ASC("A"), 65);
    EXPECT_EQ(ASC("é"), 233);
    EXPECT_EQ(ASC("€uro"), 128);  // the Windows-1252 code, as the 8-bit text holds it
    EXPECT_EQ(Len("abc"), 3);
    EXPECT_TRUE(Empty(""));
    EXPECT_TRUE(Empty("   "));
    EXPECT_FALSE(Empty(" a "));
    EXPECT_EQ(BuscaDireita('a', "banana"), 6);
    EXPECT_EQ(BuscaDireita('x', "banana"), 0);
    EXPECT_EQ(Centra("abc", 8), 2);  // 2.5 rounds to even
    EXPECT_EQ(Centra("a", 8), 4);    // 3.5 rounds to even
    EXPECT_EQ(ContaCaracter("banana", 'a'), 3);
}

TEST(TextRoutines, CleanUp)
{
    expectAll({
        {"TiraEnter", TiraEnter("ab\r\ncd"), "AB  CD"},
        {"TiraAcento", TiraAcento("ÇÁÀÃÂÉÈÊÍÌÓÕÒÔÚÙÛ çáàãâéèêíìóõòôúùû üîñ"),
         "CAAAAEEEIIOOOOUUU caaaaeeeiioooouuu üîñ"},
        {"tira_espaco", tira_espaco("a   b c  "), "a b c "},
        {"TiraCaracter", TiraCaracter("1.234.5", '.'), "12345"},
        {"TiraTudo", TiraTudo("Ação: 12.345/6-7 (x) {y} $*_%\\–,"), "Acao 1234567 x y "},
        {"TiraAspasEPontoeVirgula", TiraAspasEPontoeVirgula("a\"b;c"), "abc"},
        {"TiraLetra isento", TiraLetra("isento"), "ISENTO"},
        {"TiraLetra punctuation stays", TiraLetra("12.345-X"), "12.345-"},
        {"TiraLetra code range", TiraLetra("1[2\\3]4^5_6`7"), "1234567"},
        {"TiraCaracterFloat", TiraCaracterFloat("R$ 1,5 kg"), "$1,5"},
    });
}

TEST(TextRoutines, BuscaTrocaReplacesInOnePassAndEnds)
{
    expectAll({
        {"plain", BuscaTroca("a-b-c", "-", "+"), "a+b+c"},
        {"empty search", BuscaTroca("abc", "", "x"), "abc"},
        {"replacement contains search", BuscaTroca("a.b.c", ".", ".."), "a..b..c"},
        {"replacement equals search", BuscaTroca("xx", "x", "x"), "xx"},
        {"longer search", BuscaTroca("select  from", "  ", " "), "select from"},
        {"removal", BuscaTroca("a\rb\r", "\r", ""), "ab"},
    });
}

TEST(TextRoutines, SplittingEndsOnEveryInput)
{
    EXPECT_EQ(SeparaValorPorDelimitador(';', ";a;;b;"), (QStringList{"", "a", "", "b"}));
    EXPECT_EQ(SeparaValorPorDelimitador(';', "a;b"), (QStringList{"a", "b"}));
    EXPECT_EQ(SeparaValorPorDelimitador(';', "abc"), (QStringList{"abc"}));
    EXPECT_EQ(SeparaValorPorDelimitador(';', ""), QStringList{});
    EXPECT_EQ(SeparaValorPorDelimitador(';', ";"), (QStringList{""}));

    QStringList lista;
    EXPECT_EQ(SeparaValorStringTStrings("a; b ;a", lista, false), 3);
    EXPECT_EQ(lista, (QStringList{"A", "B"}));
    lista.clear();
    EXPECT_EQ(SeparaValorStringTStrings("a; b ;a", lista, true), 3);
    EXPECT_EQ(lista, (QStringList{"A", "B", "A"}));
    lista = {"B"};
    // Blanks around an item do not let a duplicate in.
    EXPECT_EQ(SeparaValorStringTStrings(" b ;;c;  ", lista, false), 3);
    EXPECT_EQ(lista, (QStringList{"B", "C"}));

    QStringList vetor(3);  // element 0 unused, room for two parts
    EXPECT_EQ(SeparaTexto("x|y|z", vetor, "|"), 3);
    EXPECT_EQ(vetor, (QStringList{"", "x", "y"}));
}

TEST(TextRoutines, PreencheTexto)
{
    expectAll({
        {"left", PreencheTexto("12", "e", "0", false, 5), "00012"},
        {"right", PreencheTexto("12", "D", "0", false, 5), "12000"},
        {"empty fill is a blank", PreencheTexto("ab", "E", "  ", false, 4), "  ab"},
        {"long fill overshoots", PreencheTexto("a", "D", "xy", false, 4), "axyxy"},
        {"cut", PreencheTexto("a", "D", "xy", true, 4), "axyx"},
        {"cut keeps the first characters", PreencheTexto("abcdef", "E", " ", true, 3), "abc"},
    });
}

TEST(TextRoutines, FormataJustifiesAndEndsOnLinesWithoutBlanks)
{
    // "aa bb cc" is 2 short of 10: the two rightmost blanks are doubled.
    EXPECT_EQ(Formata("aa bb cc", 1, 10, '*'), "aa  bb  cc");
    // Three missing, two marks: a second round widens the rightmost blank again.
    EXPECT_EQ(Formata("aa bb c", 1, 10, '*'), "aa  bb   c");
    // A line ending with a full stop is not widened; the block is filled.
    EXPECT_EQ(Formata("aa bb.", 1, 10, '*'), "aa bb.****");
    // No blank to widen (these used to hang): the line stays, the block is filled.
    EXPECT_EQ(Formata("abcdef", 1, 10, '*'), "abcdef****");
    EXPECT_EQ(Formata("", 3, 5, '-'), "---------------");
    // Two lines of 6; the second starts where the first's cut fell.
    EXPECT_EQ(Formata("ab cd ef gh", 2, 6, '.'), "ab  cdef  gh");
    EXPECT_EQ(Formata("abc", 0, 10, '*'), "");
}

TEST(TextRoutines, QuebraTexto)
{
    QString texto = "um dois tres";
    EXPECT_EQ(QuebraTexto(texto, 6, ' '), "dois tres");
    EXPECT_EQ(texto, "um");

    texto = "abcdef";  // no separator: the tail starts at the position
    EXPECT_EQ(QuebraTexto(texto, 4, ' '), "def");
    EXPECT_EQ(texto, "abc");

    texto = "abc";
    EXPECT_EQ(QuebraTexto(texto, 10, ' '), "");
    EXPECT_EQ(texto, "abc");
}

TEST(TextRoutines, EspacosTellsTheUser)
{
    testsupport::RecordingPresenter presenter;
    EXPECT_EQ(Espacos(42), "");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "implementar funcoes.espacos");
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Informação");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);
}
