// Saved views of the grid in the settings table, the views menu, the view manager and the
// last view kept on closing, on each engine.

#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/GridPrinting.h"
#include "framework/ui/grid/TFMGerenciarVisoes.h"
#include "framework/ui/routines/Screens.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/framework/ui/GridFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;
using testing::ElementsAre;

namespace {

// Fixture for tests on saved grid views, run on a real table engine with TINI emptied first.
// abre() builds a screen and fecha() destroys it, and that destruction is what makes a grid store
// its last view. Because abre() gives each screen the same names, a layout written by one screen
// is found by the next. Tests check both sides: the state of the view and, through linhas(), the
// rows left in TINI.
class GridViews : public TableTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because the DELETE below already runs against the table
        // engine. Company 1 and user 7 are set before a grid exists, since both codes go into the
        // section name held in secao.
        TableTest::SetUp();
        execute("DELETE FROM TINI");
        XConexao = &conexao();
        XCodEmpresa = 1;
        XCodUsuario = 7;
        XSessaoSemEmpresa = false;
    }
    void TearDown() override
    {
        // The screens go while the connection still works: destroying a grid can write its last
        // view to TINI.
        telas.clear();
        TableTest::TearDown();
    }

    // A screen with the customers' grid, set up; the grid keeps the same names every time.
    struct Tela {
        // Member order matters. Members are destroyed in reverse, so form, with the grid as its
        // child, goes before source and ds, and the grid still has its data while it closes. The
        // two raw pointers own nothing.
        std::unique_ptr<platform::DataSet> ds =
            gridtest::clientes({"1|Ana|S|F|10", "2|Bia|N|J|20"});
        platform::DataSource source{ds.get()};
        QWidget form;
        TQEPcxGrid* grid = nullptr;
        GridTableView* view = nullptr;
    };
    // Builds and opens a screen the way a form would. The returned reference stays valid until
    // fecha(), even if further screens are opened, because the vector holds pointers and growing
    // it does not move a Tela.
    Tela& abre()
    {
        auto t = std::make_unique<Tela>();
        t->form.setObjectName("FMClientes");
        t->grid = new TQEPcxGrid(&t->form);
        t->grid->setObjectName("cxGrid1");
        // With this set, the section is named after it alone, without the view's name, which gives
        // "LG_TFMClientes_1;7" for company 1 and user 7.
        t->grid->_NomeFormINI = "TFMClientes";
        t->view = t->grid->addView("cxGrid1DBTableView1");
        t->view->setDataSource(&t->source);
        for (const char* campo : {"CODIGO", "NOME", "SALDO"})
            t->view->addColumn(QString::fromLatin1(campo));
        // Called last, once names, data source and columns are in place, because opening can
        // already apply a stored default or last view to those columns.
        t->grid->Loaded();
        telas.push_back(std::move(t));
        return *telas.back();
    }
    // Closes the open screens, which may store their last views. References obtained from abre()
    // dangle after this.
    void fecha() { telas.clear(); }

    int linhas(const QString& condicao) { return count("TINI", condicao); }

    QStringList itens(QMenu* menu)
    {
        QStringList textos;
        for (QAction* a : menu->actions())
            textos << (a->isSeparator() ? QString("-") : a->text());
        return textos;
    }
    // Finds the submenu by its object name, not its caption. Gives null when the view's menu has
    // none, so call it after VisaoCriaMenuPopup. Tests look it up again after a save instead of
    // keeping the pointer.
    QMenu* submenuVisoes(Tela& t)
    {
        for (QAction* a : t.grid->popupMenuOf(t.view)->actions())
            if (a->objectName() == "VISOES_")
                return a->menu();
        return nullptr;
    }
    // Compares the raw action text, so a caption with an escaped ampersand must be passed as "&&".
    // Gives the first match, or null.
    QAction* item(QMenu* menu, const QString& texto)
    {
        for (QAction* a : menu->actions())
            if (a->text() == texto)
                return a;
        return nullptr;
    }

    // Made of "LG_", the grid's _NomeFormINI, "_", the company, ";" and the user. The default view
    // sits in the same section name with "PESQPADRAO" added.
    const QString secao = "LG_TFMClientes_1;7";
    std::vector<std::unique_ptr<Tela>> telas;
};

}  // namespace

