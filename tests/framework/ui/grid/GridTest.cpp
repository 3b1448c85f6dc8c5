// The data grid: its set-up, the navigator of each editing mode and its extra buttons,
// editors from the dictionary, keys, duplicating and the full-screen window.

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "framework/data/Connection.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/library/ImageList.h"
#include "framework/ui/controls/Calculadora.h"
#include "framework/ui/fields/DictionarySearch.h"
#include "framework/ui/fields/TTTelaPesquisa.h"
#include "framework/ui/grid/GridImages.h"
#include "framework/ui/grid/GridNavigatorActions.h"
#include "platform/ini/IniFile.h"
#include "platform/skins/SkinRegistry.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/framework/DataTestUtil.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;
using testing::ElementsAre;

namespace {

// These hints double as the keys the tests look buttons up by: botao(view, hint) gives the index
// to click, and hintsExtras lists them for comparison in order. A changed hint in the grid
// therefore has to be changed here too, accents and shortcut text included.
const QString kAgrupar = QStringLiteral("Painel de agrupar");
const QString kFiltro = QStringLiteral("Painel de filtro");
const QString kTelaCheia = QStringLiteral("Tela cheia");
const QString kExportar = QStringLiteral("Exportar (Ctrl+Shift+E)");
const QString kImprimir = QStringLiteral("Imprimir (Ctrl+Shift+P)");
const QString kSelecionarTodos = QStringLiteral("Selecionar todos");
const QString kDuplicar = QStringLiteral("Duplicar registro (Ctrl+D)");
const QString kTreinamento = QStringLiteral("Treinamento: Grade de Dados – Recursos Úteis");

// Builds one dictionary table. The field list is taken by value and moved in, so a caller can pass
// a braced list or keep and reuse its own vector.
TSTabela tabela(const QString& nome, std::vector<TSatrib> campos)
{
    TSTabela t;
    t.NomeTabela = nome;
    t.Campos = std::move(campos);
    return t;
}

// Builds one dictionary field. Left at their defaults, the control type and property are empty
// strings and the type is ftString, so a case spells out just what it is about. To give a type
// such as ftCurrency without a control, both strings before it must be passed empty.
TSatrib campo(const QString& nome, const QString& descricao,
              const QString& tipoControle = QString(), const QString& propriedade = QString(),
              const QString& tipo = QStringLiteral("ftString"))
{
    TSatrib c;
    c.Campo = nome;
    c.Descricao = descricao;
    c.TipoControle = tipoControle;
    c.PropriedadeControle = propriedade;
    c.Tipo = tipo;
    return c;
}

}  // namespace

// Covers both paths of Loaded. With the dataset open, the set-up is finished when the call
// returns; with it closed, the grid stays in its updating state until the event loop has run.
TEST_F(GridTest, SetUpRunsAtOnceWithOpenDataAndWaitsForTheEventLoopOtherwise)
{
    grid->Loaded();
    EXPECT_TRUE(grid->setUpDone());
    EXPECT_FALSE(grid->isUpdating());

    // A second grid whose dataset the screen opens after loading its components.
    ds->close();
    // The new grid shares the fixture's source, which is closed by now, so its Loaded has no open
    // data to work with.
    TQEPcxGrid tardia;
    GridTableView* v = tardia.addView(QStringLiteral("tv"));
    v->setDataSource(&source);
    v->addColumn(QStringLiteral("NOME"));
    gridtest::DictionaryScope dicionario({tabela("TCLIENTE", {campo("NOME", "Razão social")})});
    // The table names are given in lower case and read back in upper case, so the setter
    // normalises them and the property does not return the text as typed.
    tardia.set_TabelasControleCases(QStringLiteral("tcliente"));
    EXPECT_EQ(tardia._TabelasControleCases(), "TCLIENTE");
    tardia.Loaded();
    // Both flags are checked before events are processed. Any event loop run between Loaded and
    // these lines could finish the set-up and hide the waiting state.
    EXPECT_FALSE(tardia.setUpDone());
    EXPECT_TRUE(tardia.isUpdating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return tardia.setUpDone(); }));
    EXPECT_FALSE(tardia.isUpdating());
    // The editors come with the data.
    EXPECT_EQ(v->column(0)->Caption, "");
    // The set-up has finished over a closed dataset, yet the caption is still empty. Opening the
    // dataset is what brings the dictionary's caption to the column, with no further call on the
    // grid.
    ds->open();
    EXPECT_EQ(v->column(0)->Caption, "Razão social");
}

// Goes through the modes on one grid that is already set up, so each row also shows that a mode
// undoes what the previous one switched on. For example, nbNenhum follows nbCRUDComLinhaInsercao
// and has to take the new-item row away again.
TEST_F(GridTest, EachEditingModeSetsTheNavigatorAndTheDataOptions)
{
    // One row per mode: linhaNova is the new-item row, inclui stands for appending, inserting and
    // deleting together, edita for editing and the Post button, navega for the navigator and its
    // First button, crud for the Insert button, and autoEdit for the data source.
    struct Caso {
        TNavegadorBotoes modo;
        bool linhaNova, inclui, edita, navega, crud, autoEdit;
    };
    // nbSomenteEdicao is the row that keeps edita and crud apart: the Post button shows because
    // cells can be edited, while Insert stays hidden and disabled because no record may be added.
    const Caso casos[] = {
        {nbNavegacao, false, false, false, true, false, false},
        {nbCRUD, false, true, true, true, true, true},
        {nbCRUDComLinhaInsercao, true, true, true, true, true, true},
        {nbNenhum, false, false, false, false, false, false},
        {nbSomenteEdicao, false, false, true, true, false, true},
    };
    grid->Loaded();
    for (const Caso& c : casos) {
        SCOPED_TRACE(int(c.modo));
        grid->set_NavegadorBotoes(c.modo);
        const GridTableView::Options& o = view->options();
        EXPECT_EQ(o.newItemRowVisible, c.linhaNova);
        // The option and the model's own row are compared separately, since the view has to pass
        // the option on for the row to exist in the table.
        EXPECT_EQ(view->model().newItemRow(), c.linhaNova);
        EXPECT_EQ(o.appending && o.inserting && o.deleting, c.inclui);
        EXPECT_EQ(o.editing, c.edita);
        EXPECT_EQ(view->navigatorVisible(), c.navega);
        EXPECT_EQ(view->navigatorButton(int(NavigatorButton::First)).visible, c.navega);
        EXPECT_EQ(view->navigatorButton(int(NavigatorButton::Insert)).visible, c.crud);
        EXPECT_EQ(view->navigatorButton(int(NavigatorButton::Insert)).enabled, c.crud);
        EXPECT_EQ(view->navigatorButton(int(NavigatorButton::Post)).visible, c.edita);
        // These four are expected hidden in every mode of the table, whatever its flags say.
        for (NavigatorButton b : {NavigatorButton::PriorPage, NavigatorButton::Append,
                                  NavigatorButton::Refresh, NavigatorButton::Filter})
            EXPECT_FALSE(view->navigatorButton(int(b)).visible);
        EXPECT_TRUE(view->navigatorInfoPanelVisible());
        EXPECT_EQ(source.autoEdit(), c.autoEdit);
    }
}

