// The advanced search window over a real database: search, confirm, the main-table-only
// setting, the views menu, and the table's entry point through the registration.

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "framework/data/DictionaryIndex.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Globals.h"
#include "framework/ui/filter/ZOLcxFilterControl.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/grid/TFMGerenciarVisoes.h"
#include "framework/ui/search/UPesqPadraoAvancada.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/SearchDictionary.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;

namespace {

using C = FilterNode;
using Op = FilterOperator;

// Builds a group from its children in one expression, so that conditions can be written nested as
// the tree shows them. The items are copied into the node.
FilterNode grupo(std::initializer_list<FilterNode> itens)
{
    FilterNode g = FilterNode::group();
    g.children.assign(itens.begin(), itens.end());
    return g;
}

// Runs each test on every table engine, with sample orders in TPEDIDO and a fresh window from
// abre(). Settings and views are kept in TINI, so what one window saves the next one opened in the
// same test reads back.
class AdvancedSearch : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        filtertest::preparaDicionario(int(GetParam()),
                                      [this](const QString& sql) { execute(sql); });
        // Views, defaults and the main-table setting all live here. Emptied, each test starts
        // without views, which the tests of the menu's entries and its visibility count on.
        execute("DELETE FROM TINI");
        execute("UPDATE TEMPRESA SET MANTER_SINC_USUARIO = 0");
        // User 7 and company 0 become part of the names settings are stored under, such as
        // "NOME_PESQ_PADRAO_AVANCADO_0;7TPEDIDO", so the expectations below depend on these
        // values.
        XCodUsuario = 7;
        XCodEmpresa = 0;
        XSessaoSemEmpresa = false;
        filtertest::pedidosDeExemplo([this](const QString& sql) { execute(sql); });
        pedidos = tabela("TPEDIDO", "TBPedidos");
        XConexao = &conexao();  // the grid keeps its layouts through the global connection
    }
    void TearDown() override
    {
        // The window was built on `pedidos`, so it goes first, and both go before the base class
        // ends the test's database work.
        janela.reset();
        pedidos.reset();
        TableTest::TearDown();
    }

    // Opens a new window on the orders, with the named view if one is given. The window before it
    // is destroyed, so a reference from an earlier call must not be used after the next one.
    TFMPesqPadraoAvancada& abre(const QString& visao = QString())
    {
        // Without this reset the new window would be built while the old one still exists, as the
        // assignment destroys the old one only afterwards; it could then miss what the old one
        // stores on closing.
        janela.reset();
        janela = std::make_unique<TFMPesqPadraoAvancada>(nullptr, *pedidos, visao);
        return *janela;
    }

    // The views of "Selecionar visão": "name" or "name*" when checked.
    static QStringList menuVisoes(const TFMPesqPadraoAvancada& j)
    {
        QStringList itens;
        for (QAction* a : j.mSelecionar->actions())
            itens << a->data().toString() + (a->isChecked() ? "*" : "");
        return itens;
    }

    // Rows of the result grid: the main table's code of each.
    static QList<int> resultado(TFMPesqPadraoAvancada& j)
    {
        // Walks the grid's data set from first to last, which leaves its cursor at the end. The
        // codes are sorted so that no test depends on the order of the rows, and repeated codes
        // are kept, since an order may fill several rows.
        QList<int> codigos;
        platform::DataSet* ds = j.cxTableView->dataSet();
        for (ds->first(); !ds->eof(); ds->next())
            codigos << ds->fieldByName("CODIGO").asInteger();
        std::sort(codigos.begin(), codigos.end());
        return codigos;
    }

    // Declared before the window, so that it outlives it even where TearDown's resets do not run.
    std::unique_ptr<TTB> pedidos;
    std::unique_ptr<TFMPesqPadraoAvancada> janela;
};