TEST_P(GridViews, ASavedViewComesBackWithItsColumns)
{
    Tela& t = abre();
    EXPECT_EQ(t.grid->NomeSessaoVisao(t.view), secao);
    // Three different kinds of change: visibility, width and position. Moving SALDO to index 0
    // makes the display order SALDO, CODIGO, NOME.
    t.view->columnByField("NOME")->Visible = false;
    t.view->columnByField("SALDO")->Width = 230;
    t.view->moveColumn(t.view->columnByField("SALDO"), 0);
    t.grid->VisaoViewSalvar(t.view, "Compacta");
    EXPECT_EQ(linhas("SESSAO = '" + secao + "' and CHAVE = 'Compacta'"), 1);

    QStringList eventos;
    // The handler before loading gets the name as the caller passed it, and the one after loading
    // gets the name as resolved. That is why the list below ends with "antes &Compacta" and then
    // "depois Compacta".
    t.grid->OnAntesCarregarVisao = [&](TQEPcxGrid&, const QString& n) { eventos << "antes " + n; };
    t.grid->OnDepoisCarregarVisao = [&](TQEPcxGrid&, const QString& n) {
        eventos << "depois " + n;
    };
    // Going back to the system's layout also passes through both handlers, under the name PADRAO.
    // It also undoes the changes, so what is seen after the next load must come from the stored
    // row.
    t.grid->carregaPadraoDoSistema(t.view);
    EXPECT_TRUE(t.view->columnByField("NOME")->Visible);
    EXPECT_EQ(t.view->columnsInDisplayOrder().front()->FieldName, "CODIGO");

    // The "&" stands for a menu accelerator mark: no row has that exact name, so the load must
    // fall back to "Compacta".
    t.grid->VisaoViewCarregar(t.view, "&Compacta");
    EXPECT_FALSE(t.view->columnByField("NOME")->Visible);
    EXPECT_EQ(t.view->columnByField("SALDO")->Width, 230);
    EXPECT_EQ(t.view->columnsInDisplayOrder().front()->FieldName, "SALDO");
    EXPECT_THAT(eventos,
                ElementsAre("antes PADRAO", "depois PADRAO", "antes &Compacta", "depois Compacta"));

    // A name without a row loads nothing and raises nothing.
    t.grid->VisaoViewCarregar(t.view, "Sumida");
    // NOME is still hidden from the earlier load, so a missing name has not reset the view either.
    EXPECT_FALSE(t.view->columnByField("NOME")->Visible);
}

TEST_P(GridViews, ASavedViewKeepsGroupingCollapsedGroupsSummariesAndFormats)
{
    Tela& t = abre();
    t.view->groupBy(t.view->columnByField("NOME"));
    // Row 0 is Ana's group row only because grouping came first. With it collapsed, the rows are 0
    // for Ana's group, 1 for Bia's group and 2 for Bia's record, and the checks on the second
    // screen use these indexes.
    t.view->setRowExpanded(0, false);  // Ana
    t.view->footerSummaries = {{"SALDO", "SUM"}};
    GridFormatRule r;
    r.FieldName = "SALDO";
    // Greater than 15 separates the two records: Bia's 20 is painted and Ana's 10 is not.
    r.condition = GridFormatRule::Condition::Greater;
    r.Value1 = "15";
    r.Background = QColor(Qt::yellow);
    t.view->formatRules = {r};
    t.grid->VisaoViewSalvar(t.view, "Agrupada");
    fecha();
    // Closing has just stored the grouped layout as the last view. Without this delete the next
    // screen would open already grouped, and loading "Agrupada" would prove nothing.
    execute("DELETE FROM TINI WHERE CHAVE = 'LG_ULTIMA_VISAO'");

    // Another screen, the same user: the view as it was left.
    Tela& outra = abre();
    EXPECT_FALSE(outra.view->isGrouped());
    outra.grid->VisaoViewCarregar(outra.view, "Agrupada");
    ASSERT_TRUE(outra.view->isGrouped());
    EXPECT_EQ(outra.view->groupedColumns().front()->FieldName, "NOME");
    EXPECT_FALSE(outra.view->isRowExpanded(0));
    EXPECT_TRUE(outra.view->isRowExpanded(1));
    EXPECT_EQ(outra.view->groupRowText(1), "NOME: Bia (Contagem: 1)");
    // 10 plus 20: the total still counts Ana's record although her group is collapsed.
    EXPECT_EQ(outra.view->footerText(outra.view->columnByField("SALDO")), "Soma: 30,00");
    ASSERT_EQ(outra.view->formatRules.size(), 1u);
    // Row 2 is Bia's record, which sits there only if Ana's group came back collapsed.
    EXPECT_EQ(outra.view->cellFormat(2, outra.view->columnByField("SALDO")).background,
              QColor(Qt::yellow));
}

TEST_P(GridViews, ASavedViewKeepsWhatTheUserSetFromTheHeaderAndTheFooter)
{
    Tela& t = abre();
    GridTableView& v = *t.view;
    v.columnByField("CODIGO")->Visible = false;  // from the list of columns
    v.applyColumns();
    v.setFooterSummaryOf(v.columnByField("SALDO"), SummaryKind::Max);
    GridTableView::ColumnFilter filtro;
    // A value list and an operator on the same column, to show that both parts of a filter are
    // stored. Together they leave one record, Bia's.
    filtro.Values = {"Bia"};
    filtro.Operator = GridFilterOperator::NotBlank;
    v.setFilterOf(v.columnByField("NOME"), filtro);
    ASSERT_EQ(v.recordCount(), 1);
    t.grid->VisaoViewSalvar(t.view, "Minha");
    // A find panel in manual mode goes in as always shown.
    ASSERT_EQ(v.findPanelDisplayMode(), FindPanelDisplayMode::Manual);
    EXPECT_EQ(count("TINI", "CHAVE = 'Minha'"), 1);
    fecha();
    // Otherwise the last view would open the next screen already filtered, and the count of 2
    // expected before loading would fail.
    execute("DELETE FROM TINI WHERE CHAVE = 'LG_ULTIMA_VISAO'");

    Tela& outra = abre();
    GridTableView& o = *outra.view;
    ASSERT_EQ(o.recordCount(), 2);
    outra.grid->VisaoViewCarregar(outra.view, "Minha");
    EXPECT_FALSE(o.columnByField("CODIGO")->Visible);
    EXPECT_TRUE(o.footerShown());
    // The highest SALDO is Bia's 20, the one record that the restored filter lets through.
    EXPECT_EQ(o.footerText(o.columnByField("SALDO")), "Máximo: 20,00");
    ASSERT_EQ(o.filters().size(), 1u);
    EXPECT_EQ(o.filters()[0].Values, QStringList{"Bia"});
    EXPECT_EQ(o.filters()[0].Operator, GridFilterOperator::NotBlank);
    EXPECT_EQ(o.recordCount(), 1);
    // Polled with the event loop running, because the new mode need not be in effect when
    // VisaoViewCarregar returns.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return o.findPanelDisplayMode() == FindPanelDisplayMode::Always; }));
}