// The settings are made before Loaded and each differs from what an editing mode would be likely
// to leave, such as a new-item row on a view that cannot edit. nbDefinidoView has to bring them
// through the set-up unchanged, and the extra buttons are added all the same.
TEST_F(GridTest, ADesignedViewKeepsItsSettingsButGetsTheExtraButtons)
{
    view->options().newItemRowVisible = true;
    view->options().editing = false;
    view->navigatorButton(int(NavigatorButton::Refresh)).visible = true;
    source.setAutoEdit(false);
    grid->set_NavegadorBotoes(nbDefinidoView);
    grid->Loaded();
    EXPECT_TRUE(view->options().newItemRowVisible);
    EXPECT_FALSE(view->options().editing);
    EXPECT_TRUE(view->navigatorButton(int(NavigatorButton::Refresh)).visible);
    EXPECT_FALSE(source.autoEdit());
    // (No training page is set: its button is left out.)
    EXPECT_THAT(hintsExtras(*view),
                ElementsAre(kAgrupar, kFiltro, kTelaCheia, kExportar, kImprimir));
}

// Both views are top views on the same source, and the extra buttons go to the first one alone.
// The order checked is the order in which the user sees them.
TEST_F(GridTest, ExtraButtonsGoOnceToTheFirstViewInTheirOrder)
{
    GridTableView* segunda = grid->addView(QStringLiteral("cxGrid1DBTableView2"));
    segunda->setDataSource(&source);
    grid->_BotaoSelecionarTodos = true;
    grid->_FuncaoDuplicarRegistro = true;
    // With the training button switched off, the expected list does not depend on the
    // installation's settings.
    grid->_BotaoRecursosUteis = false;
    grid->Loaded();
    EXPECT_THAT(hintsExtras(*view), ElementsAre(kAgrupar, kFiltro, kTelaCheia, kExportar, kImprimir,
                                                kSelecionarTodos, kDuplicar));
    EXPECT_TRUE(hintsExtras(*segunda).isEmpty());
    EXPECT_TRUE(view->options().multiSelect);
    // Applying a mode again adds nothing more.
    grid->set_NavegadorBotoes(nbCRUD);
    // Seven is the five standard extras plus the two asked for above, select all and duplicate. A
    // mode change that added its buttons anew would give a larger number.
    EXPECT_EQ(hintsExtras(*view).size(), 7);
}

// Clicks the extra buttons through the view, as the navigator would, and checks the state each one
// leaves behind. The first two are switches, so each is clicked twice.
TEST_F(GridTest, ExtraButtonsSwitchPanelsSelectAndOpenTheTrainingPage)
{
    grid->_BotaoSelecionarTodos = true;
    grid->Loaded();
    show();
    view->clickNavigatorButton(botao(*view, kAgrupar));
    EXPECT_TRUE(view->groupByBoxVisible());
    view->clickNavigatorButton(botao(*view, kAgrupar));
    EXPECT_FALSE(view->groupByBoxVisible());

    // The filter button does not return to the starting mode: the panel begins as Manual, the
    // first click makes it Always and the second Never.
    EXPECT_EQ(view->findPanelDisplayMode(), FindPanelDisplayMode::Manual);
    view->clickNavigatorButton(botao(*view, kFiltro));
    EXPECT_EQ(view->findPanelDisplayMode(), FindPanelDisplayMode::Always);
    EXPECT_TRUE(view->findPanelVisible());
    EXPECT_EQ(view->findPanelPrompt(), "Digite um texto para filtrar...");
    view->clickNavigatorButton(botao(*view, kFiltro));
    EXPECT_EQ(view->findPanelDisplayMode(), FindPanelDisplayMode::Never);

    view->clickNavigatorButton(botao(*view, kSelecionarTodos));
    // The fixture's dataset has four records, and all of them must be counted as selected.
    EXPECT_EQ(grid->SelectedRecordCount(), 4);
}

// Runs each setting through a fresh grid and checks three results: the address read, whether the
// button exists, and what a click does. An address that is not accepted still gets its button, and
// the refusal comes at the click with a message naming the setting to check.
TEST_F(GridTest, TheTrainingButtonComesWithItsAddressFromTheInstallationsSettings)
{
    struct Caso {
        const char* nome;
        const char* alias;  // the alias file's content; null: no file
        const char* endereco;
        bool abre;  // handed to the desktop; otherwise the user is told why not
    };
    const Caso casos[] = {
        {"no alias file", nullptr, "", false},
        {"no such setting", "[LOCAL]\nBanco=x\n", "", false},
        {"a blank one", "[Grade]\nEnderecoTreinamento=  \n", "", false},
        {"an address", "[Grade]\nEnderecoTreinamento= https://treinamento.example/grade \n",
         "https://treinamento.example/grade", true},
        {"plain http, any letter case", "[Grade]\nEnderecoTreinamento=HTTP://Exemplo.com/x\n",
         "HTTP://Exemplo.com/x", true},
        {"a file", "[Grade]\nEnderecoTreinamento=file:///etc/passwd\n", "file:///etc/passwd",
         false},
        {"a program", "[Grade]\nEnderecoTreinamento=C:\\Windows\\System32\\calc.exe\n",
         "C:\\Windows\\System32\\calc.exe", false},
        {"a script", "[Grade]\nEnderecoTreinamento=javascript:alert(1)\n", "javascript:alert(1)",
         false},
        {"another scheme", "[Grade]\nEnderecoTreinamento=ftp://exemplo.com/a\n",
         "ftp://exemplo.com/a", false},
        {"no scheme", "[Grade]\nEnderecoTreinamento=exemplo.com/grade\n", "exemplo.com/grade",
         false},
        {"no host", "[Grade]\nEnderecoTreinamento=https:///grade\n", "https:///grade", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The file written for the previous row must go first, or the row without an alias file
        // would read the address left by the one before it.
        QFile::remove(instalacao.filePath("ZOL.ini"));
        if (c.alias)
            escreveAlias(QString::fromUtf8(c.alias));
        EXPECT_EQ(GridNavigatorActions::trainingAddress(), QString::fromUtf8(c.endereco));
        QWidget tela;
        // The button is decided while the grid is set up, so every row needs a grid that has not
        // been loaded yet. Its parent tela owns it and deletes it at the end of the pass.
        auto* outra = new TQEPcxGrid(&tela);
        GridTableView* v = outra->addView(QStringLiteral("tv"));
        v->setDataSource(&source);
        outra->Loaded();
        // Records what would be handed to the desktop, so that no browser is opened and the exact
        // address can be compared.
        testsupport::RecordingShell shell;
        const int treinamento = botao(*v, kTreinamento);
        // An empty expected address means the button was left out, and botao reports a missing
        // button as -1. There is nothing to click, so the row ends here.
        if (*c.endereco == 0) {
            EXPECT_EQ(treinamento, -1);
            continue;
        }
        ASSERT_GE(treinamento, 0);
        // The presenter lives through the whole loop. Without clearing it, messages from earlier
        // rows would spoil the counts below.
        presenter.shown.clear();
        v->clickNavigatorButton(treinamento);
        if (c.abre) {
            EXPECT_THAT(shell.opened, ElementsAre(QUrl(QString::fromUtf8(c.endereco))));
            EXPECT_TRUE(presenter.shown.isEmpty());
            continue;
        }
        // A refusal has two sides, both checked: nothing reached the desktop, and the user got
        // exactly one message.
        EXPECT_TRUE(shell.opened.isEmpty());
        ASSERT_EQ(presenter.shown.size(), 1);
        EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
                  "O endereço do treinamento não foi aberto: somente endereços http ou https "
                  "são aceitos. Verifique EnderecoTreinamento na seção [Grade] do ZOL.ini.");
    }
}

