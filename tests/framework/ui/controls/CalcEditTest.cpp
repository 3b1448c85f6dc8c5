// The calculator edit: the calculator it drops down and the result it writes into a real
// field, rounded to the field's decimals.

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "framework/ui/controls/QEPcxDBEditors.h"
#include "platform/dataset/Field.h"
#include "tests/framework/ui/controls/ControlFixture.h"

using namespace zol;
using controltest::ControlTest;

namespace {

// Adds to ControlTest the steps for reaching a field's calculator edit and typing into its popup.
class CalcEditTest : public ControlTest {
protected:
    // The cast is also a check: it shows that the control created for the field really is a
    // calculator edit.
    TQEPcxDBCalcEdit& calculo(const char* campo)
    {
        TQEPControle* c = controle(campo);
        auto* edit = dynamic_cast<TQEPcxDBCalcEdit*>(c->_Controle());
        EXPECT_NE(edit, nullptr) << campo;
        return *edit;
    }

    // Opens the calculator from the keyboard and types `teclas` into it.
    static TCalculadoraPopup& calcula(TQEPcxDBCalcEdit& edit, const char* teclas)
    {
        edit.setFocus();
        QTest::keyClick(&edit, Qt::Key_Down, Qt::AltModifier);
        EXPECT_NE(edit.Calculadora(), nullptr);
        EXPECT_TRUE(edit.Calculadora()->isVisible());
        // The keys go to the popup, not to the edit. The closing key is left to the caller, which
        // decides whether the calculation ends with Return or Escape.
        QTest::keyClicks(edit.Calculadora(), teclas);
        return *edit.Calculadora();
    }
};

TEST_F(CalcEditTest, ResultGoesIntoTheFieldWithItsDecimals)
{
    abreControle();
    TQEPcxDBCalcEdit& preco = calculo("PRECO");  // a real with 3 decimals in the dictionary
    TQEPcxDBCalcEdit& valor = calculo("VALOR");  // money: 2 decimals
    EXPECT_EQ(preco.Decimais(), 3);
    EXPECT_EQ(valor.Decimais(), -1) << "money takes the field's own decimals";

    // 3.3333... is cut to the edit's three decimals before it reaches the field. The dataset is in
    // Edit state afterwards although the test never asked for it, so accepting a result starts the
    // editing.
    QTest::keyClick(&calcula(preco, "10/3"), Qt::Key_Return);
    EXPECT_FALSE(preco.Calculadora()->isVisible());
    EXPECT_EQ(tb->state(), platform::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(tb->fieldByName("PRECO").asFloat(), 3.333);

    // 66.666... becomes 66.67: with -1 in Decimais the rounding follows the field's two decimals.
    QTest::keyClick(&calcula(valor, "200/3"), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(tb->fieldByName("VALOR").asFloat(), 66.67);
    EXPECT_EQ(valor.text(), tb->fieldByName("VALOR").text()) << "the editor shows the field";

    // The calculation starts from the value the field holds.
    calcula(valor, "+10%");
    EXPECT_EQ(valor.Calculadora()->findChild<QLabel*>("Visor")->text(), "6,667");
    QTest::keyClick(valor.Calculadora(), Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(tb->fieldByName("VALOR").asFloat(), 73.34);

    // Saved and read back by SQL, so the rounded values are confirmed in the database and not just
    // in the dataset's buffer.
    tb->Grava();
    EXPECT_DOUBLE_EQ(
        scalar("SELECT PRECO FROM TCONTROLE WHERE COD_EMPRESA = 1 AND CODIGO = 1").toDouble(),
        3.333);
    EXPECT_DOUBLE_EQ(
        scalar("SELECT VALOR FROM TCONTROLE WHERE COD_EMPRESA = 1 AND CODIGO = 1").toDouble(),
        73.34);
}

TEST_F(CalcEditTest, EscapeAndReadOnlyLeaveTheFieldAlone)
{
    abreControle();
    TQEPControle* controleValor = controle("VALOR");
    auto& valor = dynamic_cast<TQEPcxDBCalcEdit&>(*controleValor->_Controle());
    QTest::keyClick(&calcula(valor, "5*5"), Qt::Key_Escape);
    EXPECT_FALSE(valor.Calculadora()->isVisible());
    // Still in Browse: opening the calculator and typing in it do not start an edit, only an
    // accepted result does.
    EXPECT_EQ(tb->state(), platform::DataSetState::Browse);
    EXPECT_TRUE(tb->fieldByName("VALOR").isNull());

    // A division by zero is no result: the calculator stays open on its error.
    QTest::keyClick(&calcula(valor, "1/0"), Qt::Key_Return);
    EXPECT_TRUE(valor.Calculadora()->isVisible());
    EXPECT_EQ(valor.Calculadora()->findChild<QLabel*>("Visor")->text(), "Erro");
    // Closed by hand because Return left it open on the error.
    valor.Calculadora()->close();
    EXPECT_TRUE(tb->fieldByName("VALOR").isNull());

    controleValor->set_TipoReadOnly(troForcarReadOnlyTrue);
    valor.Calculadora()->close();
    // DropDown is called directly since calcula expects the popup to appear. The popup object
    // remains from the earlier openings, so its visibility can still be asked.
    valor.DropDown();
    EXPECT_FALSE(valor.Calculadora()->isVisible()) << "a read-only field opens no calculator";
    EXPECT_EQ(tb->state(), platform::DataSetState::Browse);
}

// Compares no pixels; it saves pictures of the form and of the open calculator for a person to
// look at.
TEST_F(CalcEditTest, Screenshot)
{
    abreControle();
    tb->Editar();
    tb->fieldByName("VALOR").setAsFloat(1234.5);
    TQEPcxDBCalcEdit& valor = calculo("VALOR");
    // The stretch takes up the spare height, so the control stays at the top of the resized
    // window.
    static_cast<QVBoxLayout*>(janela->layout())->addStretch(1);
    janela->resize(300, 120);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    TCalculadoraPopup& calculadora = calcula(valor, "*3");
    // The popup is a window of its own and must be on screen before its picture is taken.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calculadora));
    salvaTela(*janela, "TQEPcxDBCalcEdit");
    salvaTela(calculadora, "TQEPcxDBCalcEdit-calculadora");
}

}  // namespace