TEST_P(AdvancedSearch, BuiltForTheTableWithTheConditionsFieldsAsResultColumns)
{
    TFMPesqPadraoAvancada& j = abre();
    EXPECT_EQ(j.windowTitle(), "Pesquisa Avançada");
    EXPECT_EQ(j.grpCondicao->title(), "Condição");
    EXPECT_EQ(j.acPesquisar->text(), "&Pesquisar (F3)");
    EXPECT_EQ(j.acPesquisar->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(j.cbSomenteDadosTabelaPrincipal->isChecked());
    EXPECT_EQ(j.ZOLcxFilterControl1->Tabela(), "TPEDIDO");
    // Asserted, as the next line reads column 0. Result columns are named table, two underscores,
    // field, and their captions carry the table's title before the field.
    ASSERT_EQ(j.cxTableView->columnCount(), 9);
    EXPECT_EQ(j.cxTableView->column(0)->Caption, "Pedidos:NOME_CLIENTE");
    // The editor kind follows the field: a yes-or-no field gets a check box and one with listed
    // values an image combo.
    EXPECT_EQ(j.cxTableView->columnByField("TPEDIDO_ITENS_ENTREGA__ENTREGUE")->Editor,
              GridEditorKind::CheckBox);
    EXPECT_EQ(j.cxTableView->columnByField("TPEDIDO_ITENS_ENTREGA__SITUACAO")->Editor,
              GridEditorKind::ImageComboBox);
    EXPECT_FALSE(j.cxTableView->options().inserting);
    EXPECT_FALSE(j.cxTableView->options().deleting);
    // No views at all: the item and its separator are hidden.
    EXPECT_FALSE(j.mSelecionar->menuAction()->isVisible());
    EXPECT_FALSE(j.mBarra->isVisible());
    EXPECT_FALSE(j.FMudouVisao());
}

// OK takes the focused row's key back to the table the window was opened for. The first half finds
// the record; the second has it deleted between search and confirmation.
TEST_P(AdvancedSearch, ConfirmedRowPositionsTheCallersTable)
{
    TFMPesqPadraoAvancada& j = abre();
    j.ZOLcxFilterControl1->setCriteria(grupo({C::condition("TPEDIDO__TOTAL", Op::Maior, "40")}));
    j.acPesquisarExecute();
    EXPECT_EQ(resultado(j), (QList<int>{1, 2, 3}));
    ASSERT_EQ(j.cxTableView->rowCount(), 3);
    // The row is looked up by its code, since the order of the result is not part of the
    // expectation. The -1 stands for "not found" and stops the test before a wrong row is focused.
    int linha = -1;
    for (int r = 0; r < j.cxTableView->rowCount(); ++r)
        if (j.cxTableView->cellText(r, j.cxTableView->columnByField("TPEDIDO__CODIGO")) == "2")
            linha = r;
    ASSERT_GE(linha, 0);
    j.cxTableView->focusRow(linha);
    j.BtnOkClick();
    EXPECT_EQ(j.result(), QDialog::Accepted);
    EXPECT_EQ(pedidos->fieldByName("CODIGO").asInteger(), 2);

    // A row that cannot be found again closes the window as cancelled.
    TFMPesqPadraoAvancada& k = abre();
    k.ZOLcxFilterControl1->setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "1")}));
    k.acPesquisarExecute();
    // Deleted only after the search, so the grid still shows order 1 while the table can no longer
    // find it. Its items go first because they refer to the order.
    execute("DELETE FROM TPEDIDO_ITENS WHERE COD_PEDIDO = 1");
    execute("DELETE FROM TPEDIDO WHERE CODIGO = 1");
    k.BtnOk->click();
    EXPECT_EQ(k.result(), QDialog::Rejected);
}