// Follows one selection of three rows through a refusal, a "no" and a "yes". The selection has to
// survive the first two, as the last click deletes the three rows without selecting them again.
TEST_F(GridTest, DeletingSeveralRowsNeedsPermission)
{
    grid->_BotaoSelecionarTodos = true;
    grid->Loaded();
    show();
    int cliquesProprios = 0;
    // ClearAndSelect drops whatever was selected before, and the next two calls add to it. Rows 0,
    // 2 and 3 are taken so that row 1, Bia, is the one left to recognise at the end.
    view->tableView()->selectionModel()->select(
        view->rows().index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->tableView()->selectionModel()->select(
        view->rows().index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->tableView()->selectionModel()->select(
        view->rows().index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(grid->SelectedRecordCount(), 3);
    // The answer is set before the click because the message is answered while the click is still
    // being handled.
    presenter.answer(1);
    view->clickNavigatorButton(int(NavigatorButton::Delete));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "Não é possível excluir mais de uma linha simultâneamente.");
    // Without permission the deletion is refused as a whole; not even the current row goes.
    EXPECT_EQ(ds->recordCount(), 4);

    // With permission the user is asked first, as the record grid asks.
    grid->_PermitirExclusaoMultiplasLinhas = true;
    presenter.answer(2);  // no
    view->clickNavigatorButton(int(NavigatorButton::Delete));
    ASSERT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(presenter.shown[1].dialogo.pTexto, "Excluir registro?");
    EXPECT_EQ(ds->recordCount(), 4);
    presenter.answer(1);  // yes
    view->clickNavigatorButton(int(NavigatorButton::Delete));
    // Three of the four records are gone, so exactly the selected rows were deleted. The name
    // checked next shows that the remaining one is the row left out of the selection.
    EXPECT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    EXPECT_EQ(cliquesProprios, 0);
}

// With no selection made, the Delete button works on the current record. It asks first, and a "no"
// leaves the data as it was.
TEST_F(GridTest, DeletingARecordAsksFirstUnlessTheScreenHandledTheButton)
{
    grid->Loaded();
    show();
    // Moves the dataset to the record to be deleted, so that the check after the "yes" can tell
    // that Caio went and not some other row.
    ds->locate("NOME", "Caio");
    presenter.answer(2);  // no
    view->clickNavigatorButton(int(NavigatorButton::Delete));
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Excluir registro?");
    EXPECT_EQ(ds->recordCount(), 4);
    presenter.answer(1);  // yes
    view->clickNavigatorButton(int(NavigatorButton::Delete));
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_FALSE(ds->locate("NOME", "Caio"));

    // A screen's own handler that takes the click leaves nothing to ask.
    TQEPcxGrid outra;
    GridTableView* v = outra.addView(QStringLiteral("tv"));
    v->setDataSource(&source);
    // Setting done tells the view that the click has been dealt with, so neither the question nor
    // the deletion follows.
    v->onNavigatorClick = [](GridTableView&, int, bool& done) { done = true; };
    outra.Loaded();
    v->clickNavigatorButton(int(NavigatorButton::Delete));
    // The count is still two from the questions above, and the three records remain. This grid
    // works on the same dataset, so a deletion through it would show here.
    EXPECT_EQ(presenter.shown.size(), 2);
    EXPECT_EQ(ds->recordCount(), 3);
}

// The view's own handler is installed before Loaded and must still be called afterwards, though
// the grid adds its own handling to the navigator.
TEST_F(GridTest, TheViewsOwnClickHandlerRunsForOtherButtonsAndThenTheHook)
{
    QList<int> proprios;
    view->onNavigatorClick = [&](GridTableView&, int i, bool& done) {
        proprios << i;
        done = true;  // the standard action is skipped
    };
    grid->Loaded();
    view->clickNavigatorButton(int(NavigatorButton::Next));
    view->clickNavigatorButton(botao(*view, kAgrupar));
    // Two buttons were clicked but one is reported: the grouping button is one of the grid's
    // extras, and its click does not reach this handler.
    EXPECT_THAT(proprios, ElementsAre(int(NavigatorButton::Next)));
    // Next would have moved to record 2. The cursor is still on record 1 because the handler set
    // done.
    EXPECT_EQ(ds->recNo(), 1);
}

// Describes one column per control type and checks the editor, the caption and the text each gets.
// SALDO names no control at all, and its ftCurrency type alone leads to the calculator editor.
TEST_F(GridTest, ColumnEditorsFollowTheDictionaryControlTypes)
{
    gridtest::DictionaryScope dicionario({
        tabela("TPRIMEIRA", {campo("NOME", "Nome do cliente", "Pesquisa", "TCIDADE|x|y")}),
        tabela("TCLIENTE",
               {campo("NOME", "Nome (segunda)"), campo("ATIVO", "Ativo", "CheckBox", "S;N"),
                campo("TIPO", "Tipo", "Lista"),
                campo("SALDO", "Saldo", QString(), QString(), "ftCurrency"),
                campo("NASC", "Nascimento", "Data"), campo("OBS", "Observação", "memo"),
                campo("CODIGO", "Código", "lookupcombobox")}),
    });
    // The scope has put the tables in XTabelasSistema in the order given, so index 1 is TCLIENTE
    // and its fields 0, 1 and 2 are NOME, ATIVO and TIPO. These additions must come before the
    // tables are assigned to the grid and Loaded reads them.
    XTabelasSistema[1].Campos[2].ValoresLista = {{"Física", "F"}, {"Jurídica", "J"}};
    XTabelasSistema[1].Campos[0].SomenteLeitura = true;
    XTabelasSistema[1].Campos[1].hint = "Cliente ativo";
    grid->set_TabelasControleCases(QStringLiteral("TPRIMEIRA,TCLIENTE"));
    grid->Loaded();

    auto coluna = [&](const char* f) { return view->columnByField(QString::fromLatin1(f)); };
    // The first listed table that has the field describes it.
    EXPECT_EQ(coluna("NOME")->Caption, "Nome do cliente");
    EXPECT_EQ(coluna("NOME")->Editor, GridEditorKind::ButtonEdit);
    EXPECT_EQ(coluna("NOME")->ButtonAction, grid->actionPesquisa());
    EXPECT_EQ(coluna("ATIVO")->Editor, GridEditorKind::CheckBox);
    EXPECT_EQ(coluna("ATIVO")->HeaderHint, "Cliente ativo");
    // The property "S;N" gives the stored values for checked and unchecked: S shows as "Sim" and N
    // as "Não".
    EXPECT_EQ(view->cellText(0, coluna("ATIVO")), "Sim");
    EXPECT_EQ(view->cellText(1, coluna("ATIVO")), "Não");
    EXPECT_EQ(coluna("TIPO")->Editor, GridEditorKind::ImageComboBox);
    // The field stores "J", and the cell shows the description paired with it in ValoresLista.
    EXPECT_EQ(view->cellText(1, coluna("TIPO")), "Jurídica");
    EXPECT_EQ(coluna("SALDO")->Editor, GridEditorKind::Calc);
    // The format has a part for positive numbers and one for negative, split at the semicolon. The
    // cells show it with a comma for decimals and a point for thousands: 1234.56 becomes
    // "1.234,56" and -3 becomes "-3,00".
    EXPECT_EQ(coluna("SALDO")->DisplayFormat, ",0.00;-,0.00");
    EXPECT_EQ(view->cellText(2, coluna("SALDO")), "1.234,56");
    EXPECT_EQ(view->cellText(1, coluna("SALDO")), "-3,00");
    EXPECT_EQ(coluna("NASC")->Editor, GridEditorKind::Date);
    // Control types are compared exactly, but for the lookup combo.
    EXPECT_EQ(coluna("OBS")->Editor, GridEditorKind::Text);
    EXPECT_EQ(coluna("CODIGO")->Editor, GridEditorKind::ComboBox);
    EXPECT_EQ(view->model().headerData(view->indexOf(coluna("ATIVO")), Qt::Horizontal).toString(),
              "Ativo");
}

// Opens a search cell twice under different picture lists and compares the button's icon. The
// images are compared pixel by pixel, because two icons made separately cannot be compared as
// objects.
TEST_F(GridTest, ASearchCellsButtonShowsTheLibrarysSearchPicture)
{
    // The returned object is kept in a variable for the length of the test, and so is the second
    // one further down; the installed pictures are tied to it.
    const auto imagens = gridImagesHook().install(defaultGridImages());
    gridtest::DictionaryScope dicionario(
        {tabela("TCLIENTE", {campo("NOME", "Nome", "Pesquisa", "TCIDADE|x|y")})});
    grid->set_TabelasControleCases(QStringLiteral("TCLIENTE"));
    grid->Loaded();
    show();
    // The button is not a child of the line edit but sits beside it, so the search starts from the
    // editor's parent. A null editor gives a null button, which the assertion after the call
    // reports.
    const auto botaoDe = [](QWidget* editor) {
        return editor ? editor->parentWidget()->findChild<QToolButton*>("botaoPesquisa") : nullptr;
    };
    auto* botao = botaoDe(editaCelula(1, "NOME"));
    ASSERT_NE(botao, nullptr);
    const TImagensGrid& lista = gridImages();
    ASSERT_GT(lista.IndicePesquisa, 0);
    EXPECT_EQ(botao->icon().pixmap(16).toImage(),
              lista.Imagens->Icon(lista.IndicePesquisa).pixmap(16).toImage());
    // A button with a picture carries no text as well.
    EXPECT_TRUE(botao->text().isEmpty()) << botao->text().toStdString();
    saveScreenshot(form, "TQEPcxGrid_botaoPesquisa");

    // A search index of 0 is no picture, whatever the list's first one is.
    TImagensGrid semFigura = defaultGridImages();
    // The list of images itself stays in place and just the index changes, so a missing icon can
    // come from the index alone.
    semFigura.IndicePesquisa = 0;
    const auto imagensSemFigura = gridImagesHook().install(semFigura);
    ASSERT_TRUE(gridImages().Imagens && gridImages().IndicePesquisa == 0);
    // Another row is edited, so that the button looked at belongs to an editor opened under the
    // new setting.
    botao = botaoDe(editaCelula(2, "NOME"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->icon().isNull());
}

// Drives the calculator by keyboard from an open cell editor: Alt+Down opens it, Return takes the
// result into the field, and the second opening starts from text that has not been posted.
TEST_F(GridTest, ANumberCellDropsTheCalculatorDownAndTakesItsResult)
{
    gridtest::DictionaryScope dicionario(
        {tabela("TCLIENTE", {campo("SALDO", "Saldo", QString(), QString(), "ftCurrency")})});
    grid->set_TabelasControleCases(QStringLiteral("TCLIENTE"));
    grid->Loaded();
    show();
    QWidget* editor = editaCelula(2, "SALDO");  // Caio, 1.234,56
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
    auto* calculadora =
        dynamic_cast<TCalculadoraPopup*>(editor->findChild<QWidget*>("Calculadora"));
    ASSERT_NE(calculadora, nullptr);
    EXPECT_TRUE(calculadora->isVisible());
    // The display starts from the cell's value without the thousands point, so "1.234,56" in the
    // grid is "1234,56" here.
    EXPECT_EQ(calculadora->findChild<QLabel*>("Visor")->text(), "1234,56");
    QTest::keyClicks(calculadora, "/3");
    QTest::keyClick(calculadora, Qt::Key_Return);
    EXPECT_FALSE(calculadora->isVisible());
    ASSERT_TRUE(ds->locate("NOME", "Caio"));
    // 1234.56 divided by 3 is 411.52, which fits two decimals exactly. The record is located first
    // because the field reads from whichever record is current.
    EXPECT_DOUBLE_EQ(ds->fieldByName("SALDO").asFloat(), 411.52) << "in the field's decimals";

    // What was typed is where the next calculation starts.
    auto* linha = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(linha, nullptr);
    // Selecting everything makes the typed "10" replace the old value; otherwise the digits would
    // be added to it.
    linha->selectAll();
    QTest::keyClicks(linha, "10");
    QTest::keyClick(linha, Qt::Key_Down, Qt::AltModifier);
    // The popup found earlier is looked at again, so the editor reuses it, and its display has
    // been refreshed from the line edit.
    EXPECT_EQ(calculadora->findChild<QLabel*>("Visor")->text(), "10");
    QTest::keyClick(calculadora, Qt::Key_Escape);
}

// Checks the alignment twice, once as the model reports it and once in the pixels drawn, since a
// delegate may draw a check box without regard to the alignment role.
TEST_F(GridTest, CheckBoxCellsAreRightAligned)
{
    gridtest::DictionaryScope dicionario(
        {tabela("TCLIENTE", {campo("ATIVO", "Ativo", "CheckBox", "S;N")})});
    grid->set_TabelasControleCases(QStringLiteral("TCLIENTE"));
    grid->Loaded();
    view->column(view->indexOf(view->columnByField("ATIVO")))->Width = 120;
    // Setting Width on a column changes its description; applyColumns carries it over to the
    // table. At 120 pixels the cell is wide enough to tell its right end from its middle.
    view->applyColumns();
    show();
    const QModelIndex celula = this->celula(1, "ATIVO");  // not the current row
    EXPECT_TRUE(Qt::Alignment(celula.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignRight);

    // The box is drawn at the cell's right end.
    QTableView* grade = view->tableView();
    const QRect area = grade->visualRect(celula);
    const QImage imagem = grade->viewport()->grab().toImage();
    // The background is sampled just inside the left edge at half height, where a box at the right
    // end cannot be. Every pixel of another colour then counts as part of the box.
    const QRgb fundo = imagem.pixel(area.left() + 1, area.center().y());
    // The limits start crossed over, left at the far right and right at the far left. If no pixel
    // differs they stay crossed, and the assertion after the loop says that nothing was drawn.
    int esquerda = area.right(), direita = area.left();
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (imagem.pixel(x, y) != fundo) {
                esquerda = std::min(esquerda, x);
                direita = std::max(direita, x);
            }
    ASSERT_LE(esquerda, direita) << "no box drawn";
    EXPECT_GT(esquerda, area.center().x());
    // Eight pixels of margin are allowed between the box and the cell's right edge.
    EXPECT_GE(direita, area.right() - 8);
}

// Joins two effects of the dictionary on a column: the abbreviated caption, switched on by field
// name, and the read-only mark, which has to reach both the column and the model's flags.
TEST_F(GridTest, ShortCaptionsAccumulateOverAssignmentsAndReadOnlyFieldsTakeNoFocus)
{
    std::vector<TSatrib> campos = {campo("NOME", "Nome"), campo("TIPO", "Tipo de pessoa")};
    campos[0].DisplayAbreviado = "Nm";
    campos[1].DisplayAbreviado = "Tp";
    campos[1].SomenteLeitura = true;
    gridtest::DictionaryScope dicionario({tabela("TCLIENTE", campos)});
    grid->set_TabelasControleCases(QStringLiteral("TCLIENTE"));
    grid->Loaded();
    grid->set_CamposDisplayAbreviado(QStringLiteral("NOME"));
    // The second assignment names just TIPO, yet NOME keeps its short caption. The property itself
    // holds the last value alone, so it does not list every shortened column.
    grid->set_CamposDisplayAbreviado(QStringLiteral("TIPO"));
    EXPECT_EQ(view->columnByField("NOME")->Caption, "Nm");
    EXPECT_EQ(view->columnByField("TIPO")->Caption, "Tp");
    EXPECT_EQ(grid->_CamposDisplayAbreviado(), "TIPO");
    EXPECT_FALSE(view->columnByField("TIPO")->CanFocus);
    EXPECT_TRUE(view->columnByField("TIPO")->ReadOnly);
    EXPECT_FALSE(view->model().flags(celula(0, "TIPO")) & Qt::ItemIsEditable);
    EXPECT_TRUE(view->model().flags(celula(0, "NOME")) & Qt::ItemIsEditable);
}

// Works with columns by field name and then reads values by position in the selection, which is
// not the row number.
TEST_F(GridTest, ColumnsMadeAndRemovedByNameAndValuesOfTheSelection)
{
    grid->_BotaoSelecionarTodos = true;
    grid->Loaded();
    GridColumn* c = grid->CriaCampo(QStringLiteral("NOME"), false);
    ASSERT_NE(c, nullptr);
    // The name of a created column is the grid's name followed by the field's.
    EXPECT_EQ(c->Name, "cxGrid1NOME");
    // Asking again for a field that has a column returns that same column, so no duplicate
    // appears.
    EXPECT_EQ(grid->CriaCampo(QStringLiteral("NOME"), false), c);
    grid->RemoverCampo(QStringLiteral("NOME"));
    // Removing hides the column and does not delete it, which is why c can still be used here.
    EXPECT_FALSE(c->Visible);
    EXPECT_TRUE(view->tableView()->isColumnHidden(view->indexOf(c)));

    view->tableView()->selectionModel()->select(
        view->rows().index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->tableView()->selectionModel()->select(
        view->rows().index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Rows 1 and 3 are selected, so position 0 is row 1, Bia, and position 1 is row 3, whose code
    // is 4. Position 2 lies past the selection and gives an invalid value, as does a field that
    // does not exist.
    EXPECT_EQ(grid->GetValueField(0, QStringLiteral("NOME")).toString(), "Bia");
    EXPECT_EQ(grid->GetValueField(1, QStringLiteral("CODIGO")).toInt(), 4);
    EXPECT_FALSE(grid->GetValueField(2, QStringLiteral("NOME")).isValid());
    EXPECT_FALSE(grid->GetValueField(0, QStringLiteral("SUMIDO")).isValid());
    // A grid without any view answers -1, not 0.
    EXPECT_EQ(TQEPcxGrid().SelectedRecordCount(), -1);
}

// Types a whole record into the new-item row with Enter alone, first in a column that is not the
// last and then in the last one.
TEST_F(GridTest, EnterInTheLastColumnOfTheNewRowPostsAndStartsAnother)
{
    // Hiding the columns from the third on makes NOME the last visible one. Enter has to go by the
    // visible columns, or it would move on to a hidden cell and not post.
    for (int c = 2; c < view->columnCount(); ++c)
        view->column(c)->Visible = false;
    grid->Loaded();
    show();
    ASSERT_TRUE(view->model().newItemRow());

    // Enter in a middle column moves on to the next cell.
    QWidget* editor = editaCelula(view->rowCount() - 1, "CODIGO");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "5");
    QTest::keyClick(editor, Qt::Key_Return);
    // The record is still being inserted: Enter moved the focus to NOME and posted nothing.
    EXPECT_EQ(ds->state(), platform::DataSetState::Insert);
    EXPECT_EQ(view->focusedColumn()->FieldName, "NOME");

    editor = editaCelula(view->rowCount() - 1, "NOME");
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Eva");
    QTest::keyClick(editor, Qt::Key_Return);
    // These checks come straight after the key, while the dataset is still on the posted record.
    // Once the event loop runs, the next insertion begins and the fields would be those of an
    // empty record.
    EXPECT_EQ(ds->recordCount(), 5);
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 5);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Eva");
    // The next record starts once the post is done, in the new-item row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ds->state() == platform::DataSetState::Insert; }));
    // The new-item row holds no record yet, so the focused index is -1, and the focus is back on
    // the first column.
    EXPECT_EQ(view->focusedRecordIndex(), -1);
    EXPECT_EQ(view->focusedColumn()->FieldName, "CODIGO");
}

// Tries the shortcut from an open editor with and without a change. In both cases the dataset ends
// up inserting, and what differs is whether something was posted on the way.
TEST_F(GridTest, CtrlSPostsWhatIsEditedAndStartsANewRecord)
{
    grid->Loaded();
    show();
    QWidget* editor = editaCelula(0, "NOME");
    ASSERT_NE(editor, nullptr);
    // Nothing typed: the dataset is browsing, nothing is posted, a new record starts.
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ds->state() == platform::DataSetState::Insert; }));
    // No change was recorded, so the untouched row was not posted merely because its editor was
    // open.
    EXPECT_EQ(ds->changeCount(), 0);
    // Leaves the empty record just started, so that the next edit begins with the dataset
    // browsing.
    ds->cancel();

    editor = editaCelula(1, "NOME");
    ASSERT_NE(editor, nullptr);
    qobject_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, "Beatriz");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ds->state() == platform::DataSetState::Insert; }));
    ds->cancel();
    EXPECT_TRUE(ds->locate("NOME", "Beatriz"));
    // The new name is on the record with code 2, so the existing row was changed and no record was
    // added for it.
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 2);
}

