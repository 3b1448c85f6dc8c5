// The field-bound control's events a script handles, driven as the user drives them: a
// search button clicked and a record chosen, an extra button of a lookup list clicked. The
// script's handler runs on top of the screen's: first, the screen's seeing what it gave back.
// And the action a script gives a table to run after every scroll.

#include <QAction>
#include <QLineEdit>

#include "framework/data/table/SearchWindows.h"
#include "framework/ui/controls/QEPcxDBEditors.h"
#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "framework/ui/script/TableComponents.h"
#include "tests/framework/ui/controls/ControlFixture.h"
#include "tests/support/framework/RecordingSearchWindows.h"

using namespace zol;
using controltest::ControlTest;

namespace {

// Two cities to choose from, search windows that record what they are asked instead of opening,
// and an engine with the libraries. The installation is declared after the windows it points to,
// so it is destroyed before them.
class ScriptSearchEvents : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        for (const char* linha : {"1, 'Santos', 'SP'", "7, 'Dalva', 'RJ'"})
            execute(
                QStringLiteral("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (%1)").arg(linha));
        // From here until TearDown a search started by any control reaches `janelas`. The
        // installation is kept in a member because restoring goes through it.
        instaladas = janelasPesquisaHook().install(&janelas);
        RegistraBibliotecasScript(engine);
    }
    void TearDown() override
    {
        // The hook goes back before the base class takes its own things down, so nothing there can
        // reach this fixture's windows.
        instaladas.restore();
        ControlTest::TearDown();
    }
    // A script variable is read through a function that returns it; the array arrives here as a
    // list of strings.
    QStringList chama(const char* funcao) { return engine.CallFunction(funcao).toStringList(); }

    testsupport::RecordingSearchWindows janelas;
    platform::Hook<TJanelasPesquisa*>::Installation instaladas;
    ScriptEngine engine;
};

TEST_F(ScriptSearchEvents, AChosenSearchRunsTheScriptsHandlersBeforeTheScreens)
{
    abreControle();
    TQEPControle* c = controle("COD_CIDADE");
    auto& edit = *static_cast<TQEPcxDBButtonEdit*>(c->_Controle());
    QStringList daTela;
    // The screen's handler is set before the script's and takes the filter by reference. It notes
    // the filter as it finds it, which shows whether the script's answer was already in place.
    c->OnAntesInicarPesquisa = [&](QObject*, const QString& campo, QString& filtro) {
        daTela << campo + ": " + filtro;
    };
    // AddObject gives the control the name the script uses, and it has to come before Execute,
    // because the script's first lines already assign to "Cidade".
    engine.AddObject("Cidade", c);
    engine.SetSourceCode(
        "var log = [];\n"
        "Cidade.OnAntesInicarPesquisa = function (Sender, pNomeCampo, pFiltroAdicional) {"
        "  log.push('antes ' + pNomeCampo + ' [' + pFiltroAdicional + ']');"
        "  return 'UF = ' + QuotedStr('RJ'); };\n"
        "Cidade.OnDepoisPesquisa = function (Sender, pNomeCampo, pValorRetorno) {"
        "  log.push(pNomeCampo + '=' + pValorRetorno); };\n"
        "function leLog() { return log; }");
    engine.Execute();
    // Stands in for the user: it moves the search table to a record and answers true for "chosen".
    // The table it stands on is where the control takes its values from.
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Dalva"); };
    tb->Editar();
    tb->fieldByName("UF").setAsString("RJ");  // the search lists the record's state's cities
    edit.ClickButton(0);
    // The handler before the search gets an empty filter and runs once. The one after it runs
    // twice under the same field name, first with the code 7 and then with the name "Dalva".
    EXPECT_EQ(chama("leLog"),
              (QStringList{"antes COD_CIDADE []", "COD_CIDADE=7", "COD_CIDADE=Dalva"}));
    EXPECT_EQ(daTela, QStringList{"COD_CIDADE: UF = 'RJ'"});
    ASSERT_EQ(janelas.vistos.size(), 1);
    EXPECT_EQ(janelas.vistos[0].filtro2, "UF = 'RJ'") << "the script's filter reached the search";
    EXPECT_EQ(tb->fieldByName("COD_CIDADE").asInteger(), 7);
}