TEST_P(GridViews, ADetailLevelKeepsALayoutOfItsOwn)
{
    // Under the form's class name, and under a form name of the screen's own.
    for (const QString& nomeForm : {QString(), QString("TFMClientes")}) {
        SCOPED_TRACE(nomeForm.toStdString());
        execute("DELETE FROM TINI");
        // Builds the screen here instead of through abre(), since it needs a second level and, in
        // the first pass, an empty _NomeFormINI. In that pass the section falls back to the form's
        // class name.
        const auto abreComNivel = [this, nomeForm]() -> Tela& {
            auto t = std::make_unique<Tela>();
            t->grid = new TQEPcxGrid(&t->form);
            t->grid->setObjectName("cxGrid1");
            t->grid->_NomeFormINI = nomeForm;
            t->view = t->grid->addView("cxGrid1DBTableView1");
            t->view->setDataSource(&t->source);
            for (const char* campo : {"CODIGO", "NOME", "SALDO"})
                t->view->addColumn(QString::fromLatin1(campo));
            // Passing t->view makes this a detail level below it. It is added second, so view(1)
            // returns it later. Its NOME column has the same field as one of the master's, so
            // mixed-up layouts would show.
            GridTableView* nivel = t->grid->addView("cxGrid1Itens", t->view);
            nivel->setDataSource(&t->source);
            nivel->addColumn("NOME");
            t->grid->Loaded();
            telas.push_back(std::move(t));
            return *telas.back();
        };
        Tela& t = abreComNivel();
        GridTableView* nivel = t.grid->view(1);
        // The setting alone would give both levels one section, so a detail level has to carry its
        // own view name even when _NomeFormINI is set.
        EXPECT_NE(t.grid->NomeSessaoVisao(t.view), t.grid->NomeSessaoVisao(nivel));
        EXPECT_TRUE(t.grid->NomeSessaoVisao(nivel).contains("cxGrid1Itens"));
        t.view->columnByField("SALDO")->Visible = false;
        nivel->columnByField("NOME")->Width = 333;
        fecha();
        // One last-view row for each level, as both were changed before closing.
        EXPECT_EQ(linhas("CHAVE = 'LG_ULTIMA_VISAO'"), 2);

        Tela& outra = abreComNivel();
        nivel = outra.grid->view(1);
        EXPECT_FALSE(outra.view->columnByField("SALDO")->Visible);
        EXPECT_EQ(nivel->columnByField("NOME")->Width, 333);
        EXPECT_EQ(nivel->columnCount(), 1);  // the master's columns stay the master's
        // The detail's 333 has not reached the master's column for the same field.
        EXPECT_EQ(outra.view->columnByField("NOME")->Width, 100);
        // Closed before the next pass empties TINI. A screen left open could store its rows later
        // and upset that pass's count of 2.
        fecha();
    }
}

TEST_P(GridViews, OneDefaultAtMostAndSavingOverItMakesItOrdinary)
{
    Tela& t = abre();
    t.grid->VisaoViewSalvar(t.view, "A");
    t.grid->VisaoViewSalvar(t.view, "B");
    EXPECT_FALSE(t.grid->VisaoViewExitePadrao(t.view));
    t.grid->VisaoViewDefinirPadrao(t.view, "A");
    // Making B the default must take A out of the default section, which holds one row at most. A
    // itself survives as an ordinary view, as its deletion further down shows.
    t.grid->VisaoViewDefinirPadrao(t.view, "B");
    EXPECT_TRUE(t.grid->VisaoViewExitePadrao(t.view));
    EXPECT_EQ(linhas("SESSAO = '" + secao + "PESQPADRAO'"), 1);
    EXPECT_EQ(linhas("SESSAO = '" + secao + "PESQPADRAO' and CHAVE = 'B'"), 1);

    // Saving over the default leaves a single row named B, and it is no longer in the default
    // section.
    t.grid->VisaoViewSalvar(t.view, "B");
    EXPECT_FALSE(t.grid->VisaoViewExitePadrao(t.view));
    EXPECT_EQ(linhas("CHAVE = 'B'"), 1);

    // The answer is queued before the call because the error message is shown, and answered,
    // inside it.
    presenter.answer(1);
    t.grid->VisaoViewDefinirPadrao(t.view, "Inexistente");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "erro ao definir padrao");
    EXPECT_FALSE(t.grid->VisaoViewExitePadrao(t.view));

    EXPECT_TRUE(t.grid->VisaoViewExcluir(t.view, "A"));
    // The result tells whether there was a view to delete, so the second call gives false.
    EXPECT_FALSE(t.grid->VisaoViewExcluir(t.view, "A"));
    QStringList nomes;
    t.grid->VisaoViewListar(t.view, &nomes, false);
    EXPECT_THAT(nomes, ElementsAre("B"));
}

