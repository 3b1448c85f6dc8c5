// The editors that look data up elsewhere: the lookup list filled from its query with the
// record's values as parameters, the typed text checked against it, its extra buttons, and
// the search that copies the chosen record into the bound one.

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "platform/dataset/Field.h"
#include "tests/framework/ui/controls/ControlFixture.h"
#include "tests/support/framework/RecordingSearchWindows.h"

using namespace zol;
using controltest::ControlTest;

namespace {

// Adds six cities and a recording search window to the fixture. The window runs the usuario
// function of a test in place of a person choosing a row, and keeps what it was asked for in
// vistos, filtros and telas.
class LookupTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // The codes, names and states decide the expected lists below. In SQL a doubled quote
        // inside a string is one apostrophe, so Dalva's state is D' while Outra's is DX. A search
        // for D' must therefore find Dalva and leave Outra out.
        for (const char* linha : {"1, 'Santos', 'SP'", "2, 'Campinas', 'SP'", "3, 'Niterói', 'RJ'",
                                  "5, 'Atibaia', 'SP'", "7, 'Dalva', 'D'''", "8, 'Outra', 'DX'"})
            execute(
                QStringLiteral("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (%1)").arg(linha));
        // Installed over the empty hook of the base set-up, so it has to come after that call.
        instaladas = janelasPesquisaHook().install(&janelas);
    }
    void TearDown() override
    {
        // The hook points at a member of this fixture and was installed last, so it is undone
        // before the base class restores its own. The company table pointer is cleared too,
        // because a test may have aimed it at a table local to its body.
        instaladas.restore();
        XTBEmpresa = nullptr;
        ControlTest::TearDown();
    }
    // The cast is unchecked. The field must be one with a LOOKUPCOMBOBOX control whose editor was
    // built.
    TQEPcxDBComboBox& lista(TQEPControle* c)
    {
        return *static_cast<TQEPcxDBComboBox*>(c->_Controle());
    }
    int valor(const char* campo) const { return tb->fieldByName(campo).asInteger(); }
    QString texto(const char* campo) const { return tb->fieldByName(campo).asString(); }

    testsupport::RecordingSearchWindows janelas;
    platform::Hook<TJanelasPesquisa*>::Installation instaladas;
};

// The query asks for the record's state and for codes above the company number. With SP and 1 it
// leaves Campinas (2) and Atibaia (5), sorted by name; Santos has code 1 and is not above it.
TEST_F(LookupTest, TheListComesFromItsQueryWithTheRecordsValues)
{
    abreControle();
    TQEPControle* c = controle("NOME_CIDADE");
    TQEPcxDBComboBox& combo = lista(c);
    EXPECT_TRUE(combo.Items().isEmpty()) << "filled only when it drops down";
    combo.DropDown();
    EXPECT_EQ(combo.Items(), QStringList({"Atibaia", "Campinas"}))
        << "UF of the record, codes above the company's";
    combo.ComboBox().hidePopup();

    XCodEmpresa = 2;
    // The new state is set in the record being edited and not saved, so the second list shows that
    // the parameters are read from the edit in progress. Niterói has code 3, which is still above
    // company 2.
    tb->Editar();
    tb->fieldByName("UF").setAsString("RJ");
    combo.DropDown();
    EXPECT_EQ(combo.Items(), QStringList({"Niterói"})) << "the query runs again with fresh values";
    combo.ComboBox().hidePopup();
}