// The grid's search column raises the same events, with the column as their sender.
TEST_F(ScriptSearchEvents, AGridColumnsSearchRunsTheScriptsHandlers)
{
    abreControle();
    QWidget tela;
    auto* grade = new TQEPcxGrid(&tela);
    grade->setObjectName("cxGrid1");
    GridTableView* visao = grade->addView("cxGrid1DBTableView1");
    visao->setDataSource(ds.get());
    visao->addColumn("COD_CIDADE");
    // AddComponent takes no name, so the script finds the grid by its object name, "cxGrid1".
    engine.AddComponent(grade);
    // Here the handler answers with an object that names the argument to change, where the test
    // above returned the bare text. Both forms end up as the search's filter.
    engine.SetSourceCode(
        "var log = [];\n"
        "cxGrid1.OnAntesInicarPesquisa = function (Sender, pNomeCampo, pFiltroAdicional) {"
        "  log.push('antes ' + pNomeCampo); return { pFiltroAdicional: 'CODIGO > 1' }; };\n"
        "cxGrid1.OnDepoisPesquisa = function (Sender, pNomeCampo, pValorRetorno) {"
        "  log.push(pNomeCampo + '=' + pValorRetorno); };\n"
        "function leLog() { return log; }");
    engine.Execute();
    grade->Loaded();
    tela.show();
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Dalva"); };
    tb->Editar();
    tb->fieldByName("UF").setAsString("RJ");
    // The search action takes no argument, so the focused column decides which field is searched;
    // it has to be set before the trigger.
    visao->setFocusedColumn(visao->columnByField("COD_CIDADE"));
    grade->actionPesquisa()->trigger();
    EXPECT_EQ(chama("leLog"),
              (QStringList{"antes COD_CIDADE", "COD_CIDADE=7", "COD_CIDADE=Dalva"}));
    ASSERT_EQ(janelas.vistos.size(), 1);
    EXPECT_EQ(janelas.vistos[0].filtro2, "CODIGO > 1");
    EXPECT_EQ(tb->fieldByName("COD_CIDADE").asInteger(), 7);
}

TEST_F(ScriptSearchEvents, AnExtraButtonOfALookupListRunsTheScriptsHandler)
{
    abreControle();
    TQEPControle* c = controle("CIDADE_EXTRA");
    auto& combo = *static_cast<TQEPcxDBComboBox*>(c->_Controle());
    // Button 0 is the list's own and button 1 the extra one. The count is asserted first, as the
    // click below goes by index.
    ASSERT_EQ(combo.ButtonCount(), 2);
    QList<int> daTela;
    c->OnBotoesAdicionaisClick = [&](QObject*, int tag) { daTela << tag; };
    engine.AddObject("CidadeExtra", c);
    engine.SetSourceCode(
        "var tags = [];\n"
        "CidadeExtra.OnBotoesAdicionaisClick = function (Sender, ATag) { tags.push(ATag); };\n"
        "function leLog() { return tags.map(String); }");
    engine.Execute();
    tb->Editar();
    combo.ClickButton(1);
    // The handlers get the button's tag and not its index: ClickButton(1) arrives as 2. The script
    // turns the tags into strings because `chama` reads a list of strings.
    EXPECT_EQ(chama("leLog"), QStringList{"2"});
    EXPECT_EQ(daTela, QList<int>{2});
}

