// The calculator's arithmetic, key by key, and its keyboard.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "framework/ui/controls/Calculadora.h"

using zol::TCalculadora;
using zol::TCalculadoraPopup;

namespace {

// Keys as the calculator takes them; "<" stands for backspace.
QString visorApos(const char* teclas, double inicial = 0)
{
    // The comma is the separator shown, yet a typed point is accepted as well, as the case
    // "1,5+1.25=" relies on.
    TCalculadora calculadora(u',');
    // Starts the calculation from the given value; the keys that follow act on it.
    calculadora.Inicia(inicial);
    for (const char* t = teclas; *t; ++t)
        calculadora.Tecla(*t == '<' ? QChar(u'\b') : QChar::fromLatin1(*t));
    return calculadora.Visor();
}

TEST(Calculadora, KeySequences)
{
    struct Caso {
        const char* teclas;
        const char* visor;
    };
    // An operator key first settles the pending operation: in "2+3*4=" the * turns 2+3 into 5,
    // then 5*4 gives 20. In "200+10%+5=" the percent becomes 20, the second + makes 220 and the
    // end is 225. Results show at most 15 significant digits, which hides the binary tail of
    // 0,1+0,2 and turns 9999999800000001, a 16-digit product, into 9,9999998e+15.
    const Caso casos[] = {
        {"", "0"},
        {"007", "7"},
        {"12+30", "30"},
        {"12+30=", "42"},
        {"7-10=", "-3"},
        {"6*7=", "42"},
        {"10/4=", "2,5"},
        {"2+3*4=", "20"},  // left to right, as a pocket calculator
        {"2+*3=", "6"},    // a second operation replaces the first
        {"5+=", "10"},     // without a second number, the first is used again
        {"1,5+1.25=", "2,75"},
        {"3,,1", "3,1"},  // one separator only
        {",5", "0,5"},
        {"0,1+0,2=", "0,3"},  // no binary noise
        {"200+10%", "20"},
        {"200+10%=", "220"},  // percent of the number before it
        {"200-10%=", "180"},
        {"200*10%=", "20"},  // percent of one
        {"50%", "0,5"},
        {"200+10%+5=", "225"},
        {"123<", "12"},
        {"1<<", "0"},
        {"12+3=<", "15"},  // a result is not typed: backspace leaves it
        {"12+3C", "0"},
        {"9C4+1=", "5"},
        {"1/0=", "Erro"},
        {"1/0=+", "Erro"},  // only a digit or clear leaves the error
        {"1/0=7", "7"},
        {"1/0C", "0"},
        {"1234567890123456789", "123456789012345"},  // 15 digits at most
        {"99999999*99999999=", "9,9999998e+15"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(visorApos(caso.teclas), QString::fromUtf8(caso.visor)) << caso.teclas;
}

// Pendente gives the left operand and the waiting operator, using the typographic signs − × ÷ and
// not the typed characters.
TEST(Calculadora, PendingOperation)
{
    TCalculadora calculadora(u',');
    calculadora.Inicia(0);
    EXPECT_EQ(calculadora.Pendente(), "");
    for (const char tecla : {'1', ',', '5', '-'})
        calculadora.Tecla(QChar::fromLatin1(tecla));
    EXPECT_EQ(calculadora.Pendente(), QString::fromUtf8("1,5 −"));
    calculadora.Tecla(u'/');
    EXPECT_EQ(calculadora.Pendente(), QString::fromUtf8("1,5 ÷")) << "replaced";
    calculadora.Tecla(u'3');
    // The second operator carries out the first: 1,5 ÷ 3 is 0,5, which becomes the new left
    // operand.
    calculadora.Tecla(u'+');
    EXPECT_EQ(calculadora.Pendente(), "0,5 +");
    calculadora.Tecla(u'=');
    EXPECT_EQ(calculadora.Pendente(), "");
}

// The starting value behaves like a finished result: an operator continues from it, while a digit
// starts a new number.
TEST(Calculadora, StartsFromTheEditorsValue)
{
    EXPECT_EQ(visorApos("", 1234.5), "1234,5");
    EXPECT_EQ(visorApos("*2=", 1234.5), "2469");
    EXPECT_EQ(visorApos("8", 1234.5), "8") << "a digit replaces the value it starts from";
    EXPECT_EQ(visorApos("+10%=", 80), "88");
    TCalculadora calculadora(u',');
    calculadora.Inicia(2.5);
    calculadora.Tecla(u'*');
    calculadora.Tecla(u'4');
    calculadora.Tecla(u'=');
    // Valor gives the number itself, for callers that need more than the text on the display.
    EXPECT_DOUBLE_EQ(calculadora.Valor(), 10);
    EXPECT_FALSE(calculadora.Erro());
}

TEST(Calculadora, KeyboardAndButtonsOfThePopup)
{
    QWidget dono;
    TCalculadoraPopup popup(&dono, u',');
    // An optional tells "never called" apart from a result of 0.
    std::optional<double> resultado;
    popup.OnResultado = [&](double valor) { resultado = valor; };
    popup.Inicia(10);
    popup.show();
    // The * settles 10+2 as 12, backspace removes the 3 and 4 takes its place, so Return gives 12
    // × 4 = 48.
    QTest::keyClicks(&popup, "+2*3");
    QTest::keyClick(&popup, Qt::Key_Backspace);
    QTest::keyClicks(&popup, "4");
    EXPECT_EQ(popup.findChild<QLabel*>("Visor")->text(), "4");
    EXPECT_EQ(popup.findChild<QLabel*>("Pendente")->text(), QString::fromUtf8("12 ×"))
        << "the operation waiting for the number shown";
    EXPECT_FALSE(resultado) << "nothing is given before equals";
    QTest::keyClick(&popup, Qt::Key_Return);
    ASSERT_TRUE(resultado);
    EXPECT_DOUBLE_EQ(*resultado, 48);
    EXPECT_FALSE(popup.isVisible()) << "equals closes it";

    // Emptied before the next round, so an old result cannot satisfy the checks that follow.
    resultado.reset();
    popup.Inicia(0);
    popup.show();
    // Each button is named "Tecla" plus the character code of its key, so renaming the buttons
    // breaks this lookup.
    for (const char* tecla : {"Tecla55", "Tecla44", "Tecla51", "Tecla61"})  // "7", ",", "3", "="
        popup.findChild<QPushButton*>(tecla)->click();
    ASSERT_TRUE(resultado);
    EXPECT_DOUBLE_EQ(*resultado, 7.3);

    resultado.reset();
    popup.Inicia(0);
    popup.show();
    QTest::keyClicks(&popup, "9");
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(resultado) << "Escape gives nothing";

    popup.Inicia(0);
    popup.show();
    QTest::keyClicks(&popup, "1/0=");
    EXPECT_FALSE(resultado) << "an error is not a result";
    EXPECT_TRUE(popup.isVisible());
    // Delete acts as the clear key, which brings the display from the error back to 0 while the
    // popup stays open.
    QTest::keyClick(&popup, Qt::Key_Delete);
    EXPECT_EQ(popup.findChild<QLabel*>("Visor")->text(), "0");
}

}  // namespace