// Covers both outcomes of typing in a lookup: a text found in the list fills every mapped field,
// and one that is not found empties them.
TEST_F(LookupTest, AChosenTextFillsTheReturnedFields)
{
    abreControle();
    TQEPControle* c = controle("NOME_CIDADE");
    // A second control, so that Enter has somewhere to move the focus and the lookup is really
    // left.
    controle("NOME");
    TQEPcxDBComboBox& combo = lista(c);
    janela->activateWindow();
    combo.ComboBox().setFocus();
    // Window activation and focus arrive through the event loop, so the keys are held back until
    // the box has the focus.
    ASSERT_TRUE(espera([&] { return combo.ComboBox().hasFocus(); }));
    combo.DropDown();
    // The popup is closed again so that the typed keys reach the edit box rather than the open
    // list.
    combo.ComboBox().hidePopup();
    QTest::keyClicks(&combo.ComboBox(), "Campinas");
    QTest::keyClick(&combo.ComboBox(), Qt::Key_Return);
    // The map COD_CIDADE=CODIGO, NOME_CIDADE=NOME copies two columns of the Campinas row, and 2 is
    // its code.
    EXPECT_EQ(valor("COD_CIDADE"), 2);
    EXPECT_EQ(texto("NOME_CIDADE"), "Campinas");
    EXPECT_EQ(combo.ComboBox().currentText(), "Campinas");

    // Leaving the editor closes the query and empties the list (posted).
    EXPECT_FALSE(c->LookupQuery()->active());
    EXPECT_TRUE(espera([&] { return combo.Items().isEmpty(); }));

    // A text that is not in the list clears every field of the map; the editor then shows
    // what the field holds.
    combo.ComboBox().lineEdit()->selectAll();
    // The old text is selected, so Paris replaces it instead of being typed next to Campinas. The
    // key events are sent to the widget directly and do not depend on where the focus went.
    QTest::keyClicks(&combo.ComboBox(), "Paris");
    QTest::keyClick(&combo.ComboBox(), Qt::Key_Return);
    EXPECT_TRUE(tb->fieldByName("COD_CIDADE").isNull());
    EXPECT_TRUE(tb->fieldByName("NOME_CIDADE").isNull());
    EXPECT_EQ(combo.ComboBox().currentText(), "");
}

// The query of CIDADE_MESTRE compares CODIGO with :MASTERSOURCE_CODIGO. The part after the prefix
// names the field to read from the master table of the bound one.
TEST_F(LookupTest, MasterSourceParameterTakesTheMastersField)
{
    abreControle();
    auto cidades = tabela("TCIDADE");
    cidades->_TabelaVaziaPrimeiraExecucao = false;
    cidades->setIndexFieldNames("CODIGO");
    cidades->open();
    // Puts the master on code 3, so the list can hold one city, Niterói.
    ASSERT_TRUE(cidades->locate("CODIGO", 3));
    platform::DataSource mestre(cidades.get());
    tb->setMasterSource(&mestre);
    TQEPcxDBComboBox& combo = lista(controle("CIDADE_MESTRE"));
    combo.DropDown();
    EXPECT_EQ(combo.Items(), QStringList({"Niterói"}));
    combo.ComboBox().hidePopup();
    // The master source is local to this test while the table lives until TearDown, so the link is
    // cut before the source is destroyed.
    tb->setMasterSource(nullptr);

    // A framework query has no master source to read.
    TZOLQuery consulta(&conexao(), "QRControle");
    // Names the table whose dictionary entry describes the query's fields; the editor is built
    // from it.
    consulta.setTabelas({"TCONTROLE"});
    consulta.setCommandText("select * from TCONTROLE");
    consulta.open();
    platform::DataSource fonte(&consulta);
    auto* c = new TQEPControle(janela.get());
    c->setObjectName("CtrlQuery");
    c->setDataField("CIDADE_MESTRE");
    c->setDataSource(&fonte);
    c->show();
    // The definition itself is well formed, so the editor is there. The absent master comes to
    // light when the list drops down and the parameters are filled.
    ASSERT_NE(c->_Controle(), nullptr);
    lista(c).DropDown();
    lista(c).ComboBox().hidePopup();
    EXPECT_EQ(ultimaMensagem().second,
              "Erro no componente ControleZOL LookupPropertiesInitPopup: QEPControle Query lookup "
              "MASTERFIELD NÃO DEFINIDO");
}

// The definition of LOOKUP_RUIM has an empty second part, where the query belongs. The error is
// caught while binding and reported under the control's name.
TEST_F(LookupTest, MalformedDefinitionIsShownAndBuildsNoEditor)
{
    abreControle();
    TQEPControle* c = controle("LOOKUP_RUIM");
    EXPECT_EQ(c->_Controle(), nullptr);
    ASSERT_FALSE(presenter.shown.isEmpty());
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "QEPControle CtrlLOOKUP_RUIM");
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "Erro no componente ControleZOL ActiveChange: Erro definindo lookup");
}