// With the box checked the result has one row for each order and no item fields. Unchecked, the
// items are joined in, and order 1 comes twice because it has two of them.
TEST_P(AdvancedSearch, MainTableOnlyIsRememberedPerTable)
{
    TFMPesqPadraoAvancada& j = abre();
    j.acPesquisarExecute();
    EXPECT_EQ(resultado(j), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(j.TBPesquisa->findField("TPEDIDO_ITENS__PRODUTO"), nullptr);
    j.cbSomenteDadosTabelaPrincipal->setChecked(false);
    j.acPesquisarExecute();
    EXPECT_EQ(resultado(j), (QList<int>{1, 1, 2, 3, 4}));
    EXPECT_NE(j.TBPesquisa->findField("TPEDIDO_ITENS__PRODUTO"), nullptr);
    // Closing by cancel rejects the search but not the setting: it is stored once under company,
    // user and table, and the next window opens with the box unchecked.
    j.BitBtn2Click();
    EXPECT_EQ(j.result(), QDialog::Rejected);
    EXPECT_EQ(
        count("TINI",
              "SESSAO = 'NOME_PESQ_PADRAO_AVANCADO_0;7TPEDIDO' AND CHAVE = 'PESQ_TAB_PRINCIPAL'"),
        1);
    EXPECT_FALSE(abre().cbSomenteDadosTabelaPrincipal->isChecked());

    // In a session without a company the name drops that part and keeps just the user: "_0;7"
    // becomes "_7".
    XSessaoSemEmpresa = true;
    EXPECT_EQ(TFMPesqPadraoAvancada::NomeSessaoNomePesquisa(), "NOME_PESQ_PADRAO_AVANCADO_7");
}

TEST_P(AdvancedSearch, ViewsMenuSavesSelectsAndLoads)
{
    TFMPesqPadraoAvancada& j = abre();
    const FilterNode abertos = grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Contem, "a")});
    j.ZOLcxFilterControl1->setCriteria(abertos);
    // A hidden column gives the layout half of the view something to be recognised by;
    // applyColumns() carries the changed property to the grid before it is saved.
    j.cxTableView->columnByField("TPEDIDO__COD_CLIENTE")->Visible =
        false;  // the grid's part of the view
    j.cxTableView->applyColumns();
    presenter.answerInput(QString("   "));  // a blank name is asked again
    presenter.answerInput(QString("Abertos"));
    j.SalvarClick();
    // One save, two questions: the three blanks were not taken as a name and the second answer
    // was.
    ASSERT_EQ(presenter.inputs.size(), 2);
    EXPECT_EQ(presenter.inputs[0],
              std::make_pair(QString("Salvar visão"), QString("Digite o nome da visão:")));
    EXPECT_TRUE(j.FMudouVisao());
    EXPECT_EQ(count("TINI", "SESSAO = 'TPEDIDO' AND CHAVE = 'Abertos'"), 1)
        << "the grid's layout, under the table's name";
    // The column is shown again before the second view is saved, so that "Abertos" and "Quatro"
    // differ in layout as well as in conditions.
    j.cxTableView->columnByField("TPEDIDO__COD_CLIENTE")->Visible = true;
    j.cxTableView->applyColumns();
    j.ZOLcxFilterControl1->setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "4")}));
    presenter.answerInput(QString("Quatro"));
    j.SalvarClick();
    presenter.answerInput(std::nullopt);  // cancelled: nothing saved
    j.SalvarClick();
    EXPECT_TRUE(j.mSelecionar->menuAction()->isVisible());
    EXPECT_EQ(menuVisoes(j), (QStringList{"Abertos", "Quatro"}));

    // Choosing a view loads its conditions and checks its entry. The texts are compared because
    // they describe the whole tree in one value.
    j.VisaoClick(j.mSelecionar->actions().at(0));
    EXPECT_EQ(j.ZOLcxFilterControl1->criteriaText(), filterToText(abertos));
    EXPECT_EQ(menuVisoes(j), (QStringList{"Abertos*", "Quatro"}));
    j.Limpar1Click();
    EXPECT_TRUE(j.ZOLcxFilterControl1->criteria().isEmpty());

    // The default opens loaded; a name given opens that view instead.
    j.ZOLcxFilterControl1->DefinirPadrao("Quatro");
    TFMPesqPadraoAvancada& k = abre();
    EXPECT_EQ(menuVisoes(k), (QStringList{"Abertos", "Quatro*"}));
    k.acPesquisarExecute();
    EXPECT_EQ(resultado(k), QList<int>{4});
    TFMPesqPadraoAvancada& l = abre("Abertos");
    EXPECT_EQ(menuVisoes(l), (QStringList{"Abertos*", "Quatro"}));
    EXPECT_EQ(l.ZOLcxFilterControl1->criteriaText(), filterToText(abertos));
    // The column hidden when "Abertos" was saved is hidden again, so opening by name brings the
    // layout too. Loading does not count as a change of the views, hence the false below.
    EXPECT_FALSE(l.cxTableView->columnByField("TPEDIDO__COD_CLIENTE")->Visible);
    EXPECT_FALSE(l.FMudouVisao());
}