TEST_P(GridViews, UsersKeepTheirOwnViews)
{
    Tela& t5 = abre();
    // The user changes after the grid was opened. With _NomeFormINI set, the section is worked out
    // anew on each call, so one grid can serve several users here.
    XCodUsuario = 5;
    t5.grid->_NomeFormINI = "TFMClientes";
    EXPECT_EQ(t5.grid->NomeSessaoVisao(t5.view), "LG_TFMClientes_1;5");
    t5.grid->VisaoViewSalvar(t5.view, "Cinco");
    // 5 and 55 are chosen because the section for user 5 is a prefix of the one for 55. A search
    // by prefix would mix their views.
    XCodUsuario = 55;
    EXPECT_EQ(t5.grid->NomeSessaoVisao(t5.view), "LG_TFMClientes_1;55");
    t5.grid->VisaoViewSalvar(t5.view, "CinquentaECinco");
    QStringList nomes;
    t5.grid->VisaoViewListar(t5.view, &nomes, false);
    EXPECT_THAT(nomes, ElementsAre("CinquentaECinco"));
    // Leaving the company out drops "1;" from the name, so "LG_TFMClientes_1;55" becomes
    // "LG_TFMClientes_55".
    XSessaoSemEmpresa = true;
    EXPECT_EQ(t5.grid->NomeSessaoVisao(t5.view), "LG_TFMClientes_55");
}

TEST_P(GridViews, ClosingKeepsTheLastLayoutOnlyWhenItDiffersFromTheDesignedOne)
{
    const QString ultima = "CHAVE = 'LG_ULTIMA_VISAO'";
    // Opened and closed untouched: the layout equals the designed one, so no row is written.
    abre();
    fecha();
    EXPECT_EQ(linhas(ultima), 0);

    Tela& t = abre();
    t.view->columnByField("NOME")->Visible = false;
    fecha();
    EXPECT_EQ(linhas(ultima), 1);

    // The next screen opens with it ...
    Tela& t2 = abre();
    EXPECT_FALSE(t2.view->columnByField("NOME")->Visible);
    // ... and a default view, when there is one, wins and the last view goes.
    t2.view->columnByField("NOME")->Visible = true;
    t2.grid->VisaoViewSalvar(t2.view, "Completa");
    t2.grid->VisaoViewDefinirPadrao(t2.view, "Completa");
    // Changed after "Completa" was saved, so the layout on closing differs from the default. The
    // default still wins: the change is dropped and the earlier last-view row is removed.
    t2.view->columnByField("CODIGO")->Visible = false;
    fecha();
    EXPECT_EQ(linhas(ultima), 0);
    Tela& t3 = abre();
    EXPECT_TRUE(t3.view->columnByField("CODIGO")->Visible);
    EXPECT_TRUE(t3.view->columnByField("NOME")->Visible);

    // Without the automatic save nothing is stored.
    t3.grid->_SalvarAutomaticamenteUltimoLayout = false;
    // The default has to go first. While one exists no last view is kept anyway, and the check
    // would pass without the setting having any effect.
    t3.grid->VisaoViewExcluir(t3.view, "Completa");
    t3.view->columnByField("SALDO")->Visible = false;
    fecha();
    EXPECT_EQ(linhas(ultima), 0);
}

TEST_P(GridViews, TheViewsMenuOffersTheSavedViewsAndTheNavigator)
{
    Tela& t = abre();
    t.grid->VisaoViewSalvar(t.view, "Compacta");
    // Built after the save, so that "Compacta" is among its items.
    t.grid->VisaoCriaMenuPopup(0, false);
    QMenu* visoes = submenuVisoes(t);
    ASSERT_NE(visoes, nullptr);
    EXPECT_THAT(itens(visoes),
                ElementsAre("Padrão do Sistema", "Compacta", "-", "Salvar visão",
                            "Gerenciar visões", "-", "Exportar visão", "Importar visão"));
    QMenu* menu = t.grid->popupMenuOf(t.view);
    const QStringList todos = itens(menu);
    EXPECT_EQ(todos.first(), "Primeiro registro");
    EXPECT_TRUE(todos.contains("Painel de agrupar"));
    // indexOf finds the first separator, so this places "Visões" right behind it.
    EXPECT_EQ(todos.indexOf("-"), todos.indexOf("Visões") - 1);

    // "Salvar visão" asks again while the name is blank; the menu gains the new view.
    presenter.answerInput(QString("  "));
    presenter.answerInput(QString("Larga"));
    item(visoes, "Salvar visão")->trigger();
    EXPECT_EQ(presenter.inputs.size(), 2);
    EXPECT_EQ(presenter.inputs[0].first, "Salvar visão");
    EXPECT_EQ(presenter.inputs[0].second, "Digite o nome da visão (visão salva por usuário):");
    EXPECT_EQ(linhas("CHAVE = 'Larga'"), 1);
    // The submenu is looked up again because saving may have rebuilt the menu, which would leave
    // the older pointer behind.
    EXPECT_THAT(itens(submenuVisoes(t)), testing::Contains("Larga"));

    // Navigator items follow their buttons; a disabled one says so.
    menu = t.grid->popupMenuOf(t.view);
    // The data is on its first record, so there is no previous one. The menu has not been shown
    // yet, so the action is still enabled and triggering it brings the message instead of a move.
    QAction* anterior = item(menu, "Registro anterior");
    ASSERT_NE(anterior, nullptr);
    presenter.answer(1);
    anterior->trigger();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown.back().dialogo.pTexto, "Essa Função está desabilitada");
    // Emitted by hand, since the test never pops the menu up. This signal is the moment when items
    // take over the state of their buttons.
    emit menu->aboutToShow();
    EXPECT_FALSE(anterior->isEnabled());
    t.form.show();
    item(menu, "Próximo registro")->trigger();
    EXPECT_EQ(t.ds->recNo(), 2);
}