TEST_F(LookupTest, ExtraButtons)
{
    abreControle();
    // The definition names the search CIDADES but leaves the table part before it empty, and the
    // table is what decides whether there is a button.
    EXPECT_EQ(lista(controle("CIDADE_CURTA")).ButtonCount(), 0)
        << "no search table: no search button";

    TQEPControle* c = controle("CIDADE_EXTRA");
    TQEPcxDBComboBox& combo = lista(c);
    // The search button comes first with tag 1. The second takes tag 2, image 7 and its hint from
    // the last parts of the definition.
    ASSERT_EQ(combo.ButtonCount(), 2);
    EXPECT_EQ(combo.Button(0).Tag, 1);
    EXPECT_EQ(combo.Button(0).Kind, bkGlyph);
    EXPECT_EQ(combo.Button(0).Botao->toolTip(), "Pesquisa adicional");
    EXPECT_EQ(combo.Button(1).Tag, 2);
    EXPECT_EQ(combo.Button(1).ImageIndex, 7);
    EXPECT_EQ(combo.Button(1).Botao->toolTip(), "Cadastrar cidade");

    QList<std::pair<QObject*, int>> cliques;
    c->OnBotoesAdicionaisClick = [&](QObject* sender, int tag) { cliques.append({sender, tag}); };
    // The chosen row is the one the cursor is left on, and the result tells whether a choice was
    // made.
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Campinas"); };
    combo.ClickButton(1);
    combo.ClickButton(0);
    EXPECT_TRUE(cliques.isEmpty()) << "nothing while the record is browsed";
    EXPECT_TRUE(janelas.vistos.isEmpty());

    tb->Editar();
    combo.ClickButton(1);
    ASSERT_EQ(cliques.size(), 1);
    // The handler gets the button widget as its sender, not the combo box, and the button's tag 2
    // rather than its index 1.
    EXPECT_EQ(cliques[0], std::make_pair(static_cast<QObject*>(combo.Button(1).Botao), 2));

    combo.ClickButton(0);
    ASSERT_EQ(janelas.vistos.size(), 1);
    EXPECT_EQ(janelas.vistos[0].tabela, "TCIDADE");
    EXPECT_EQ(janelas.vistos[0].nomePesquisa, "CIDADES");
    // The fixed filter is the sixth part of the definition and reaches the search window
    // unchanged.
    EXPECT_EQ(janelas.filtros[0], "UF = 'SP'");
    EXPECT_EQ(valor("COD_CIDADE"), 2);
    EXPECT_EQ(texto("CIDADE_EXTRA"), "Campinas");
    EXPECT_EQ(combo.ComboBox().currentText(), "Campinas");
}

// CIDADE_TIPADA names a screen type in its seventh part. Such a search goes through a screen that
// is handed the connection and company table globals, and each missing one is reported by its own
// message.
TEST_F(LookupTest, ASpecialisedScreenNeedsTheLibrarysConnectionAndCompany)
{
    abreControle();
    TQEPcxDBComboBox& combo = lista(controle("CIDADE_TIPADA"));
    ASSERT_EQ(combo.ButtonCount(), 1);
    tb->Editar();
    combo.ClickButton(0);
    EXPECT_TRUE(ultimaMensagem().second.endsWith("XTBEmpresa não atribuido em funcoes"))
        << ultimaMensagem().second.toStdString();
    EXPECT_TRUE(janelas.telas.isEmpty());

    // The table is never opened, since the check is on the pointer and the recorded screen just
    // keeps it.
    auto empresas = tabela("TEMPRESA");
    XTBEmpresa = empresas.get();
    // The key returned by the screen is a text; it selects the city whose code 3 ends up in the
    // record.
    janelas.chaveDaTela = "3";
    combo.ClickButton(0);
    ASSERT_EQ(janelas.telas.size(), 1);
    EXPECT_EQ(janelas.telas[0].tipo, 5) << "tpFornecedor";
    EXPECT_EQ(janelas.telas[0].conexao, XConexao);
    EXPECT_EQ(janelas.telas[0].empresa, XTBEmpresa);
    EXPECT_TRUE(janelas.vistos.isEmpty())
        << "the screen's component searched, not the standard window";
    EXPECT_EQ(valor("COD_CIDADE"), 3);

    // The company table stays assigned, so the message can come from the missing connection alone.
    XConexao = nullptr;
    combo.ClickButton(0);
    EXPECT_TRUE(ultimaMensagem().second.endsWith("Connection não atribuido em funcoes"))
        << ultimaMensagem().second.toStdString();
}