// Duplicates Caio's record by shortcut and reads the copy before it is posted. The two counters
// show that each event runs once for a copy.
TEST_F(GridTest, DuplicateCopiesTheRecordButItsKeyAndTheIgnoredFields)
{
    grid->_FuncaoDuplicarRegistro = true;
    // The blanks and the lower case are deliberate: the name still has to match the field SALDO.
    grid->set_CamposIgnoradosAoDuplicar(QStringLiteral(" saldo "));
    int antes = 0, depois = 0;
    grid->OnAntesDuplicacao = [&](TQEPcxGrid&) { ++antes; };
    grid->OnDepoisDuplicacao = [&](TQEPcxGrid&) { ++depois; };
    grid->Loaded();
    show();
    QWidget* editor = editaCelula(2, "NOME");
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_D, Qt::ControlModifier);
    // No waiting is needed here, as the copy is made while the key press is handled.
    ASSERT_EQ(ds->state(), platform::DataSetState::Insert);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Caio");
    EXPECT_EQ(ds->fieldByName("ATIVO").asString(), "S");
    // The key stays null so that the copy does not repeat the original's code. SALDO is null for
    // another reason: it is on the ignored list.
    EXPECT_TRUE(ds->fieldByName("CODIGO").isNull());
    EXPECT_TRUE(ds->fieldByName("SALDO").isNull());
    EXPECT_EQ(antes, 1);
    EXPECT_EQ(depois, 1);
    ds->cancel();

    // The navigator button does the same; a view that cannot edit does nothing.
    grid->set_NavegadorBotoes(nbNavegacao);
    view->clickNavigatorButton(botao(*view, kDuplicar));
    EXPECT_EQ(ds->state(), platform::DataSetState::Browse);
    // The button is still there in navigation mode, but its click stops before OnAntesDuplicacao,
    // so the count stays at one.
    EXPECT_EQ(antes, 1);
}