TEST_P(GridViews, AViewGoesToAFileAndComesBackUnsaved)
{
    Tela& t = abre();
    testsupport::RecordingStandardDialogs escolhas;
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath("visao.ini");
    t.view->columnByField("SALDO")->Visible = false;
    // Never differs from the designed Manual and from the Always that Manual is stored as, so
    // getting it back after the import shows that the file carried it.
    t.view->setFindPanelDisplayMode(FindPanelDisplayMode::Never);
    escolhas.chooseSaveFile(arquivo);
    t.grid->exportarVisao(t.view);
    ASSERT_EQ(escolhas.saveRequests.size(), 1);
    EXPECT_EQ(escolhas.saveRequests[0].filters, QStringList{"Configuraçao (*.ini)"});
    EXPECT_EQ(escolhas.saveRequests[0].defaultSuffix, "ini");
    ASSERT_TRUE(QFile::exists(arquivo));

    // The designed find panel, in manual mode, was stored as always shown.
    t.grid->carregaPadraoDoSistema(t.view);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return t.view->findPanelDisplayMode() == FindPanelDisplayMode::Always; }));
    EXPECT_TRUE(t.view->columnByField("SALDO")->Visible);
    // Queued now for the import below, as is the answer to the message that the view was imported
    // but not saved.
    escolhas.chooseFile(arquivo);
    presenter.answer(1);
    t.grid->importarVisao(t.view);
    EXPECT_FALSE(t.view->columnByField("SALDO")->Visible);
    EXPECT_EQ(t.view->findPanelDisplayMode(), FindPanelDisplayMode::Never);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "A visão foi importada porém não foi salva. Caso queria manter a visão no sistema "
              "salve utilizando "
              "\"Salvar visão\"");
    // Last-view rows are left out of the count, which is about views stored under a name.
    EXPECT_EQ(linhas("CHAVE <> 'LG_ULTIMA_VISAO'"), 0);

    // A file that holds no view says so and changes nothing.
    QFile lixo(pasta.filePath("lixo.ini"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    // Well-formed settings text, but without the section a view needs, so the refusal comes from
    // the content and not from reading the file.
    lixo.write("[Outra]\nx=1\n");
    lixo.close();
    escolhas.chooseFile(lixo.fileName());
    presenter.answer(1);
    t.grid->importarVisao(t.view);
    EXPECT_TRUE(presenter.shown.back().dialogo.pTexto.startsWith("Erro:"));
    // SALDO is still hidden from the first import, so the refused file did not reset the layout.
    EXPECT_FALSE(t.view->columnByField("SALDO")->Visible);

    // Counts a file claims are not trusted: only the filters and summaries it holds come in.
    QFile exportado(arquivo);
    ASSERT_TRUE(exportado.open(QIODevice::ReadOnly));
    QString texto = QString::fromUtf8(exportado.readAll());
    exportado.close();
    // Checks that the text to be replaced is there, so that a change in the file's format fails
    // here and not as a puzzling result of the import.
    ASSERT_TRUE(texto.contains("FilterCount=0\n") && texto.contains("SummaryCount=0\n"));
    // The file now claims 1000 filters but describes Filter0 alone, and the summaries are treated
    // likewise. The import must end with one of each, not with 1000 mostly empty entries, and must
    // not report an error.
    texto.replace("FilterCount=0\n", "FilterCount=1000\nFilter0Field=SALDO\nFilter0Text=0\n");
    texto.replace("SummaryCount=0\n", "SummaryCount=1000\nSummary0Field=SALDO\nSummary0Kind=SUM\n");
    QFile inflado(pasta.filePath("inflado.ini"));
    ASSERT_TRUE(inflado.open(QIODevice::WriteOnly));
    inflado.write(texto.toUtf8());
    inflado.close();
    escolhas.chooseFile(inflado.fileName());
    presenter.answer(1);
    t.grid->importarVisao(t.view);
    EXPECT_FALSE(presenter.shown.back().dialogo.pTexto.startsWith("Erro:"));
    ASSERT_EQ(t.view->filters().size(), 1u);
    EXPECT_EQ(t.view->filters()[0].FieldName, "SALDO");
    ASSERT_EQ(t.view->footerSummaries.size(), 1u);
    EXPECT_EQ(t.view->footerSummaries[0].Kind, "SUM");
}

TEST_P(GridViews, TheManagerChoosesTheDefaultAndDeletesViews)
{
    Tela& t = abre();
    for (const char* nome : {"A", "B", "C"})
        t.grid->VisaoViewSalvar(t.view, nome);
    // A fourth row, under the name reserved for the last view. The manager must leave it out and
    // list 3 records.
    t.grid->VisaoViewSalvar(t.view, TQEPcxGrid::cstUltimaVisao);
    bool visto = false;
    // Queued before the manager opens, because gerenciarVisoes blocks in a modal loop until the
    // window closes, and the timer fires inside that loop. A failed ASSERT in the lambda leaves
    // only the lambda, so visto records that it ran to its end.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TFMGerenciarVisoes*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->windowTitle(), "Gerenciar Visões");
        EXPECT_EQ(janela->memVisoes().recordCount(), 3);
        testsupport::saveScreenshot(*janela, "TFMGerenciarVisoes");
        // "Padrão" shows a check box, ticked for the default alone.
        const QAbstractItemModel& linhasDaGrade = *janela->grade()->model();
        for (int r = 0; r < 3; ++r) {
            // No view is the default yet, so each box is clear. The empty text shows that the box
            // replaces the stored value instead of standing beside it.
            EXPECT_EQ(linhasDaGrade.index(r, 1).data(Qt::CheckStateRole), Qt::Unchecked) << r;
            EXPECT_EQ(linhasDaGrade.index(r, 1).data().toString(), "") << r;
        }
        janela->grade()->setCurrentIndex(janela->grade()->model()->index(1, 0));
        janela->findChild<QPushButton*>("BitBtn3")->click();  // B goes
        // Row 1 again, but a different view: with B deleted the list is A, C, so this selects C.
        janela->grade()->setCurrentIndex(janela->grade()->model()->index(1, 0));
        janela->findChild<QPushButton*>("BitBtn1")->click();  // C is the default
        visto = true;
        janela->accept();
    });
    t.grid->gerenciarVisoes(t.view);
    ASSERT_TRUE(visto);
    // A second opening reads the choice back from the table. It ends with reject() because it only
    // looks.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<TFMGerenciarVisoes*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        const QAbstractItemModel& linhasDaGrade = *janela->grade()->model();
        EXPECT_EQ(linhasDaGrade.index(0, 1).data(Qt::CheckStateRole), Qt::Unchecked);
        EXPECT_EQ(linhasDaGrade.index(1, 1).data(Qt::CheckStateRole), Qt::Checked);  // C
        janela->reject();
    });
    t.grid->gerenciarVisoes(t.view);
    QStringList nomes;
    t.grid->VisaoViewListar(t.view, &nomes, false);
    EXPECT_THAT(nomes, ElementsAre("A", "C"));
    EXPECT_EQ(linhas("SESSAO = '" + secao + "PESQPADRAO' and CHAVE = 'C'"), 1);
}