TEST_F(LookupTest, SearchCopiesTheChosenRecordAndFiltersOnBoundValues)
{
    abreControle();
    tb->Editar();
    tb->fieldByName("UF").setAsString("D'");
    // Saved before the search, so the Edit state checked further down was entered by the search
    // itself.
    tb->Grava();
    TQEPControle* c = controle("COD_CIDADE");
    auto& edit = *static_cast<TQEPcxDBButtonEdit*>(c->_Controle());
    QStringList antes, depois;
    // The filter is passed by reference. What the handler writes there reaches the window as the
    // second filter, beside the one made from the bound fields.
    c->OnAntesInicarPesquisa = [&](QObject* sender, const QString& campo, QString& filtro) {
        EXPECT_EQ(sender, &edit);
        antes << campo;
        filtro = "CODIGO > 0";
    };
    // Called once for each pair of the map, with the control's own field name both times and the
    // copied value changing: first 7 from CODIGO, then Dalva from NOME.
    c->OnDepoisPesquisa = [&](QObject*, const QString& campo, const QString& valorRetorno) {
        depois << campo + "=" + valorRetorno;
    };
    QStringList listados;
    janelas.usuario = [&](TTB& t) {
        for (t.first(); !t.eof(); t.next())
            listados << t.fieldByName("NOME").asString();
        // The loop leaves the cursor at the end, so the choice has to be located again before
        // returning.
        return t.locate("NOME", "Dalva");
    };
    edit.ClickButton(0);
    EXPECT_EQ(antes, QStringList({"COD_CIDADE"}));
    // UF=UF in the definition ties the searched rows to the record's state. D' matches Dalva
    // alone, and the extra filter CODIGO > 0 removes nothing.
    EXPECT_EQ(listados, QStringList({"Dalva"}))
        << "the record's UF, apostrophe and all, chose the rows";
    ASSERT_EQ(janelas.filtros.size(), 1);
    EXPECT_FALSE(janelas.filtros[0].contains("D'"))
        << "the value is bound, not pasted: " << janelas.filtros[0].toStdString();
    EXPECT_EQ(janelas.vistos[0].filtro2, "CODIGO > 0");
    EXPECT_EQ(janelas.vistos[0].nomePesquisa, "CIDADES");
    EXPECT_EQ(tb->state(), platform::DataSetState::Edit);
    EXPECT_EQ(valor("COD_CIDADE"), 7);
    EXPECT_EQ(texto("NOME_CIDADE"), "Dalva");
    EXPECT_EQ(depois, QStringList({"COD_CIDADE=7", "COD_CIDADE=Dalva"}));
    EXPECT_EQ(edit.LineEdit().text(), "7");
}

TEST_F(LookupTest, SearchWaitsForAnEditableRecord)
{
    abreControle();
    TQEPControle* c = controle("COD_CIDADE");
    auto& edit = *static_cast<TQEPcxDBButtonEdit*>(c->_Controle());
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Santos"); };
    // In Browse state the search would have to start an edit to store its result, and with
    // automatic editing off it may not. The window is then not even opened.
    ds->setAutoEdit(false);
    edit.ClickButton(0);
    EXPECT_TRUE(janelas.vistos.isEmpty()) << "browsing without automatic editing";
    EXPECT_EQ(tb->state(), platform::DataSetState::Browse);

    ds->setAutoEdit(true);
    tb->Editar();
    tb->fieldByName("UF").setAsString("SP");
    // The forced search is queued and runs from the event loop, so nothing has been seen straight
    // after the call.
    c->ForcarPesquisa();
    EXPECT_TRUE(janelas.vistos.isEmpty()) << "posted";
    ASSERT_TRUE(espera([&] { return !janelas.vistos.isEmpty(); }));
    EXPECT_EQ(valor("COD_CIDADE"), 1);

    // The click key of the editor.
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Atibaia"); };
    // Alt+Down does what a click on the button does, and at once, so no wait is needed before the
    // second search is checked.
    QTest::keyClick(&edit.LineEdit(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(janelas.vistos.size(), 2);
    EXPECT_EQ(valor("COD_CIDADE"), 5);
}

}  // namespace