// A comma anywhere makes commas the separator, and semicolons are then ordinary text: " A,B;C "
// gives "A" and "B;C". An empty value gives an empty list, not a list with one empty name, and the
// property returns the text trimmed but not split.
TEST(GridDuplicateFields, SplitAtCommasWhenThereAreAnyElseAtSemicolons)
{
    struct Caso {
        QString valor;
        QStringList esperado;
    };
    const Caso casos[] = {
        {"A;B", {"A", "B"}},
        {" A,B;C ", {"A", "B;C"}},
        {"", {}},
    };
    TQEPcxGrid grid;
    for (const Caso& c : casos) {
        grid.set_CamposIgnoradosAoDuplicar(c.valor);
        EXPECT_EQ(grid.camposIgnoradosAoDuplicar(), c.esperado) << c.valor.toStdString();
        EXPECT_EQ(grid._CamposIgnoradosAoDuplicar(), c.valor.trimmed());
    }
}

// The grid itself is moved into the window and back, not copied, so the test checks that it
// returns to the same place and stretch in the form's layout.
TEST_F(GridTest, FullScreenShowsTheGridInItsOwnWindowAndGivesItBack)
{
    grid->Loaded();
    show();
    auto* layout = static_cast<QVBoxLayout*>(form.layout());
    ASSERT_EQ(layout->indexOf(grid), 1);
    const int b = botao(*view, kTelaCheia);
    bool visto = false;
    // The click below does not return while the full-screen window is open. The timer is therefore
    // started first and fires inside the window's own event loop, where it can look at the window
    // and close it.
    QTimer::singleShot(0, [&] {
        QDialog* janela = grid->telaCheia();
        ASSERT_NE(janela, nullptr);
        // The conditions are gathered in one flag that starts as false, so the test also fails if
        // the timer never gets to run. The full-screen button has to be disabled meanwhile, as the
        // grid is already in that window.
        visto = grid->parentWidget() == janela && janela->isVisible() &&
                !view->navigatorToolButton(b)->isEnabled() && janela->minimumHeight() > 0 &&
                janela->windowState().testFlag(Qt::WindowMaximized);
        saveScreenshot(*janela, "TQEPcxGrid_telaCheia");
        // Closing the window ends its event loop and lets the click return.
        janela->reject();
    });
    view->clickNavigatorButton(b);
    EXPECT_TRUE(visto);
    EXPECT_EQ(grid->parentWidget(), &form);
    EXPECT_EQ(layout->indexOf(grid), 1);
    // The stretch is checked apart from the position, because a widget put back in a box layout by
    // index alone gets a stretch of 0 and would no longer fill the form.
    EXPECT_EQ(layout->stretch(1), 1);
    EXPECT_TRUE(view->navigatorToolButton(b)->isEnabled());
    EXPECT_EQ(grid->telaCheia(), nullptr);
}