// A name holds what the user typed: a "&" (no menu's accelerator mark) and a ";" (shown
// in the manager by the part after it) load, become the default and go like any other.
TEST_P(GridViews, NamesWithAmpersandsAndSemicolonsLoadAndAreManaged)
{
    Tela& t = abre();
    // The manager on a view's row, worked by the user, then OK.
    const auto gerencia = [&t](const QString& nome, const QString& listado,
                               std::function<void(TFMGerenciarVisoes&)> f) {
        // Set as soon as the window is found, so a false value afterwards means that the manager
        // never opened.
        bool visto = false;
        QTimer::singleShot(0, [&] {
            auto* janela = qobject_cast<TFMGerenciarVisoes*>(QApplication::activeModalWidget());
            ASSERT_NE(janela, nullptr);
            visto = true;
            platform::DataSet& linhas = janela->memVisoes();
            // Looks the row up by its full stored name and moves to it, so the button handlers
            // called by f act on that record. The visao field holds only the shown text.
            if (linhas.locate("chave", nome)) {
                EXPECT_EQ(linhas.fieldByName("visao").asString(), listado);
                f(*janela);
            } else {
                ADD_FAILURE() << "not listed: " << nome.toStdString();
            }
            // Runs even when the name was not listed; otherwise the modal loop would never end.
            janela->accept();
        });
        t.grid->gerenciarVisoes(t.view);
        EXPECT_TRUE(visto);
    };
    struct Caso {
        const char* nome;
        // What follows the first ";", spaces included: "Vendas; 2024" is listed as " 2024" and
        // "a;b;c" as "b;c". A name without ";" is listed whole.
        const char* listado;  // in the manager
    };
    const Caso casos[] = {
        {"P&D", "P&D"},
        {"Vendas; 2024", " 2024"},
        {"a;b;c", "b;c"},
    };
    // It shares the listed text "b;c" with the last case. If the manager acted on the shown text
    // instead of the key, it could hit this row, so the final check expects it to be still there.
    t.grid->VisaoViewSalvar(t.view, "Outra;b;c");  // listed as the last one is
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromUtf8(c.nome);
        const QString listado = QString::fromUtf8(c.listado);
        const QString chave = "CHAVE = '" + nome + "'";
        t.view->columnByField("NOME")->Visible = false;
        t.grid->VisaoViewSalvar(t.view, nome);
        // Rebuilt so that the view just saved has an item. The system's layout is then loaded to
        // show NOME again, so that hiding it can only come from the menu choice.
        t.grid->VisaoCriaMenuPopup(0, false);
        t.grid->carregaPadraoDoSistema(t.view);
        ASSERT_TRUE(t.view->columnByField("NOME")->Visible);

        // Chosen from the views menu, which shows it as typed.
        QAction* escolha = item(submenuVisoes(t), QString(nome).replace("&", "&&"));
        ASSERT_NE(escolha, nullptr);
        escolha->trigger();
        EXPECT_FALSE(t.view->columnByField("NOME")->Visible);

        gerencia(nome, listado, [](TFMGerenciarVisoes& g) { g.BitBtn1Click(); });
        EXPECT_TRUE(t.grid->VisaoViewExitePadrao(t.view));
        EXPECT_EQ(linhas("SESSAO = '" + secao + "PESQPADRAO' and " + chave), 1);
        // Counts the default section without the name: still one row, so no other view is marked
        // as well.
        EXPECT_EQ(linhas("SESSAO = '" + secao + "PESQPADRAO'"), 1);

        gerencia(nome, listado, [](TFMGerenciarVisoes& g) { g.BitBtn3Click(); });
        // Counted over all sections: deleting a view that is the default must remove its default
        // row too, not just an ordinary one.
        EXPECT_EQ(linhas(chave), 0);
        EXPECT_FALSE(t.grid->VisaoViewExitePadrao(t.view));
    }
    EXPECT_EQ(linhas("CHAVE = 'Outra;b;c'"), 1);
}