// The code look-up edit raises OnInitDialog before its search and CloseUp after it, with
// whether a record was chosen; the screen's handlers run after the script's.
TEST_F(ScriptSearchEvents, ACodeEditsSearchRunsTheScriptsHandlersAroundIt)
{
    TTBCustom cidade;
    cidade.setObjectName("edCidade");
    cidade.setConnection(&conexao());
    cidade.set_IndiceTabelaPesquisa("codigo");
    cidade.set_NomeTabela("TCIDADE");
    QStringList daTela;
    cidade.CloseUp = [&](QObject*, bool aceito) { daTela << (aceito ? "sim" : "não"); };
    engine.AddComponent(&cidade);
    engine.SetSourceCode(
        "var log = [];\n"
        "edCidade.OnInitDialog = function (Sender) { log.push('antes ' + Sender.Name); };\n"
        "edCidade.CloseUp = function (Sender, Accept) { log.push('depois ' + Accept); };\n"
        "function leLog() { return log; }");
    engine.Execute();
    // DropDown searches through this table, so it has to be open with its records before the first
    // call. The flag is cleared before open() for that reason, as an opening that brought no rows
    // would leave "Dalva" nowhere to be found.
    TTB escolhas;  // what the search window lists
    escolhas.setConnection(&conexao());
    escolhas.setTableName("TCIDADE");
    escolhas._TabelaVaziaPrimeiraExecucao = false;
    escolhas.open();
    janelas.escolhas = &escolhas;
    janelas.usuario = [](TTB& t) { return t.locate("NOME", "Dalva"); };
    cidade.DropDown();
    // The same search again with a user who chooses nothing: CloseUp is still raised, now with
    // false, so a handler cannot take the event alone as a choice.
    janelas.usuario = [](TTB&) { return false; };
    cidade.DropDown();
    EXPECT_EQ(chama("leLog"),
              (QStringList{"antes edCidade", "depois true", "antes edCidade", "depois false"}));
    EXPECT_EQ(daTela, (QStringList{"sim", "não"}));
}

// The table's action after scrolling: an action of the screen, run at every scroll while it
// lives, and read back as none once it is gone.
TEST_F(ScriptSearchEvents, TheTablesScrollActionRunsWhileTheActionLives)
{
    // Owns the table and the action. Deleting the action early is fine for Qt, as a child takes
    // itself off its parent's list when destroyed.
    QObject tela;
    auto* cidades = new TTBComponente(&tela, "TBCidades");
    cidades->setConnection(&conexao());
    cidades->setTableName("TCIDADE");
    cidades->_TabelaVaziaPrimeiraExecucao = false;
    cidades->open();
    auto* acao = new QAction(&tela);
    acao->setObjectName("acAtualiza");
    int disparos = 0;
    QObject::connect(acao, &QAction::triggered, [&] { ++disparos; });
    engine.AddComponent(cidades);
    engine.AddComponent(acao);
    // `atribui` scrolls twice, with First and with Next, so two triggers are expected. Its ===
    // also asks that the action read back be the very object the script knows as acAtualiza, not
    // just an equal one.
    engine.SetSourceCode(
        "function atribui() { TBCidades._AfterScrollAction = acAtualiza;"
        "  TBCidades.First(); TBCidades.Next(); return TBCidades._AfterScrollAction === "
        "acAtualiza; }"
        "function depois() { TBCidades.First(); return TBCidades._AfterScrollAction === null; }"
        "function outra() { try { TBCidades._AfterScrollAction = TBCidades; }"
        "  catch (e) { return e.message; } }");
    engine.Execute();
    EXPECT_TRUE(engine.CallFunction("atribui").toBool());
    EXPECT_EQ(disparos, 2);
    // The table still has the action set at this moment. Afterwards the property reads null and
    // First() triggers nothing, so the count stays at 2.
    delete acao;
    EXPECT_TRUE(engine.CallFunction("depois").toBool());
    EXPECT_EQ(disparos, 2);
    // Assigning an object that is not an action, here the table itself, raises an error the script
    // can catch, with a message that says so.
    EXPECT_TRUE(engine.CallFunction("outra").toString().contains("não é uma ação"));
}

}  // namespace