// The manager works on the window's views: a deletion takes conditions and layout and is
// reported; a new default alone is not.
TEST_P(AdvancedSearch, ManagerDeletesBothHalvesOfAView)
{
    // Saving sets FMudouVisao on this window, so the manager is tried on a fresh one, where the
    // flag starts out false.
    TFMPesqPadraoAvancada& j = abre();
    for (const char* nome : {"Abertos", "Quatro"}) {
        j.ZOLcxFilterControl1->setCriteria(
            grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "4")}));
        presenter.answerInput(QString(nome));
        j.SalvarClick();
    }
    // GerenciarClick blocks while the manager is open, so the user's part is queued first and runs
    // inside the manager's own event loop. The function is captured by value because the timer
    // fires after this lambda has returned, and accept() is what lets GerenciarClick go on.
    auto gerencia = [](std::function<void(TFMGerenciarVisoes&)> usuario) {
        QTimer::singleShot(0, [usuario] {
            auto* gerenciador =
                qobject_cast<TFMGerenciarVisoes*>(QApplication::activeModalWidget());
            ASSERT_NE(gerenciador, nullptr);
            usuario(*gerenciador);
            gerenciador->accept();
        });
    };
    // The manager's buttons work on the current row: row 0 is "Abertos" and row 1 "Quatro".
    auto linha = [](TFMGerenciarVisoes& g, int n) {
        g.grade()->setCurrentIndex(g.grade()->model()->index(n, 0));
    };

    TFMPesqPadraoAvancada& k = abre();
    gerencia([&](TFMGerenciarVisoes& g) {
        EXPECT_EQ(g.memVisoes().recordCount(), 2);
        linha(g, 1);
        g.BitBtn1Click();  // "Quatro" becomes the default
    });
    k.GerenciarClick();
    EXPECT_FALSE(k.FMudouVisao());
    EXPECT_EQ(menuVisoes(k), (QStringList{"Abertos", "Quatro"}));
    // The default is kept for each user and table: the session holds user 7, the key the table and
    // the view's name.
    EXPECT_EQ(count("TINI", "SESSAO = 'PESQPADRAO;7' AND CHAVE = 'TPEDIDO;Quatro'"), 1);

    gerencia([&](TFMGerenciarVisoes& g) {
        linha(g, 0);
        g.BitBtn3Click();  // "Abertos" goes
    });
    k.GerenciarClick();
    EXPECT_TRUE(k.FMudouVisao());
    EXPECT_EQ(menuVisoes(k), QStringList{"Quatro"});
    // A view is stored in two records: the conditions under the key "TPEDIDO;Abertos" and the
    // grid's layout under the session "TPEDIDO". Both have to go, or a new view of that name would
    // meet the leftover; the other view's layout stays.
    EXPECT_EQ(count("TINI", "CHAVE = 'TPEDIDO;Abertos'"), 0);
    EXPECT_EQ(count("TINI", "SESSAO = 'TPEDIDO' AND CHAVE = 'Abertos'"), 0);
    EXPECT_EQ(count("TINI", "SESSAO = 'TPEDIDO' AND CHAVE = 'Quatro'"), 1);
}