TEST_P(GridViews, TheNextExportProposesTheLastFormat)
{
    Tela& t = abre();
    testsupport::RecordingStandardDialogs escolhas;
    testsupport::RecordingShell shell;
    // The user takes the PDF's options as they are offered.
    struct AceitaOpcoes : GridReportPresenter {
        // Returning true without touching the options accepts them as offered and lets the export
        // go on without a window.
        bool pdfOptions(GridPdfOptions&, QWidget*) override { return true; }
        platform::Hook<GridReportPresenter*>::Installation installed =
            gridReportPresenterHook().install(this);
    } opcoes;
    QTemporaryDir pasta;
    // The 6 is the format filter the user picks along with the file name.
    escolhas.chooseSaveFile(pasta.filePath("grade.pdf"), 6);
    t.grid->ExportGridData();
    // The format is remembered under the grid's own section name as key, so it is kept per screen,
    // company and user.
    EXPECT_EQ(linhas("SESSAO = 'GRDOPCEXPORT' and CHAVE = '" + secao + "'"), 1);
    EXPECT_EQ(shell.opened.size(), 1);
    // No file has been queued this time, so the dialog counts as cancelled. Its request is still
    // recorded and shows 6 as the proposed format, where the first one showed 4.
    t.grid->ExportGridData();  // cancelled
    ASSERT_EQ(escolhas.saveRequests.size(), 2);
    EXPECT_EQ(escolhas.saveRequests[0].filterIndex, 4);
    EXPECT_EQ(escolhas.saveRequests[1].filterIndex, 6);
}

TEST_P(GridViews, OlderViewsArePerMainTableAndUser)
{
    Tela& t = abre();
    // The list: the user's rows of the main table, on its first one.
    const auto lista = [&t] {
        // The list must arrive on its first row. The loop leaves it at the end, so it is rewound
        // for callers that read a field directly afterwards.
        TTB& tabela = t.grid->ListaVisoes();
        QStringList chaves;
        EXPECT_TRUE(tabela.bof());
        for (tabela.first(); !tabela.eof(); tabela.next())
            chaves << tabela.fieldByName("CHAVE").asString();
        tabela.first();
        return chaves;
    };
    auto cidades = tabela("TCIDADE", "TBCidades");
    t.grid->SetTabelaPrincipal(cidades.get());
    // These older views have the section "GRID;" plus the user, and a key of table name, ";" and
    // view name. The same name is saved for customers below, so only the table part keeps the two
    // apart.
    t.grid->SalvaVisao("Outra");  // another table's, never listed with the customers'
    auto clientes = tabela("TCLIENTE", "TBClientes");
    t.grid->SetTabelaPrincipal(clientes.get());
    t.view->columnByField("SALDO")->Visible = false;
    t.grid->SalvaVisao("Enxuta");
    // Saved twice on purpose: the second save replaces the row, and the count below stays at 1.
    t.grid->SalvaVisao("Enxuta");
    t.grid->SalvaVisao("Outra");
    EXPECT_EQ(linhas("SESSAO = 'GRID;7' and CHAVE = 'TCLIENTE;Enxuta'"), 1);
    EXPECT_THAT(lista(), ElementsAre("TCLIENTE;Enxuta", "TCLIENTE;Outra"));
    EXPECT_TRUE(t.grid->ListaVisoes().fieldByName("VALOR").asString().startsWith("[View]"));

    t.view->columnByField("SALDO")->Visible = true;
    // An empty name and an unknown one both give false, without an error message.
    EXPECT_FALSE(t.grid->CarregaVisao(""));
    EXPECT_FALSE(t.grid->CarregaVisao("Sumida"));
    EXPECT_TRUE(t.grid->CarregaVisao("Enxuta"));
    EXPECT_FALSE(t.view->columnByField("SALDO")->Visible);

    QTimer::singleShot(0, [] {
        auto* janela = qobject_cast<TFMGerenciarVisoes*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        // Listed without the table part of the key. The window opens on the first row, Enxuta, so
        // BitBtn3Click deletes that view without a selection being made.
        EXPECT_EQ(janela->memVisoes().fieldByName("visao").asString(), "Enxuta");
        janela->BitBtn3Click();
        janela->accept();
    });
    t.grid->GerenciarVisoes();
    EXPECT_THAT(lista(), ElementsAre("TCLIENTE;Outra"));
    t.grid->ExcluirVisao("Outra");
    EXPECT_TRUE(lista().isEmpty());
    // Deleting "Outra" for customers must leave the cities' view of the same name.
    EXPECT_EQ(linhas("CHAVE = 'TCIDADE;Outra'"), 1);

    // With the company left out of sessions but a company chosen, both codes name it.
    XSessaoSemEmpresa = true;
    t.grid->SetTabelaPrincipal(clientes.get());
    t.grid->SalvaVisao("Empresa");
    EXPECT_EQ(linhas("SESSAO = 'GRID;1;7'"), 1);
}

namespace {

// Two screens that a host window shows side by side.
class TFMClientes : public QWidget {
    Q_OBJECT
};
// Q_OBJECT gives each screen a class name of its own at run time, and the sections below are built
// from it. Without it both would report QWidget and share one section.
class TFMFornecedores : public QWidget {
    Q_OBJECT
};

}  // namespace