// The screen's handler decides for each cell as its editor opens, through the reference it is
// given. The dictionary does not mark NOME as read-only here, so the result comes from the handler
// alone.
TEST_F(GridTest, CellEditorsAskTheScreenWhetherTheyAreReadOnly)
{
    gridtest::DictionaryScope dicionario(
        {tabela("TCLIENTE", {campo("NOME", "Nome", "Pesquisa", "TX|A=B|P")})});
    grid->set_TabelasControleCases(QStringLiteral("TCLIENTE"));
    QStringList entradas;
    grid->OnColEnter = [&](GridTableView&, GridColumn&, QWidget*, const QString& nome,
                           bool& somenteLeitura) {
        entradas << nome;
        somenteLeitura = nome == "NOME";
    };
    grid->Loaded();
    show();
    QWidget* editor = editaCelula(0, "NOME");
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(editor)->isReadOnly());
    // A read-only search cell must not be filled through its button either, so the search action
    // is disabled with it.
    EXPECT_FALSE(grid->actionPesquisa()->isEnabled());
    editor = editaCelula(0, "CODIGO");
    EXPECT_FALSE(qobject_cast<QLineEdit*>(editor)->isReadOnly());
    // The handler ran once per editor opened, in the order of opening.
    EXPECT_THAT(entradas, ElementsAre("NOME", "CODIGO"));
    saveScreenshot(form, "TQEPcxGrid");
}