TEST_P(AdvancedSearch, KeysAndTheExpandedResult)
{
    TFMPesqPadraoAvancada& j = abre();
    // The first child is itself a group, so the first condition lies one level deeper than the
    // second child. This separates "first, depth first" from "first at the top level".
    j.ZOLcxFilterControl1->setCriteria(
        grupo({grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "3")}),
               C::condition("TPEDIDO__CODIGO", Op::Igual, "1")}));
    j.show();
    // Opening puts the focus on the first condition, depth first.
    QTreeWidgetItem* atual = j.ZOLcxFilterControl1->tree()->currentItem();
    ASSERT_NE(atual, nullptr);
    // The current item's parent is the inner group, so the focus is on the condition for code 3
    // and not on the group or on the condition for code 1.
    EXPECT_EQ(atual->parent(), j.ZOLcxFilterControl1->tree()->topLevelItem(0)->child(0));
    EXPECT_TRUE(j.grpCondicao->isVisible());
    // The same action goes both ways: the first trigger hides the conditions to give the result
    // the room, the second brings them back.
    j.acExpandeTela->trigger();
    EXPECT_FALSE(j.grpCondicao->isVisible());
    j.acExpandeTela->trigger();
    EXPECT_TRUE(j.grpCondicao->isVisible());

    j.ZOLcxFilterControl1->setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "3")}));
    j.acPesquisar->trigger();
    EXPECT_EQ(resultado(j), QList<int>{3});

    // Sent straight to the window, so the outcome does not depend on which child has the focus.
    // Escape closes it as cancelled.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&j, &esc);
    EXPECT_FALSE(j.isVisible());
    EXPECT_EQ(j.result(), QDialog::Rejected);
}

TEST_P(AdvancedSearch, HeadedByItsTitle)
{
    TFMPesqPadraoAvancada& j = abre();
    // Back to a normal state first, so that the size given next is the one the layout uses.
    j.setWindowState(Qt::WindowNoState);
    j.resize(900, 600);
    j.show();
    ASSERT_NE(j.lbTitulo, nullptr);
    EXPECT_EQ(j.lbTitulo->text(), "Pesquisa Avançada");
    EXPECT_TRUE(j.lbTitulo->isVisible());
    EXPECT_TRUE(j.lbTitulo->font().bold());
    EXPECT_LE(j.lbTitulo->geometry().bottom(), j.Splitter1->geometry().top())
        << "above the conditions";
}

// A right click on the conditions offers the views menu that "Opções" drops down.
TEST_P(AdvancedSearch, RightClickOnTheConditionsOpensTheViewsMenu)
{
    TFMPesqPadraoAvancada& j = abre();
    j.ZOLcxFilterControl1->setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "3")}));
    j.show();
    ASSERT_EQ(j.ZOLcxFilterControl1->PopupMenu(), j.popMVisoes);
    // The tree's viewport covers most of the control and gets the clicks made there, while the
    // rest of the control gets its own; the menu has to open from either.
    QWidget* lugares[] = {j.ZOLcxFilterControl1->tree()->viewport(), j.ZOLcxFilterControl1};
    for (QWidget* lugar : lugares) {
        SCOPED_TRACE(lugar->metaObject()->className());
        ASSERT_FALSE(j.popMVisoes->isVisible());
        const QPoint ponto(5, 5);
        // The event carries the point twice, in the widget's coordinates and on the screen, as a
        // real click would.
        QContextMenuEvent clique(QContextMenuEvent::Mouse, ponto, lugar->mapToGlobal(ponto));
        QApplication::sendEvent(lugar, &clique);
        EXPECT_TRUE(j.popMVisoes->isVisible());
        EXPECT_NE(j.popMVisoes->actions().indexOf(j.Salvar), -1);
        // Closed by hand, because the next place starts by asserting that the menu is not open.
        j.popMVisoes->hide();
    }
}

// Coming back to the window from another one puts the focus on the first condition again,
// not where it was left.
TEST_P(AdvancedSearch, EveryActivationFocusesTheFirstCondition)
{
    TFMPesqPadraoAvancada& j = abre();
    j.ZOLcxFilterControl1->setCriteria(grupo({C::condition("TPEDIDO__CODIGO", Op::Igual, "3"),
                                              C::condition("TPEDIDO__CODIGO", Op::Igual, "1")}));
    QTreeWidget* arvore = j.ZOLcxFilterControl1->tree();
    QTreeWidgetItem* primeira = arvore->topLevelItem(0)->child(0);
    QTreeWidgetItem* segunda = arvore->topLevelItem(0)->child(1);
    // Both are needed: the tree can keep its current item while the keyboard focus is on a button,
    // so the focused widget must also lie inside the filter control.
    const auto focoNaPrimeira = [&] {
        QWidget* foco = QApplication::focusWidget();
        return arvore->currentItem() == primeira && foco &&
               j.ZOLcxFilterControl1->isAncestorOf(foco);
    };
    j.show();
    j.activateWindow();
    // The window system activates windows in its own time, so each activation is waited for before
    // the focus is looked at.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    EXPECT_TRUE(focoNaPrimeira());

    // Twice, so that a handler that only works the first time would not pass. Each round moves
    // both the current item and the focus away, then takes the activation to another window and
    // back.
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        arvore->setCurrentItem(segunda);
        j.BtnOk->setFocus();
        QWidget outra;
        outra.show();
        outra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
        j.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
        EXPECT_TRUE(focoNaPrimeira());
    }
    j.BitBtn2Click();
}

