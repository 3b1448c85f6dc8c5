// The data-aware controls of the TB family over a real table: binding, the dictionary's
// read-only and masks, focus colours, the flat frame, the date box's calendar, the check
// box's values and the navigator's buttons.

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "framework/data/DS.h"
#include "framework/library/Globals.h"
#include "framework/library/RichText.h"
#include "framework/library/Style.h"
#include "framework/ui/dataaware/PictureMask.h"
#include "framework/ui/dataaware/TBCheckBox.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBImage.h"
#include "framework/ui/dataaware/TBLookupCombo.h"
#include "framework/ui/dataaware/TBNavigator.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/dataaware/TBSpinEdit.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/ui/TBFixture.h"

using namespace zol;
using tbtest::entra;
using tbtest::sai;
using tbtest::TBTest;

namespace {

// Reads the palette's Base role, which line edits paint behind their text. The focus tests compare
// this colour instead of grabbing pixels, so they need no visible window.
QColor fundo(const QWidget& w)
{
    return w.palette().color(QPalette::Base);
}

// Fixture with two products and two families for company 1. A test starts browsing product 1
// (Parafuso, active, family 10), with product 2 (Porca, inactive, family 20) one next() away. The
// record values the tests expect come from these rows.
class Controls : public TBTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the inserts and torn down after the table is gone, so
        // the table's whole life lies inside it.
        TBTest::SetUp();
        // Values are separated by | in the order of the column list, and texts carry their own SQL
        // quotes. The first row is company 1, code 1, 'Parafuso', active '1', unit 'UN', family
        // 10. CADASTRO, ESTOQUE, CUSTO and OBS are left out; the date test relies on CADASTRO
        // starting blank.
        insere("TPRODUTO", "COD_EMPRESA, CODIGO, DESCRICAO, ATIVO, UNIDADE, COD_FAMILIA",
               {"1|1|'Parafuso'|'1'|'UN'|10", "1|2|'Porca'|'0'|'CX'|20"});
        insere("TFAMILIA", "COD_EMPRESA, CODIGO, NOME", {"1|10|'Fixadores'", "1|20|'Ferragens'"});
        produtos = tabela("TPRODUTO");
        // Fixes the record order, so that opening lands on CODIGO 1 and next() on CODIGO 2.
        // Without it the tests that step through the records would depend on whatever order the
        // database returns.
        produtos->setIndexFieldNames("COD_EMPRESA;CODIGO");
        produtos->open();
        ds.setDataSet(produtos.get());
    }
    void TearDown() override
    {
        // The data source is a member and outlives this reset, so it is detached first; otherwise
        // it would still point at a destroyed table.
        ds.setDataSet(nullptr);
        produtos.reset();
        TBTest::TearDown();
    }

    std::unique_ptr<TTB> produtos;
    // This source does not put the table into edit state when a control is typed in, so tests that
    // write through it call produtos->edit() themselves. A plain platform::DataSource does start
    // editing, as the binding test shows.
    TDS ds;
};

// ---------------------------------------------------------------- focus colours