// A search column naming a screen kind asks the program for that screen's component, on
// the library's connection and company table; without them it says which is missing.
TEST(GridSearchColumns, TheScreenKindPicksTheSearchComponentAndMissingGlobalsAreSaid)
{
    // The property has four parts split by bars: the table searched, the pairs of own field and
    // searched field, the name of the search, and the kind of screen. It is the last part,
    // tpProduto, that leads to a request for a component.
    gridtest::DictionaryScope dicionario(
        {tabela("TPEDIDO", {campo("PRODUTO", "Produto", "Pesquisa",
                                  "TPRODUTO|PRODUTO=CODIGO|PESQ_PRODUTO|tpProduto")})});
    // The object is not passed to any call below. Deriving from TCamadaJanelasPesquisa and being
    // alive is enough for the library to ask it. It notes each request and returns null, which is
    // how a program says it does not have that screen.
    struct Telas : TCamadaJanelasPesquisa {
        std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, TConnection* conexao,
                                                  TTB* empresa) override
        {
            pedidos.push_back({tipoTela, conexao, empresa});
            return nullptr;
        }
        struct Pedido {
            int tipo;
            TConnection* conexao;
            TTB* empresa;
        };
        std::vector<Pedido> pedidos;
    } telas;
    TTB pedido;
    pedido.setTableName(QStringLiteral("TPEDIDO"));
    TConnection conexao;
    TTB empresa;
    // Turns the outcome into text: the message of the exception, or "nada" if none was thrown, so
    // a missing exception shows up as a plain difference.
    auto mensagem = [&] {
        try {
            ExecutaPesquisaDoCampo(pedido, QStringLiteral("PRODUTO"), QString(), {});
        } catch (const Exception& e) {
            return e.message();
        }
        return QStringLiteral("nada");
    };
    // One global is missing at a time, so each message can be put down to its own cause.
    XConexao = nullptr;
    XTBEmpresa = &empresa;
    EXPECT_EQ(mensagem(), "Connection não atribuido em funcoes");
    XConexao = &conexao;
    XTBEmpresa = nullptr;
    EXPECT_EQ(mensagem(), "XTBEmpresa não atribuido em funcoes");
    // Both checks come before the program is asked for a component, so it never gets a null
    // connection or company table.
    EXPECT_TRUE(telas.pedidos.empty());

    XTBEmpresa = &empresa;
    EXPECT_EQ(mensagem(), "A pesquisa \"tpProduto\" não está disponível neste programa.");
    // A single request was made, by the one call that had both globals, and it carries those same
    // two objects.
    ASSERT_EQ(telas.pedidos.size(), 1u);
    EXPECT_EQ(telas.pedidos[0].tipo, int(tpProduto));
    EXPECT_EQ(telas.pedidos[0].conexao, &conexao);
    EXPECT_EQ(telas.pedidos[0].empresa, &empresa);
    // A field without a search, or outside the dictionary, runs none.
    EXPECT_FALSE(ExecutaPesquisaDoCampo(pedido, QStringLiteral("OUTRO"), QString(), {}));
}

// While the grid waits for its data (or a reload holds it), it shows what it showed
// darkened under "Por favor aguarde..."; a skin named in XSkin dresses it.
TEST_F(GridTest, SeveralTopViewsAreTabsTheUserSwitchesBetweenAndLevelsAreNone)
{
    auto* resumo = grid->addView(QStringLiteral("Resumo"));
    resumo->setDataSource(&source);
    resumo->addColumn(QStringLiteral("NOME"));
    // Giving a parent view makes this a detail level and not a view of its own beside the others.
    auto* detalhe = grid->addView(QStringLiteral("Detalhe"), view);
    detalhe->setDataSource(&source);
    detalhe->addColumn(QStringLiteral("CODIGO"));
    grid->Loaded();
    show();
    auto* visoes = grid->findChild<QTabWidget*>(QStringLiteral("visoes"));
    ASSERT_NE(visoes, nullptr);
    QTabBar* abas = visoes->tabBar();
    EXPECT_TRUE(abas->isVisible());
    ASSERT_EQ(abas->count(), 2);  // the detail level opens inside its master's rows
    EXPECT_EQ(abas->tabText(1), "Resumo");
    // The first view added is the one showing at the start, without any call to choose it.
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(resumo->isVisible());

    QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(1).center());
    EXPECT_TRUE(resumo->isVisible());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(grid->activeView(), resumo);
    saveScreenshot(form, "TQEPcxGrid_visoes");
    // Switching from code has to move the tab too, so that the bar and the active view agree.
    grid->setActiveView(view);
    EXPECT_EQ(abas->currentIndex(), 0);
}

// The added view is a level under the first, so there is still one top view. The tab bar exists in
// that case as well and is merely hidden.
TEST_F(GridTest, OneTopViewShowsNoTabs)
{
    grid->addView(QStringLiteral("Detalhe"), view)->setDataSource(&source);
    grid->Loaded();
    show();
    const auto* abas = grid->findChild<QTabBar*>();
    ASSERT_NE(abas, nullptr);
    EXPECT_FALSE(abas->isVisible());
}