TEST_P(AdvancedSearch, TableOpensItThroughTheRegistration)
{
    // The table knows no window class; it asks janelasPesquisa(), which answers while this
    // registration is held and gives null once it is reset.
    auto registro = registraPesquisaAvancada();
    ASSERT_NE(janelasPesquisa(), nullptr);
    bool viu = false;
    // Queued before PesquisaAvancada(), which does not return until the window closes. If no
    // active modal window of this class is found, the visible top-level ones are searched for it.
    QTimer::singleShot(0, [&] {
        auto* aberta = qobject_cast<TFMPesqPadraoAvancada*>(QApplication::activeModalWidget());
        if (!aberta) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* j = qobject_cast<TFMPesqPadraoAvancada*>(w); j && j->isVisible())
                    aberta = j;
        }
        ASSERT_NE(aberta, nullptr);
        // An ASSERT in here leaves only the lambda, so this flag tells the test outside that the
        // window was really found and used.
        viu = true;
        aberta->ZOLcxFilterControl1->setCriteria(
            grupo({C::condition("TPEDIDO_ITENS__PRODUTO", Op::Igual, "Arruela")}));
        aberta->acPesquisar->trigger();
        aberta->BtnOk->click();
    });
    EXPECT_TRUE(pedidos->PesquisaAvancada());
    EXPECT_TRUE(viu);
    EXPECT_EQ(pedidos->fieldByName("CODIGO").asInteger(), 2);
    // No view was saved or deleted in the window, so the table is not asked to reload its views.
    EXPECT_FALSE(pedidos->FRecarregaVisao);

    registro.reset();
    EXPECT_EQ(janelasPesquisa(), nullptr);
}

class Estimador : public QObject {
    Q_OBJECT
public:
    Q_INVOKABLE bool VerificaSeOrcamentistaTecnico() const { return true; }
};