TEST_F(Controls, FocusColoursOnlyWhileTheDatasetIsEditedAndColouringIsOn)
{
    // An empty aoEntrar or aoSair means that the background has to equal the one read just before
    // entry, not that the check is skipped.
    struct Caso {
        const char* nome;
        bool colorir;
        bool editando;
        bool somenteLeitura;
        bool fixaCor;
        std::optional<TColor> aoEntrar, aoSair;
    };
    const Caso casos[] = {
        {"colouring off", false, true, false, false, {}, {}},
        {"browsing", true, false, false, false, {}, {}},
        {"editing", true, true, false, false, clCorHint, clCorDigitacao},
        {"read-only while editing", true, true, true, false, {}, clCorFundo},
        {"fixed colour", true, true, false, true, {}, {}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Held in a named variable so that the returned object lives until the end of this
        // iteration.
        const auto colorir = corDeFocoHook().install(caso.colorir);
        if (caso.editando)
            produtos->edit();
        // A new edit for each case, so that a colour left by the previous one cannot pass for the
        // starting colour.
        TTBEdit edit;
        edit.setDataSource(&ds);
        edit.setDataField("DESCRICAO");
        edit.setReadOnly(caso.somenteLeitura);
        edit._FixaCor = caso.fixaCor;
        // Read after binding, read-only and _FixaCor are set, so any difference seen later comes
        // from entering or leaving.
        const QColor antes = fundo(edit);

        entra(edit);
        EXPECT_EQ(fundo(edit), caso.aoEntrar ? toQColor(*caso.aoEntrar) : antes);
        if (caso.aoEntrar) {
            EXPECT_EQ(edit.palette().color(QPalette::Text), toQColor(clCorFonteHint));
        }
        sai(edit);
        EXPECT_EQ(fundo(edit), caso.aoSair ? toQColor(*caso.aoSair) : antes);
        // Puts the shared table back to browsing for the next case. The first case edits and the
        // second expects a browsing table, so without the cancel "browsing" would run in edit
        // state and take the focus colours.
        if (produtos->state() != platform::DataSetState::Browse)
            produtos->cancel();
    }
}

// The user has not left a box whose list is open over it, nor one whose window another
// window replaced for a while: its focus colours stay until the focus really moves on.
TEST_F(Controls, AListOpeningOrAnotherWindowActiveKeepsTheFocusColours)
{
    const auto colorir = corDeFocoHook().install(true);
    produtos->edit();
    QWidget janela;
    auto* combo = new TTBComboBox(&janela);
    combo->setItems({"Ativo\t1", "Inativo\t0"});
    combo->setDataSource(&ds);
    combo->setDataField("ATIVO");
    auto* outro = new QLineEdit(&janela);
    outro->move(0, 60);
    // The window is not shown yet, so Qt only remembers the combo as its focus widget. The
    // focus-in comes when the window becomes active, which is the entry checked first.
    combo->setFocus();
    janela.show();
    QApplication::setActiveWindow(&janela);
    EXPECT_EQ(fundo(*combo), toQColor(clCorHint)) << "entered with its window";
    // Opening the list sends the combo a focus-out with the popup reason, and activating another
    // window sends one with the active-window reason. Neither may be taken for leaving, so the
    // entry colour has to survive both.
    combo->showPopup();
    EXPECT_EQ(fundo(*combo), toQColor(clCorHint)) << "its list open";
    combo->hidePopup();
    QWidget outraJanela;
    outraJanela.show();
    QApplication::setActiveWindow(&outraJanela);
    EXPECT_EQ(fundo(*combo), toQColor(clCorHint)) << "another window active";
    QApplication::setActiveWindow(&janela);
    // A focus change inside the same window is a real departure. The table is still in edit state,
    // so the combo takes clCorDigitacao rather than returning to its first colour.
    outro->setFocus();
    EXPECT_EQ(fundo(*combo), toQColor(clCorDigitacao)) << "left";
    produtos->cancel();
}

TEST_F(Controls, OtherMembersColourWithoutTheReadOnlyTestOnEntry)
{
    // Colouring is not installed here, so the test counts on it being on by default.
    produtos->edit();
    TTBComboBox combo;
    combo.setDataSource(&ds);
    combo.setDataField("ATIVO");
    // A read-only TTBEdit keeps its colour on entry, but the combo takes clCorHint all the same.
    // Leaving does look at read-only, and so gives clCorFundo instead of clCorDigitacao.
    combo.setReadOnly(true);
    entra(combo);
    EXPECT_EQ(fundo(combo), toQColor(clCorHint));
    sai(combo);
    EXPECT_EQ(fundo(combo), toQColor(clCorFundo));

    TTBData data;
    data.setDataSource(&ds);
    data.setDataField("CADASTRO");
    const QColor antes = fundo(data);
    entra(data);
    EXPECT_EQ(fundo(data), antes) << "the date box takes no colour on entry";
    sai(data);
    EXPECT_EQ(fundo(data), toQColor(clCorDigitacao));
}

// ---------------------------------------------------------------- dictionary

TEST_F(Controls, AjustaTakesReadOnlyMaskAndDescriptionFromTheDictionary)
{
    TTBEdit unidade, estoque, custo;
    // The first pair is spelled out to fix the element type; the braced ones after it are
    // converted to it. The pairs hold pointers, so Ajusta works on the three edits above and not
    // on copies.
    for (auto [edit, campo] :
         {std::pair{&unidade, "UNIDADE"}, {&estoque, "ESTOQUE"}, {&custo, "CUSTO"}}) {
        edit->setDataSource(&ds);
        edit->setDataField(campo);
        edit->Ajusta();
    }
    EXPECT_EQ(unidade.Picture(), "*!");
    EXPECT_FALSE(unidade.isReadOnly());
    EXPECT_EQ(unidade._Descricao, "UNIDADE");
    EXPECT_EQ(estoque.Picture(), "") << "a mask on an integer field is not a picture mask";
    EXPECT_TRUE(custo.isReadOnly());
    // Read-only from the dictionary also changes the focus policy: Tab skips the edit, but a mouse
    // click can still enter it, for instance to copy the text.
    EXPECT_EQ(custo.focusPolicy(), Qt::ClickFocus) << "out of the tab order";

    // A dataset that is not a framework table leaves the edit as it was.
    platform::ClientDataSet memoria;
    // The field has the same name as the read-only one above, so the kind of dataset is what makes
    // the outcome differ.
    memoria.fieldDefs().add("CUSTO", platform::FieldType::Float);
    memoria.createDataSet();
    platform::DataSource outra(&memoria);
    TTBEdit solto;
    solto.setDataSource(&outra);
    solto.setDataField("CUSTO");
    solto.Ajusta();
    EXPECT_FALSE(solto.isReadOnly());
}

// Ajusta gives each edit its own border back; the plain edit then takes read-only, mask and
// description from the dictionary, the code look-up edit only the look.
TEST_F(Controls, AjustaOfTheCodeLookUpEditGivesOnlyTheLook)
{
    struct Caso {
        const char* nome;
        // Makes a new edit for each use. Both kinds are held as TTBEdit, so the Ajusta called
        // below is reached through the base type and has to dispatch to the class actually
        // created.
        std::function<std::unique_ptr<TTBEdit>()> cria;
        bool doDicionario;
    };
    const Caso casos[] = {
        {"TTBEdit", [] { return std::make_unique<TTBEdit>(); }, true},
        {"TTBCustom", [] { return std::make_unique<TTBCustom>(); }, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        std::unique_ptr<TTBEdit> unidade = caso.cria(), custo = caso.cria();
        for (auto [edit, campo] : {std::pair{unidade.get(), "UNIDADE"}, {custo.get(), "CUSTO"}}) {
            edit->setDataSource(&ds);
            edit->setDataField(campo);
            // Turns the drawn frame on, with all borders and the etched style, so that the checks
            // below prove Ajusta resets the frame. On an edit whose frame was already off, the
            // first of them would prove nothing.
            EstiloEdit(edit);
            edit->Ajusta();
            EXPECT_FALSE(edit->Frame.Enabled) << campo;
            EXPECT_EQ(edit->Frame.NonFocusBorders, TBFrame::BottomBorder) << campo;
            EXPECT_EQ(edit->Frame.NonFocusStyle, TBFrame::Box) << campo;
            EXPECT_TRUE(edit->hasFrame()) << campo << ": its own border";
        }
        EXPECT_EQ(unidade->Picture(), caso.doDicionario ? "*!" : "");
        EXPECT_EQ(unidade->_Descricao, caso.doDicionario ? "UNIDADE" : "");
        EXPECT_EQ(custo->isReadOnly(), caso.doDicionario);
        EXPECT_EQ(custo->focusPolicy() == Qt::ClickFocus, caso.doDicionario);
    }

    // The rich edit's Ajusta gives the same look before its dictionary read-only.
    TTBRichEdit rico;
    rico.setDataSource(&ds);
    rico.setDataField("CUSTO");
    // Unlike a loaded TTBEdit, the rich edit starts with its drawn frame on. Asserting it first
    // makes the later EXPECT_FALSE show a change made by Ajusta.
    ASSERT_TRUE(rico.Frame.Enabled);
    rico.Ajusta("TPRODUTO");
    EXPECT_FALSE(rico.Frame.Enabled);
    EXPECT_NE(rico.frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(rico.isReadOnly());
}

TEST(PictureValidator, ReadsTheDictionarysMasks)
{
    // validate may rewrite the text it is given, so each case states both the resulting state and
    // the text afterwards. Rejected or incomplete text has to come back unchanged.
    struct Caso {
        const char* mascara;
        const char* texto;
        QValidator::State esperado;
        const char* depois;
    };
    // "*!" repeats an upper-casing position, so "sp" becomes "SP". "*3#" takes three digits, so
    // the fourth in "1234" is invalid, while "123.4" is merely an unfinished start of its mask.
    // The bracketed part of "##[-#]" may be missing, so "12" is complete. In "##;#" the semicolon
    // makes the last # a literal, so "12#" fits.
    const Caso casos[] = {
        {"*!", "sp", QValidator::Acceptable, "SP"},
        {"###.###.###-##", "123.456.789-01", QValidator::Acceptable, "123.456.789-01"},
        {"###.###.###-##", "123.4", QValidator::Intermediate, "123.4"},
        {"###.###.###-##", "12a", QValidator::Invalid, "12a"},
        {"*3#", "1234", QValidator::Invalid, "1234"},
        {"{S,N}", "N", QValidator::Acceptable, "N"},
        {"##[-#]", "12", QValidator::Acceptable, "12"},
        {"##;#", "12#", QValidator::Acceptable, "12#"},
        {"&&", "ab", QValidator::Acceptable, "AB"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mascara);
        PictureValidator v(c.mascara);
        EXPECT_TRUE(v.valida());
        QString texto = c.texto;
        // validate takes the cursor position by reference, so it needs a variable even though the
        // test does not look at it afterwards.
        int pos = 0;
        EXPECT_EQ(v.validate(texto, pos), c.esperado) << c.texto;
        EXPECT_EQ(texto, c.depois);
    }
    // An unclosed brace and a closing bracket without its opening one make the mask itself
    // invalid, which valida() reports before any text is checked.
    EXPECT_FALSE(PictureValidator("{S,N").valida());
    EXPECT_FALSE(PictureValidator("#]").valida());
}

// ---------------------------------------------------------------- binding

TEST_F(Controls, EditShowsTheRecordAndWritesOnlyWhileEditing)
{
    TTBEdit edit;
    edit.setDataSource(&ds);
    edit.setDataField("DESCRICAO");
    EXPECT_EQ(edit.text(), "Parafuso");
    produtos->next();
    EXPECT_EQ(edit._Text(), "Porca");

    // The table is browsing and ds does not start an edit, so the typed X has to be refused and
    // the box must go on showing the record.
    QTest::keyClicks(&edit, "X");
    EXPECT_EQ(edit.text(), "Porca")
        << "the framework's data source does not start editing by itself";

    produtos->edit();
    edit.setText("Porca sextavada");
    // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand to
    // make the new text count as the user's. The box is not left before post(), so the text has to
    // reach the field without a focus change.
    emit edit.textEdited(edit.text());
    produtos->post();
    EXPECT_EQ(scalar("select DESCRICAO from TPRODUTO where CODIGO = 2").toString(),
              "Porca sextavada");

    // A second source over the same table, still on product 2 after the post. It differs from ds
    // in starting an edit by itself, so one key is enough to leave the browsing state.
    platform::DataSource automatica(produtos.get());
    TTBEdit outro;
    outro.setDataSource(&automatica);
    outro.setDataField("DESCRICAO");
    QTest::keyClicks(&outro, "!");
    EXPECT_EQ(produtos->state(), platform::DataSetState::Edit)
        << "a data source that edits automatically";
    // The typed text is looked for in the field after the box is left: "Porca sextavada" plus the
    // typed "!" gives "Porca sextavada!".
    sai(outro);
    EXPECT_EQ(produtos->fieldByName("DESCRICAO").asString(), "Porca sextavada!");
    produtos->cancel();
}

TEST_F(Controls, DateBoxFormats)
{
    TTBData data;
    // Two names that differ only in case: DisplayFormat() gives the framework's notation, where mm
    // stands for month and minute alike, and displayFormat() is Qt's, where MM is the month, mm
    // the minute and HH the 24-hour clock. Both have to change together when the time is switched
    // on or off.
    EXPECT_EQ(data.DisplayFormat(), "dd/mm/yyyy");
    data.set_DataEHora(true);
    EXPECT_EQ(data.DisplayFormat(), "dd/mm/yyyy hh:mm");
    EXPECT_EQ(data.displayFormat(), "dd/MM/yyyy HH:mm");
    data.set_DataEHora(false);
    EXPECT_EQ(data.DisplayFormat(), "dd/mm/yyyy");
    EXPECT_EQ(data.displayFormat(), "dd/MM/yyyy");

    data.setDataSource(&ds);
    data.setDataField("CADASTRO");
    // The fixture inserts no CADASTRO, so the field is null and the box has to show blank rather
    // than some default date.
    EXPECT_TRUE(data.isBlank());
    produtos->edit();
    data.setDateTime(QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
    sai(data);
    produtos->post();
    EXPECT_EQ(scalar("select CADASTRO from TPRODUTO where CODIGO = 1").toDateTime().date(),
              QDate(2024, 2, 29));
}

TEST_F(Controls, DateBoxYearPopupStartsAt2000)
{
    TTBData data;
    data.setDate(QDate(2014, 6, 1));
    // Puts the calendar on a known page, so that the checked year and the month kept after the
    // choice do not depend on today's date.
    data.calendarWidget()->setCurrentPage(2014, 6);
    // The name is the one Qt gives its own year button inside the calendar. The assert stops the
    // test before a null button is used, should the name not be found.
    auto* botaoAno = data.calendarWidget()->findChild<QToolButton*>("qt_calendar_yearbutton");
    ASSERT_NE(botaoAno, nullptr);
    // Just the press is sent, without a release, so the popup has to open on the press itself. The
    // event carries the point both in the button's coordinates and on the screen.
    QMouseEvent clique(QEvent::MouseButtonPress, QPointF(2, 2),
                       botaoAno->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(botaoAno, &clique);

    QMenu* popup = data.PopupAno();
    EXPECT_TRUE(popup->isVisible());
    // Qt's own year editor may not exist or may exist hidden. Either is accepted, as long as it is
    // not shown in place of the list.
    auto* spin = data.calendarWidget()->findChild<QWidget*>("qt_calendar_yearedit");
    EXPECT_TRUE(!spin || spin->isHidden()) << "the list, not the spin box";
    const QList<QToolButton*> anos = popup->findChildren<QToolButton*>();
    // The list runs from 2000 to ten years past the current one, both included: in 2024 that is
    // 2034 - 2000 + 1 = 35 buttons. A button's index is therefore its year minus 2000, which is
    // why at(14) is 2014 and at(7) is 2007.
    ASSERT_EQ(anos.size(), QDate::currentDate().year() + 10 - 2000 + 1);
    EXPECT_EQ(anos.front()->text(), "2000");
    EXPECT_EQ(anos.back()->text(), QString::number(QDate::currentDate().year() + 10));
    QToolButton* ano2014 = anos.at(14);
    EXPECT_EQ(ano2014->text(), "2014");
    EXPECT_TRUE(ano2014->isChecked()) << "the year shown";
    tbtest::salvaImagem(*popup, QStringLiteral("tb_data_popup_ano"));
    anos.at(7)->click();
    EXPECT_EQ(data.calendarWidget()->yearShown(), 2007);
    EXPECT_EQ(data.calendarWidget()->monthShown(), 6);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(Controls, CheckBoxValues)
{
    TTBCheckBox caixa;
    caixa.setDataSource(&ds);
    caixa.setDataField("ATIVO");
    EXPECT_TRUE(caixa.isChecked());
    produtos->next();
    EXPECT_FALSE(caixa.isChecked());

    produtos->edit();
    // A click writes to the field at once, without the box being left: product 2 starts at "0",
    // becomes "1", then "0" again.
    caixa.click();
    EXPECT_EQ(produtos->fieldByName("ATIVO").asString(), "1");
    caixa.click();
    EXPECT_EQ(produtos->fieldByName("ATIVO").asString(), "0");
    produtos->cancel();

    caixa.click();
    EXPECT_FALSE(caixa.isChecked()) << "a browsing dataset keeps its value";

    // A TColor keeps red in its lowest byte, so 0x0000FF is red and has to arrive in the palette
    // as QColor(255, 0, 0).
    XCorFonteEstilo = 0x0000FF;
    // Sets a different colour first, so that the 0xE9E9E9 found afterwards must have been put
    // there by Loaded().
    caixa.setColor(0);
    caixa.Loaded();
    EXPECT_EQ(caixa.Color(), 0xE9E9E9);
    EXPECT_EQ(caixa.palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(Controls, ComboBoxShowsDescriptionsAndWritesValues)
{
    TTBComboBox combo;
    combo.setDataSource(&ds);
    combo.setDataField("ATIVO");
    // In each item the part before the tab is shown and the part after it is stored. The items
    // arrive after the field is bound, so the combo has to look up the text for the current "1"
    // again.
    combo.setItems({"Ativo\t1", "Inativo\t0"});
    EXPECT_EQ(combo._Text(), "Ativo");
    produtos->edit();
    combo.setValue("0");
    EXPECT_EQ(produtos->fieldByName("ATIVO").asString(), "0");
    EXPECT_EQ(combo._Text(), "Inativo");
    produtos->cancel();
}

TEST_F(Controls, LookupComboListsTheTableAndReportsWhetherTheValueChanged)
{
    // Declared before the combo, which uses it, so it is destroyed after the combo.
    auto familias = tabela("TFAMILIA");
    familias->setIndexFieldNames("COD_EMPRESA;CODIGO");
    familias->open();
    TTBLookupCombo combo;
    combo.setLookupTable(familias.get());
    combo.setLookupField("CODIGO");
    combo.setDisplayField("NOME");
    combo.setDataSource(&ds);
    combo.setDataField("COD_FAMILIA");
    QList<bool> fechamentos;
    // Records each close-up in order; modificado tells whether the choice changed the field's
    // value. The list is then compared whole, which also catches a close-up raised once too often.
    combo.OnCloseUp = [&](TTBLookupCombo& s, platform::DataSet* lookup, platform::DataSet*,
                          bool modificado) {
        EXPECT_EQ(&s, &combo);
        EXPECT_EQ(lookup, familias.get());
        fechamentos << modificado;
    };
    ASSERT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.Text(), "Fixadores");

    produtos->edit();
    // The record already holds family 10, so choosing it again closes with false; choosing 20
    // changes the value and closes with true.
    combo.Escolhe("10");
    combo.Escolhe("20");
    EXPECT_EQ(fechamentos, QList<bool>({false, true}));
    EXPECT_EQ(produtos->fieldByName("COD_FAMILIA").asInteger(), 20);
    EXPECT_EQ(familias->fieldByName("NOME").asString(), "Ferragens")
        << "the lookup table follows the choice";
    // The last entry was true, so reading false here also proves that closing without a choice
    // raised a close-up of its own.
    combo.FechaSemEscolher();
    EXPECT_EQ(fechamentos.last(), false);
    produtos->cancel();
    EXPECT_EQ(combo.Text(), "Fixadores");

    // A list the user opens and closes raises a close-up; one that goes because the box is
    // hidden (its screen closing) raises none, and hiding a box without a list neither.
    fechamentos.clear();
    combo.show();
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(fechamentos, QList<bool>({false}));
    // The list is open when the box is hidden, and the second hide finds no list at all. The
    // record must still hold the single entry from the close made by hidePopup().
    combo.showPopup();
    combo.hide();
    combo.show();
    combo.hide();
    EXPECT_EQ(fechamentos, QList<bool>({false}));
}

TEST_F(Controls, SpinEditAndRichEditWriteTheirFields)
{
    TTBSpinEdit spin;
    spin.setDataSource(&ds);
    spin.setDataField("ESTOQUE");
    TTBRichEdit rico;
    rico.setDataSource(&ds);
    rico.setDataField("OBS");
    // The edit state has to come before the two writes, because ds would not start it and the
    // controls could not change their fields.
    produtos->edit();
    spin.setValue(42);
    rico.setPlainText("Nota");
    produtos->post();
    EXPECT_EQ(scalar("select ESTOQUE from TPRODUTO where CODIGO = 1").toInt(), 42);
    EXPECT_TRUE(scalar("select OBS from TPRODUTO where CODIGO = 1").toString().contains("Nota"));

    // Execute() blocks in a modal dialog, so the closing is queued beforehand and runs in the
    // dialog's own event loop. Without it the test would wait for a user. Closing the dialog
    // without accepting is what makes Execute() return false.
    QTimer::singleShot(0, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_FALSE(rico.Execute());
    EXPECT_TRUE(rico.isReadOnly()) << "read-only while the dataset browses";
}

// ---------------------------------------------------------------- routines over the controls

TEST_F(Controls, PlainTextOfTheRichTextFieldAsEightBitText)
{
    const QString rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
        "\\f0\\fs20 Pe\\'e7a \\b\\cf1 cr\\'edtica\\b0\\cf0\\par Custo \\u8364? e \\u1046?}";
    struct Caso {
        const char* nome;
        QVariant valor;
        QByteArray esperado;
    };
    // The expected bytes are Windows-1252: the euro becomes \x80, and the Cyrillic letter, which
    // that page lacks, becomes "?". Paragraphs end up separated by CR LF. The first literal is
    // split after \xE7 because the "a" that follows is itself a hex digit and would be read as
    // part of the escape.
    const Caso casos[] = {
        {"rtf with formatting", rtf,
         QByteArray("Pe\xE7"
                    "a cr\xEDtica\r\nCusto \x80 e ?")},
        {"html", QString("<p>Linha <b>um</b></p><p>Linha dois</p>"),
         QByteArray("Linha um\r\nLinha dois")},
        {"plain text", QString("sem formata\u00E7\u00E3o"), QByteArray("sem formata\xE7\xE3o")},
        {"null", QVariant(), QByteArray()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        produtos->edit();
        produtos->fieldByName("OBS").setValue(c.valor);
        produtos->post();
        EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), c.esperado);
    }
    produtos->edit();
    produtos->fieldByName("OBS").setAsString(rtf);
    produtos->post();
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), LimpaFormatacaoTexto(rtf))
        << "the same text as from the RTF itself";

    // A missing data source gives empty text, but a field name the dataset does not have throws,
    // so a mistyped name is not mistaken for an empty field.
    EXPECT_EQ(LimpaFormatacaoRichEdit(nullptr, "OBS"), QByteArray());
    EXPECT_THROW(LimpaFormatacaoRichEdit(&ds, "NAO_EXISTE"), std::exception);
    // No product has code 99, so the table stays open with no record. The filter is removed before
    // close(), so that the last check meets a closed table and not a filtered one.
    produtos->setFilter("CODIGO = 99");
    produtos->setFiltered(true);
    ASSERT_TRUE(produtos->isEmpty());
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), QByteArray()) << "no current record";
    produtos->setFiltered(false);
    produtos->close();
    EXPECT_EQ(LimpaFormatacaoRichEdit(&ds, "OBS"), QByteArray()) << "closed dataset";
}

TEST_F(Controls, EstiloEditDrawsAnEtchedFrameWhileNotFocused)
{
    QWidget janela;
    auto* edit = new TTBEdit(&janela);
    edit->setGeometry(10, 10, 200, 24);
    // Loaded() turns the drawn frame off, so EstiloEdit has to come after it to have a lasting
    // effect. The end of the test repeats Loaded() to show this.
    edit->Loaded();
    EXPECT_FALSE(edit->Frame.Enabled);
    EXPECT_TRUE(edit->hasFrame()) << "its own border while the drawn frame is off";

    EstiloEdit(edit);
    EXPECT_TRUE(edit->Frame.Enabled);
    EXPECT_EQ(edit->Frame.NonFocusBorders, TBFrame::AllBorders);
    EXPECT_EQ(edit->Frame.NonFocusStyle, TBFrame::Etched);
    EXPECT_EQ(edit->Frame.NonFocusColor, clWindow);
    EXPECT_FALSE(edit->hasFrame());

    pintaControle(*edit,
                  0x00C0FFFF);  // a colour of its own: the frame's colour shows while unfocused
    janela.show();
    const QImage imagem = edit->grab().toImage();
    const QColor escuro = edit->palette().color(QPalette::Dark);
    const QColor claro = edit->palette().color(QPalette::Light);
    const int meio = imagem.height() / 2;
    // An etched side is a dark line with a light one to its right or below it. In a 200 by 24
    // image the dark line is at column 0 on the left but at 198 on the right, and at row 22 at the
    // bottom, with the light line on the outermost pixels there.
    for (const QPoint& p : {QPoint(0, meio), QPoint(imagem.width() - 2, meio), QPoint(100, 0),
                            QPoint(100, imagem.height() - 2)})
        EXPECT_EQ(imagem.pixelColor(p).rgb(), escuro.rgb())
            << p.x() << "," << p.y() << " of " << imagem.width();
    EXPECT_EQ(imagem.pixelColor(1, meio).rgb(), claro.rgb())
        << "etched: a light line inside the dark one";
    EXPECT_EQ(imagem.pixelColor(100, meio).rgb(), toQColor(clWindow).rgb())
        << "the non-focused colour";
    tbtest::salvaImagem(janela, "tb_estilo_edit");

    EstiloEdit(nullptr);  // harmless
    edit->Loaded();
    EXPECT_FALSE(edit->Frame.Enabled) << "loading turns the frame off again";
    EXPECT_TRUE(edit->hasFrame());
}

// The family's boxes take the flat look: no border of their own, all four sides etched
// while not focused and in box style while focused, drawn over everything the box holds
// (its line edit, its buttons, its scroll bar).
TEST_F(Controls, EveryBoxDrawsTheFlatFrame)
{
    struct Caso {
        const char* nome;
        // The parent window owns the control it makes, so each case's control goes away with its
        // window at the end of the iteration.
        std::function<QWidget*(QWidget*)> cria;
        int altura;
    };
    const Caso casos[] = {
        {"TTBComboBox",
         [](QWidget* pai) {
             auto* combo = new TTBComboBox(pai);
             combo->setItems({"Ativo\t1", "Inativo\t0"});
             return combo;
         },
         26},
        {"TTBSpinEdit", [](QWidget* pai) { return new TTBSpinEdit(pai); }, 26},
        {"TTBLookupCombo", [](QWidget* pai) { return new TTBLookupCombo(pai); }, 26},
        {"TTBData", [](QWidget* pai) { return new TTBData(pai); }, 26},
        {"TTBRichEdit", [](QWidget* pai) { return new TTBRichEdit(pai); }, 80},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        QWidget janela;
        janela.resize(260, 140);
        QWidget* controle = caso.cria(&janela);
        controle->setGeometry(10, 10, 220, caso.altura);
        // Takes the focus first, so that the control can be grabbed in its unfocused look.
        auto* outro = new QLineEdit(&janela);
        outro->setGeometry(10, 100, 100, 24);
        janela.show();
        // Focus is given only within an active window; without this wait the focused half of the
        // test could grab the control before it really has the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
        outro->setFocus();
        // Laid out again while shown, as a screen's layout does when it grows.
        controle->resize(200, caso.altura);

        // The colour of the four sides: the left and top ones at the edge, the right and
        // bottom ones `recuo` pixels in; when given, the colour of the lines beside them.
        const QPalette cores = controle->palette();
        // Grabs the control anew at each call, so it shows the current focus state. With a 200
        // pixel width and recuo 1 the right side is sampled at 198 and its light neighbour at 199;
        // with recuo 0 the side itself is at 199. An invalid aoLado skips the neighbours.
        auto confere = [&](const char* momento, const QColor& lado, int recuo,
                           const QColor& aoLado) {
            const QImage imagem = controle->grab().toImage();
            const int meio = imagem.height() / 2, x = 40;
            const int direita = imagem.width() - 1, baixo = imagem.height() - 1;
            for (const QPoint& p : {QPoint(0, meio), QPoint(x, 0), QPoint(direita - recuo, meio),
                                    QPoint(x, baixo - recuo)})
                EXPECT_EQ(imagem.pixelColor(p).rgb(), lado.rgb())
                    << momento << " at " << p.x() << "," << p.y();
            if (aoLado.isValid())
                for (const QPoint& p :
                     {QPoint(1, meio), QPoint(x, 1), QPoint(direita, meio), QPoint(x, baixo)})
                    EXPECT_EQ(imagem.pixelColor(p).rgb(), aoLado.rgb())
                        << momento << " beside at " << p.x() << "," << p.y();
        };
        // Etched: a dark line with a light one just inside it.
        confere("not focused", cores.color(QPalette::Dark), 1, cores.color(QPalette::Light));
        controle->setFocus();
        // In a composite box the focus may sit on an inner widget, such as the line edit of a spin
        // box, so a focused descendant counts as well.
        ASSERT_TRUE(controle->isAncestorOf(QApplication::focusWidget()) || controle->hasFocus());
        confere("focused", cores.color(QPalette::Shadow), 0, QColor());
    }
}

// The calendar of the date box shows week numbers and the days the screen says are
// marked, asked again for each month it turns to.
TEST_F(Controls, DateBoxCalendarShowsTheDayStates)
{
    QWidget janela;
    auto* data = new TTBData(&janela);
    data->setGeometry(10, 10, 160, 24);
    data->setDate(QDate(2024, 5, 20));
    QList<std::pair<int, int>> pedidos;
    // Logs each month asked for, so that the test can tell when the box asks, and gives May and
    // June different days. June's 31 tests a day outside the month.
    data->OnEstadoDosDias = [&](TTBData& Sender, int Ano, int Mes) {
        EXPECT_EQ(&Sender, data);
        pedidos.append({Ano, Mes});
        return Mes == 5 ? QList<int>{3, 17} : QList<int>{1, 31};  // June has no 31st
    };
    QCalendarWidget* calendario = data->calendarWidget();
    EXPECT_EQ(calendario->verticalHeaderFormat(), QCalendarWidget::ISOWeekNumbers);
    auto negrito = [&](QDate dia) {
        return calendario->dateTextFormat(dia).fontWeight() == QFont::Bold;
    };

    // The user opens the calendar from the box's button.
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    // Clicks six pixels from the right edge, where the drop-down button lies; a click in the text
    // part would just place the cursor.
    QTest::mouseClick(data, Qt::LeftButton, {}, QPoint(data->width() - 6, data->height() / 2));
    ASSERT_TRUE(calendario->isVisible());
    EXPECT_EQ(pedidos, (QList<std::pair<int, int>>{{2024, 5}}));
    EXPECT_TRUE(negrito(QDate(2024, 5, 3)));
    EXPECT_TRUE(negrito(QDate(2024, 5, 17)));
    EXPECT_FALSE(negrito(QDate(2024, 5, 4)));
    EXPECT_FALSE(negrito(QDate(2024, 5, 20))) << "the chosen day is not a marked one";
    tbtest::salvaImagem(*calendario->window(), QStringLiteral("tb_data_calendario"));

    calendario->showNextMonth();
    EXPECT_EQ(pedidos.last(), (std::pair<int, int>{2024, 6}));
    EXPECT_FALSE(negrito(QDate(2024, 5, 3))) << "the last month's marks go";
    EXPECT_TRUE(negrito(QDate(2024, 6, 1)));
    // If the 31st were carried over as a plain count of days, it would land on 1 July and turn
    // that day bold.
    EXPECT_FALSE(negrito(QDate(2024, 7, 1))) << "a day June does not have is passed over";

    data->OnEstadoDosDias = nullptr;
    // The calendar stays on June, so no page turn would ask again; the refresh is called directly.
    // With no handler it has to clear the earlier marks too.
    data->AtualizaEstadoDosDias();
    EXPECT_FALSE(negrito(QDate(2024, 6, 1)));
}

// ---------------------------------------------------------------- navigator

TEST_F(Controls, NavigatorInsertButtonsAppendOnlyWhileBrowsing)
{
    TTBNavigator nav;
    nav.setDataSource(&ds);
    nav.criaBotoesPadrao();
    auto* proprio = nav.adicionaBotao(TTBNavigator::nbCustom, "Meu");
    // Keeps this button out of what Loaded() does to custom buttons: its click runs its own
    // OnClick and leaves the table browsing. The other custom button has no such tag and becomes
    // an insert button. The tag has to be set before Loaded().
    proprio->Tag = -1;
    int cliquesProprios = 0;
    proprio->OnClick = [&](TTBNavigator::Button&) { ++cliquesProprios; };
    auto* outro = nav.adicionaBotao(TTBNavigator::nbCustom, "Novo");
    nav.Loaded();

    // The standard buttons come first and in the order of their styles, so a style also serves as
    // an index. Loaded() has changed this button's Style to nbCustom, so it can no longer be found
    // by style.
    TTBNavigator::Button* inserir = nav.Buttons()[TTBNavigator::nbInsert];
    EXPECT_EQ(inserir->Style, TTBNavigator::nbCustom);
    EXPECT_EQ(outro->Style, TTBNavigator::nbCustom);
    EXPECT_TRUE(outro->isEnabled());
    EXPECT_EQ(proprio->Style, TTBNavigator::nbCustom);

    produtos->edit();
    inserir->click();
    EXPECT_EQ(produtos->state(), platform::DataSetState::Edit) << "nothing happens while editing";
    produtos->cancel();
    // The same append, now from a browsing table, does go through. The cancel after it returns to
    // product 1, which is why the next button later lands on code 2.
    outro->click();
    EXPECT_EQ(produtos->state(), platform::DataSetState::Insert);
    produtos->cancel();
    proprio->click();
    EXPECT_EQ(cliquesProprios, 1);
    EXPECT_EQ(produtos->state(), platform::DataSetState::Browse);

    nav.Buttons()[TTBNavigator::nbNext]->click();
    EXPECT_EQ(produtos->fieldByName("CODIGO").asInteger(), 2);

    nav.EsconderBotoesDesnecessarios();
    // isHidden() is used because the navigator itself is never shown: isVisible() would be false
    // for all its buttons, while isHidden() is true just for those hidden explicitly. The two
    // empty hints at the end belong to the custom buttons.
    QStringList visiveis;
    for (auto* b : nav.Buttons())
        if (!b->isHidden())
            visiveis << b->toolTip();
    EXPECT_EQ(visiveis, QStringList({"Anterior", "Próximo", "Incluir", "Excluir", "Alterar",
                                     "Gravar", "Cancelar", "", ""}));
}

TEST_F(Controls, Screenshot)
{
    // The layout hands the controls to this window, which then owns them, so they are created
    // without a parent.
    QWidget janela;
    auto* form = new QFormLayout(&janela);
    auto* edit = new TTBEdit;
    edit->setDataSource(&ds);
    edit->setDataField("DESCRICAO");
    auto* combo = new TTBComboBox;
    combo->setItems({"Ativo\t1", "Inativo\t0"});
    combo->setDataSource(&ds);
    combo->setDataField("ATIVO");
    auto* data = new TTBData;
    data->set_DataEHora(true);
    auto* spin = new TTBSpinEdit;
    auto familias = tabela("TFAMILIA");
    familias->open();
    auto* familia = new TTBLookupCombo;
    familia->setLookupTable(familias.get());
    familia->setLookupField("CODIGO");
    familia->setDisplayField("NOME");
    familia->setDataSource(&ds);
    familia->setDataField("COD_FAMILIA");
    auto* caixa = new TTBCheckBox;
    caixa->setText("Ativo");
    caixa->setDataSource(&ds);
    caixa->setDataField("ATIVO");
    auto* rico = new TTBRichEdit;
    // The rich edit, the date box and the spin box have no data source here; they show fixed or
    // initial content beside the bound controls.
    rico->setHtml("<b>Observação</b> do produto");
    auto* nav = new TTBNavigator;
    nav->criaBotoesPadrao();
    nav->setDataSource(&ds);
    form->addRow("Descrição", edit);
    form->addRow("Situação", combo);
    form->addRow("Família", familia);
    form->addRow("Cadastro", data);
    form->addRow("Estoque", spin);
    form->addRow("", caixa);
    form->addRow("Observações", rico);
    form->addRow(nav);
    janela.resize(560, 390);
    janela.show();
    tbtest::salvaImagem(janela, "tb_controles");
    // Confirms that the bound controls hold the record's values, so the saved picture does not
    // show an empty form: family 10 has to appear as its name.
    EXPECT_EQ(edit->text(), "Parafuso");
    EXPECT_EQ(familia->currentText(), "Fixadores");
}

}  // namespace