TEST_P(GridViews, GridsOfTwoScreensInOneHostWindowKeepTheirViewsApart)
{
    QWidget hospedeira;
    hospedeira.resize(900, 300);
    auto* layout = new QHBoxLayout(&hospedeira);
    auto dados = gridtest::clientes({"1|Ana|S|F|10", "2|Bia|N|J|20"});
    platform::DataSource fonte(dados.get());
    QWidget* telas[] = {new TFMClientes, new TFMFornecedores};
    std::vector<TQEPcxGrid*> grids;
    std::vector<GridTableView*> views;
    for (QWidget* tela : telas) {
        // Marks the screen as a form before its grid is built, so the section takes the screen's
        // class name and not that of the host window around it.
        MarcaFormulario(tela);
        layout->addWidget(tela);
        auto* grid = new TQEPcxGrid(tela);
        // Grid and view names are the same on both screens, which leaves the screen's class as the
        // only part of the section that can differ.
        grid->setObjectName("cxGrid1");
        (new QVBoxLayout(tela))->addWidget(grid);
        GridTableView* view = grid->addView("cxGrid1DBTableView1");
        view->setDataSource(&fonte);
        for (const char* campo : {"CODIGO", "NOME", "SALDO"})
            view->addColumn(QString::fromLatin1(campo));
        grid->Loaded();
        grids.push_back(grid);
        views.push_back(view);
    }
    EXPECT_EQ(grids[0]->NomeSessaoVisao(views[0]), "LG_TFMClientescxGrid1DBTableView1_1;7");
    EXPECT_EQ(grids[1]->NomeSessaoVisao(views[1]), "LG_TFMFornecedorescxGrid1DBTableView1_1;7");

    // The same view name on both screens, each with its own columns.
    views[0]->columnByField("NOME")->Visible = false;
    grids[0]->VisaoViewSalvar(views[0], "Compacta");
    // Shown again before the load, so that the hidden NOME seen later comes from the stored view.
    // Loading the other screen's row would hide SALDO instead.
    views[0]->columnByField("NOME")->Visible = true;
    views[1]->columnByField("SALDO")->Visible = false;
    grids[1]->VisaoViewSalvar(views[1], "Compacta");
    EXPECT_EQ(linhas("CHAVE = 'Compacta'"), 2);

    grids[0]->VisaoViewCarregar(views[0], "Compacta");
    EXPECT_FALSE(views[0]->columnByField("NOME")->Visible);
    EXPECT_TRUE(views[0]->columnByField("SALDO")->Visible) << "not the other screen's view";
    hospedeira.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hospedeira));
    testsupport::saveScreenshot(hospedeira, "TQEPcxGrid-two-screens-one-window");
    // fonte and dados are declared after hospedeira and so are destroyed before it. The views let
    // go of the source first, so the grids do not outlive data they still point to.
    for (GridTableView* view : views)
        view->setDataSource(nullptr);
}

// Runs the tests above once per table engine. The test that follows deals with section names alone
// and needs no table.
INSTANTIATE_ON_TABLE_ENGINES(GridViews);

TEST(GridViewSection, NamedByTheFormOrItsSettingAndShortenedWhenLong)
{
    const testsupport::FrameworkGlobals globals;
    XCodEmpresa = 2;
    XCodUsuario = 5;
    QWidget form;
    form.setObjectName("FMProdutos");
    // The form's class and the view's name, kept for the grid's life.
    auto* primeira = new TQEPcxGrid(&form);
    GridTableView* pv = primeira->addView("cxGrid1DBTableView1");
    // With _NomeFormINI empty the name uses the form's class, QWidget, and not its object name
    // FMProdutos, followed by the view's name.
    EXPECT_EQ(primeira->NomeSessaoVisao(pv), "LG_QWidgetcxGrid1DBTableView1_2;5");
    XCodUsuario = 6;
    // Still user 5 after the switch to 6: without the setting, the section is fixed at its first
    // use.
    EXPECT_EQ(primeira->NomeSessaoVisao(pv), "LG_QWidgetcxGrid1DBTableView1_2;5");
    XCodUsuario = 5;

    // The setting replaces the form part and is read every time.
    auto* grid = new TQEPcxGrid(&form);
    GridTableView* v = grid->addView("cxGrid1DBTableView1");
    grid->_NomeFormINI = "PESQ_PADRAO_TPRODUTO";
    EXPECT_EQ(grid->NomeSessaoVisao(v), "LG_PESQ_PADRAO_TPRODUTO_2;5");
    grid->_NomeFormINI = QString(300, QChar('X'));
    const QString longa = grid->NomeSessaoVisao(v);
    // The 300 characters would make the section too long, so everything after "LG_" is replaced by
    // 32 characters, 35 in all.
    EXPECT_EQ(longa.size(), 3 + 32);
    EXPECT_TRUE(longa.startsWith("LG_"));

    // In the advanced search window the section is the main table's name, or a fixed key.
    QWidget avancada;
    // Here the object name of the form decides. No main table is set on this grid, so the fixed
    // key is used, without company or user.
    avancada.setObjectName("FMPesqPadraoAvancada");
    auto* outra = new TQEPcxGrid(&avancada);
    GridTableView* ov = outra->addView("tv");
    EXPECT_EQ(outra->NomeSessaoVisao(ov), "{D9904051-0243-4668-A19F-BB6FAE146EDC}");
}

#include "GridViewsTest.moc"