// Sends the tip event by hand to several cells and reads what appears. A tip is due just where the
// text is cut off, which depends on both the text and the column's width.
TEST_F(GridTest, ACellTooSmallForItsTextShowsItWholeAsATip)
{
    const QString longo = QStringLiteral("Maria Aparecida dos Santos Oliveira");
    ds->first();
    ds->edit();
    ds->fieldByName("NOME").setAsString(longo);
    ds->post();
    grid->Loaded();
    view->columnByField("NOME")->Width = 90;
    view->applyColumns();
    show();
    // The tip the user gets resting the mouse on a cell.
    const auto dica = [this](int linha, const QString& campo) {
        // A tip from the previous call could still be showing and would be read as this one's. It
        // is hidden first, and as hiding may take a moment, the test waits for it.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
        QWidget* area = view->tableView()->viewport();
        const QPoint meio = view->tableView()->visualRect(celula(linha, campo)).center();
        // The event goes to the viewport, since the cells are drawn there and visualRect gives
        // positions in its coordinates. sendEvent returns once the event is handled, so the tip
        // can be read at once.
        QHelpEvent evento(QEvent::ToolTip, meio, area->mapToGlobal(meio));
        QApplication::sendEvent(area, &evento);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(dica(0, "NOME"), longo);  // wrapped to the cell's lines, still cut
    EXPECT_EQ(dica(1, "NOME"), "");     // "Bia" fits
    EXPECT_EQ(dica(0, "CODIGO"), "");

    // The option is consulted when a tip is asked for: the same cell that gave one above now gives
    // none, with no need to apply the columns again.
    view->options().cellHints = false;
    EXPECT_EQ(dica(0, "NOME"), "");
}

// Names a skin registered for the test in XSkin, then loads the grid over a closed dataset to look
// at it while it is still waiting.
TEST_F(GridTest, TheLockedStateDarkensTheGridAndTheLibrarysSkinDressesIt)
{
    platform::Skin noite{"GradeNoite", "Testes", QPalette(QColor(40, 44, 52)), QString()};
    const auto registered = platform::skinRegistry().add(noite.Name, noite);
    XSkin = "GradeNoite";
    // Closing the dataset before Loaded keeps the set-up pending; with open data it would end
    // within the call and the panel could not be seen.
    ds->close();
    show();
    grid->Loaded();
    EXPECT_EQ(grid->LookAndFeel.SkinName, "GradeNoite");
    EXPECT_FALSE(grid->LookAndFeel.NativeStyle);
    EXPECT_EQ(grid->palette().color(QPalette::Window), noite.Palette.color(QPalette::Window));
    ASSERT_TRUE(grid->isUpdating());
    ASSERT_TRUE(grid->painelAguarde()->isVisible());
    // The waiting panel covers the grid's full area, so no part of it is left undarkened.
    EXPECT_EQ(grid->painelAguarde()->geometry(), grid->rect());
    saveScreenshot(form, "GridLocked");
    // The wait ends with the set-up.
    ds->open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->setUpDone(); }));
    EXPECT_FALSE(grid->painelAguarde()->isVisible());
}

// Set up for a search, the search table lists the fields the search copies back, holds the
// screen's component as its search and runs through it; a field that names no search adds
// nothing.
TEST(GridSearchColumns, TheFieldsASearchCopiesBackGoIntoItsTablesFields)
{
    datatest::Installation instalacao;  // an alias file for the library's connection
    platform::IniFile(instalacao.aliasFile())
        .WriteString(QStringLiteral("ERP"), QStringLiteral("TipoBanco"),
                     TipoBancoToStr(tbInterbase));
    TConnection conexao;
    conexao.set_CarregarTabelasSistema(false);
    conexao.set_Alias(QStringLiteral("ERP"));
    TTB empresa;
    const testsupport::FrameworkGlobals globais;
    XConexao = &conexao;
    XTBEmpresa = &empresa;
    // PRODUTO copies two fields back, one pair each side of the semicolon. CLIENTE leaves the
    // third part empty, which makes it the field that names no search.
    gridtest::DictionaryScope dicionario(
        {tabela("TPEDIDO",
                {campo("PRODUTO", "Produto", "Pesquisa",
                       "TPRODUTO|PRODUTO=CODIGO;DESCRICAO=NOME|PESQ_PRODUTO|tpProduto"),
                 campo("CLIENTE", "Cliente", "Pesquisa", "TFORNECE|CLIENTE=CODIGO||tpFornecedor"),
                 campo("DESCRICAO", "Descrição")})});
    // A search component that notes the names it is given and returns an empty key, as when the
    // user closes the search without choosing. That is why executa answers false further down.
    struct Componente : QObject, TPesquisaComponente {
        void setNomePesquisa(const QString& nome) override { pesquisas << nome; }
        void set_Connection(TConnection*) override {}
        TChavePesquisa ExecutaChave() override { return {}; }  // nothing chosen
        int TipoTelaPesquisa() const override { return tpProduto; }
        QStringList pesquisas;
    };
    struct Telas : TCamadaJanelasPesquisa {
        std::unique_ptr<QObject> criaPesquisaTela(int, TConnection*, TTB*) override
        {
            auto componente = std::make_unique<Componente>();
            // The caller becomes the owner of the component, and this pointer merely observes it.
            // It is valid as long as the search holding the component lives, so the checks on it
            // stay inside the blocks below.
            ultimo = componente.get();
            return componente;
        }
        Componente* ultimo = nullptr;
    } telas;
    TTB pedido;
    pedido.setTableName(QStringLiteral("TPEDIDO"));
    pedido.fieldDefs().add(QStringLiteral("PRODUTO"), platform::FieldType::Integer);
    pedido.fieldDefs().add(QStringLiteral("DESCRICAO"), platform::FieldType::String, 40);

    {
        PesquisaDoCampo produto(pedido, QStringLiteral("PRODUTO"), QString());
        ASSERT_TRUE(produto.definida());
        EXPECT_EQ(produto.tabela().TableName(), "TPRODUTO");
        EXPECT_FALSE(produto.tabela()._TabelaVaziaPrimeiraExecucao);  // the search reads it
        // These are the right-hand sides of the pairs PRODUTO=CODIGO and DESCRICAO=NOME, the
        // fields to be read from the searched table, in the order written.
        EXPECT_THAT(produto.tabela().Campos(), ElementsAre("CODIGO", "NOME"));
        EXPECT_EQ(produto.tabela()._Pesquisa(), telas.ultimo);
        EXPECT_FALSE(produto.executa({}));
        ASSERT_TRUE(telas.ultimo);
        // The third part of the property reached the component, once.
        EXPECT_THAT(telas.ultimo->pesquisas, ElementsAre("PESQ_PRODUTO"));
    }
    {
        PesquisaDoCampo cliente(pedido, QStringLiteral("CLIENTE"), QString());
        ASSERT_TRUE(cliente.definida());
        // CLIENTE has a pair, CLIENTE=CODIGO, but no search name, and its field list stays empty.
        // The search is defined all the same and can be run.
        EXPECT_TRUE(cliente.tabela().Campos().isEmpty());
        EXPECT_FALSE(cliente.executa({}));
        EXPECT_TRUE(telas.ultimo->pesquisas.isEmpty());
    }
    // OUTRO is not in the dictionary. The object can still be made for it, and definida is how a
    // caller learns that there is nothing to run.
    EXPECT_FALSE(PesquisaDoCampo(pedido, QStringLiteral("OUTRO"), QString()).definida());
}