TEST_P(AdvancedSearch, BudgetSearchHidesValuesFromEstimators)
{
    // The table and its dictionary rows are made once for each engine in a run; a second CREATE
    // TABLE on the same database would fail. The order itself is rewritten every time.
    static QSet<int> prontos;
    if (!prontos.contains(int(GetParam()))) {
        prontos.insert(int(GetParam()));
        execute(
            "CREATE TABLE TORCAMENTO (COD_EMPRESA INTEGER NOT NULL, CODIGO INTEGER NOT NULL, "
            "DESCRICAO VARCHAR(60), "
            "VALOR_TOTAL NUMERIC(18,2), MARGEM_LUCRO NUMERIC(18,2), PRIMARY KEY (COD_EMPRESA, "
            "CODIGO))");
        execute(
            "INSERT INTO SARQUIVO (NOME_ARQUIVO, VERSAO, PESQUISA_AVANCADA, DESCRICAO_TABELA) "
            "VALUES "
            "('TORCAMENTO', 1, 1, 'Orçamentos')");
        int sequencia = 0;
        // Each entry holds two SQL values, name and type, and goes in as %1. The number then
        // replaces both %2 marks, so the field's sequence and its search sequence are equal, from
        // 1 to 4.
        for (const char* campo : {"'CODIGO', 'ftInteger'", "'DESCRICAO', 'ftString'",
                                  "'VALOR_TOTAL', 'ftCurrency'", "'MARGEM_LUCRO', 'ftFloat'"})
            execute(QStringLiteral("INSERT INTO SATRIB (ARQUIVO, NOME, TIPO, SEQUENCIA, "
                                   "SEQUENCIA_PESQUISA, PESQUISA_VISIVEL, "
                                   "PRINCIPAL) VALUES ('TORCAMENTO', %1, %2, %2, 1, 0)")
                        .arg(campo)
                        .arg(++sequencia));
    }
    execute("DELETE FROM TORCAMENTO");
    execute(
        "INSERT INTO TORCAMENTO (COD_EMPRESA, CODIGO, DESCRICAO, VALOR_TOTAL, MARGEM_LUCRO) VALUES "
        "(1, 1, 'Reforma', 900, 30)");
    // The loaded dictionary learns the table for the test's length.
    TSTabela orcamento;
    orcamento.NomeTabela = "TORCAMENTO";
    orcamento.IndicePrimario = "COD_EMPRESA;CODIGO";
    for (const auto& [nome, tipo] :
         std::initializer_list<std::pair<const char*, const char*>>{{"COD_EMPRESA", "ftInteger"},
                                                                    {"CODIGO", "ftInteger"},
                                                                    {"DESCRICAO", "ftString"},
                                                                    {"VALOR_TOTAL", "ftCurrency"},
                                                                    {"MARGEM_LUCRO", "ftFloat"}}) {
        TSatrib campo;
        campo.Campo = nome;
        campo.Tipo = tipo;
        // The key fields are marked here as well as named in IndicePrimario, and the two have to
        // agree.
        campo.Chave = campo.Campo == "COD_EMPRESA" || campo.Campo == "CODIGO";
        orcamento.Campos.push_back(campo);
    }
    XTabelasSistema.push_back(orcamento);
    // The index describes the list as it was before the table was added, so it is rebuilt before
    // anything looks TORCAMENTO up.
    ReindexaDicionario();
    Estimador tela;
    conexao().setParent(&tela);
    // A shared_ptr made with a deleter calls it even for a null pointer, so this runs at the end
    // of the scope however the test leaves it. Being declared after `tela`, it goes first;
    // otherwise `tela` would delete the connection as its child.
    std::shared_ptr<void> restaura(nullptr, [this](void*) { conexao().setParent(nullptr); });

    auto orcamentos = tabela("TORCAMENTO", "TBOrcamentos");
    TFMPesqPadraoAvancada j(nullptr, *orcamentos, QString());
    // Before the search the value columns are still there, so their absence below is the search's
    // doing and not a gap in the dictionary.
    EXPECT_NE(j.cxTableView->columnByField("TORCAMENTO__VALOR_TOTAL"), nullptr);
    j.acPesquisarExecute();
    EXPECT_EQ(j.TBPesquisa->recordCount(), 1);
    QStringList colunas;
    for (int c = 0; c < j.cxTableView->columnCount(); ++c)
        colunas << j.cxTableView->column(c)->FieldName;
    // Both value fields are gone, VALOR_TOTAL and MARGEM_LUCRO, while the record itself is still
    // found.
    EXPECT_EQ(colunas, (QStringList{"TORCAMENTO__CODIGO", "TORCAMENTO__DESCRICAO"}));
}

TEST_P(AdvancedSearch, Screenshot)
{
    if (GetParam() != testsupport::TestDatabase::Engine::Firebird)
        GTEST_SKIP() << "one picture is enough";
    TFMPesqPadraoAvancada& j = abre();
    // Entre takes two values, the first and last day of the range, so the picture shows a
    // condition with both of its editors.
    j.ZOLcxFilterControl1->setCriteria(
        grupo({C::condition("TPEDIDO__NOME_CLIENTE", Op::Contem, "a"),
               C::condition("TPEDIDO__DATA", Op::Entre, "01/01/2026", "31/03/2026")}));
    j.cbSomenteDadosTabelaPrincipal->setChecked(false);
    j.acPesquisarExecute();
    j.setWindowState(Qt::WindowNoState);
    j.resize(1100, 640);
    j.show();
    // Deferred deletions are carried out first and the pending events after them, so widgets
    // already replaced do not appear in the picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    testsupport::saveScreenshot(j, "TFMPesqPadraoAvancada");
    j.BitBtn2Click();
}

INSTANTIATE_ON_TABLE_ENGINES(AdvancedSearch);

}  // namespace

#include "AdvancedSearchWindowTest.moc"
