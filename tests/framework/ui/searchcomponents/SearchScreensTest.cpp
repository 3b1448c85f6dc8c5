// The search components with their chart-of-accounts and production-process screens, on
// Firebird and MariaDB, answered by the test from inside the screens' modal loops.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "framework/data/FrameworkConnection.h"
#include "framework/library/Globals.h"
#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBEdit.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/search/RadioGroup.h"
#include "framework/ui/search/StandardSearchWindow.h"
#include "framework/ui/search/UPesquisa.h"
#include "framework/ui/searchcomponents/DBTreeView.h"
#include "framework/ui/searchcomponents/Pesquisa.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "framework/ui/searchcomponents/SearchScreenRegistry.h"
#include "framework/ui/searchcomponents/UPesquisaPlanoContas.h"
#include "framework/ui/searchcomponents/UPesquisaProcessoProdutivo.h"
#include "tests/support/framework/TableFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace zol;
using tabletest::TableTest;

namespace {

using testsupport::DictionaryTable;

// The bool is not read: it exists so that the call runs during static initialisation, before any
// test starts, and hands over the lambda that describes the two tables.
const bool planoEOrdens = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    // Company and code together are the key, so the same code may exist in two companies.
    // CODIGO_PAI holds the code of the parent account and is NULL for an account at the top of the
    // tree; TIPO is 'E' or 'S' in the rows below.
    DictionaryTable contas{QStringLiteral("TTP_MOVI")};
    contas.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO_PAI"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("NUMERO_CONTA"), .size = 20},
        {.name = QStringLiteral("NOME"), .size = 60},
        {.name = QStringLiteral("CODIGO_INTEGRACAO"), .size = 20},
        {.name = QStringLiteral("TIPO_CONTA"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("TIPO"), .size = 1},
        {.name = QStringLiteral("LANCAVEL"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("INATIVO"), .type = QStringLiteral("ftInteger")},
    };
    d.addTable(contas);
    // Work orders, keyed by company and code like the accounts. The production processes point to
    // them through COD_OS.
    DictionaryTable ordens{QStringLiteral("TOS")};
    ordens.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("N_OS"), .size = 10},
        {.name = QStringLiteral("TITULO"), .size = 60},
    };
    d.addTable(ordens);
});

// Runs `acao` inside the modal loop of the next window of type T; closes the window when
// `acao` left it open.
template <typename T>
void quandoAberta(const std::function<void(T&)>& acao)
{
    // A zero timer fires only once an event loop runs, so this must be called before the call that
    // opens the window: that call blocks in its modal loop, and the loop runs this lambda. The
    // callers' actions capture local variables by reference, which holds because those locals
    // outlive the blocking call.
    QTimer::singleShot(0, [acao] {
        const bool aberta = QTest::qWaitFor([] {
            auto* j = qobject_cast<T*>(QApplication::activeModalWidget());
            return j && j->isVisible();
        });
        // Looked up again because the pointer found during the wait is local to that inner lambda,
        // and the wait may have run out without finding any window.
        auto* j = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_TRUE(aberta && j) << "no modal " << T::staticMetaObject.className();
        acao(*j);
        // This reads j after the action, so an action may close the window but must not delete it.
        if (j->isVisible())
            j->close();
    });
}

// Returns the path under which the image is expected: the screenshot folder, the name and ".png".
// The name is given without its extension.
QString salvaTela(QWidget& janela, const QString& nome)
{
    testsupport::saveScreenshot(janela, nome);
    return QDir(testsupport::screenshotFolder()).filePath(nome + ".png");
}

// Every test starts from the same seven accounts, with company 1 and user 7 as the current ones
// and both kinds of search window registered. The tests are parameterised, so each one runs once
// per table engine.
class SearchScreens : public TableTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statements below already use the connection.
        TableTest::SetUp();
        // Rows left by an earlier test would show up in the exact lists the tests compare, so
        // these tables are emptied. TEMPRESA is not: only company 2 is replaced, and company 1
        // must already be there for the locate further down.
        for (const char* t : {"TTP_MOVI", "TOS", "TINI", "SPESQ", "SPESQAUX"})
            execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        execute("DELETE FROM TEMPRESA WHERE CODIGO = 2");
        execute("INSERT INTO TEMPRESA (CODIGO, NOME, UF) VALUES (2, 'Filial', 'RJ')");
        // The screens read the connection, company and user from these globals, so they are set
        // before any screen opens.
        XConexao = &conexao();
        XCodEmpresa = 1;
        XCodUsuario = 7;
        // Gives the windows a fixed monitor of 1280 by 1024, so that their size and the
        // screenshots do not depend on the machine. The hook stays in place until
        // monitor.restore().
        monitor =
            TTTela::monitorHook().install([](const QWidget&) { return QRect(0, 0, 1280, 1024); });
        // The values follow the column list of the INSERT: company, code, parent, number, name,
        // TIPO, LANCAVEL, INATIVO, integration code, TIPO_CONTA. Accounts 2 and 3 hang under 1,
        // and 5 and 6 under 4. Account 3 is inactive; 5 has a NULL INATIVO and must count as
        // active. Account 7 repeats the number 2.01 in company 2, so a screen that forgot the
        // company would list it.
        for (const char* conta : {"1, 1, NULL, '1', 'RECEITAS', 'E', 0, 0, '3.1', 5",
                                  "1, 2, 1, '1.01', 'VENDAS', 'E', 1, 0, '3.1.1', 5",
                                  "1, 3, 1, '1.02', 'SERVICOS', 'E', 1, 1, '3.1.2', 5",
                                  "1, 4, NULL, '2', 'DESPESAS', 'S', 0, 0, '4.1', 2",
                                  "1, 5, 4, '2.01', 'ALUGUEL', 'S', 1, NULL, '4.1.1', 0",
                                  "1, 6, 4, '2.02', 'ENERGIA', 'S', 1, 0, '4.1.2', 3",
                                  "2, 7, NULL, '2.01', 'DE OUTRA EMPRESA', 'S', 1, 0, '9', 0"})
            execute(QStringLiteral("INSERT INTO TTP_MOVI (COD_EMPRESA, CODIGO, CODIGO_PAI, "
                                   "NUMERO_CONTA, NOME, TIPO, "
                                   "LANCAVEL, INATIVO, CODIGO_INTEGRACAO, TIPO_CONTA) VALUES (%1)")
                        .arg(QLatin1String(conta)));
        // Left open on company 1, since the components are given this table to tell them the
        // company.
        empresas = tabela("TEMPRESA");
        empresas->setIndexFieldNames("CODIGO");
        empresas->open();
        ASSERT_TRUE(empresas->locate("CODIGO", 1));
        padrao = registraPesquisaPadrao();
        telas = registraTelasPesquisa();
    }
    void TearDown() override
    {
        // Released here, in the reverse order of SetUp, because the members' own destructors run
        // only after TearDown: the table would then outlive the base tear-down.
        telas.reset();
        padrao.reset();
        empresas.reset();
        monitor.restore();
        TableTest::TearDown();
    }

    // The caller owns the component, which gets plain pointers to the connection and to the
    // company table, so it must go before the fixture is torn down. Used as a temporary, it lives
    // until Executa has returned.
    std::unique_ptr<TPesquisaQEP> componente(TTTelaPesquisa tipo)
    {
        auto c = std::make_unique<TPesquisaQEP>();
        c->setTipoTelaPesquisa(tipo);
        c->set_Connection(&conexao());
        c->set_TBEmpresa(empresas.get());
        return c;
    }

    // The names come in the table's current order, so comparing the list checks the sorting as
    // well as the filter.
    static QStringList nomes(TFMPesquisaPlanoContas& j)
    {
        return tabletest::coluna(j.Tabela, "NOME");
    }
    static QString atual(TTB& t, const char* campo) { return t.fieldByName(campo).asString(); }
    // Counts the messages shown since the list was last cleared. The text must match in full; each
    // comparison adds 0 or 1.
    int mensagens(const QString& texto) const
    {
        int n = 0;
        for (const auto& s : presenter.shown)
            n += s.dialogo.pTexto == texto;
        return n;
    }

    std::unique_ptr<TTB> empresas;
    std::unique_ptr<TRegistroPesquisaPadrao> padrao;
    std::unique_ptr<TRegistroTelasPesquisa> telas;
    platform::Hook<TTTela::Monitor>::Installation monitor;
};

// Compared whole by mensagens, so it must equal the window's message letter for letter.
const QString kGrupos = QStringLiteral("Não é permitido selecionar grupos de contas");

// Each kind of chart is opened, a group is chosen first and then, if the window refused it, an
// account. For accounts payable, group 4 is refused with one message and the window stays open,
// then 6 gives "1;6"; the general chart takes group 4 at once and gives "1;4".
TEST_P(SearchScreens, ChartOfAccountsByKind)
{
    struct Caso {
        TTTelaPesquisa tipo;
        QString titulo;
        QStringList contas;  // active accounts of company 1 of the kind, in number order
        int grupo;           // an account that takes no entries
        int conta;           // one that does
        bool grupoAceito;
        // The key Executa returns: company and code joined by a semicolon.
        QString resultado;
    };
    const QList<Caso> casos = {
        {tpPlanoContasPagar,
         "Plano de Contas - Pagar",
         {"DESPESAS", "ALUGUEL", "ENERGIA"},
         4,
         6,
         false,
         "1;6"},
        {tpPlanoContasReceber,
         "Plano de Contas - Receber",
         {"RECEITAS", "VENDAS"},
         1,
         2,
         false,
         "1;2"},
        {tpPlanoContasTodos,
         "Plano de Contas - Geral",
         {"RECEITAS", "VENDAS", "DESPESAS", "ALUGUEL", "ENERGIA"},
         4,
         6,
         true,
         "1;4"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.titulo.toStdString());
        // The presenter keeps adding to this list; without the clearing, the second case would
        // count the refusal of the first as well.
        presenter.shown.clear();
        QString titulo;
        QStringList contas;
        bool abertaAposGrupo = false;
        int topo = -1;
        quandoAberta<TFMPesquisaPlanoContas>([&](TFMPesquisaPlanoContas& j) {
            titulo = j.windowTitle();
            contas = nomes(j);
            topo = j.dxDBTreeView1->topLevelItemCount();
            // Choosing in the tree moves the table.
            j.dxDBTreeView1->setCurrentItem(
                j.dxDBTreeView1->NoDaChave(QString::number(caso.grupo)));
            // A failed assertion leaves only this lambda. quandoAberta then closes the window, so
            // Executa still returns and the test goes on to report.
            ASSERT_EQ(j.Tabela.fieldByName("CODIGO").asInteger(), caso.grupo);
            j.btnOk->click();
            abertaAposGrupo = j.isVisible();
            if (!abertaAposGrupo)
                return;
            // Reached only when the group was refused: a visible window after the first click
            // means that OK did not accept it.
            j.dxDBTreeView1->setCurrentItem(
                j.dxDBTreeView1->NoDaChave(QString::number(caso.conta)));
            j.btnOk->click();
        });
        const auto c = componente(caso.tipo);
        const QString chave = c->Executa();
        EXPECT_EQ(titulo, caso.titulo);
        EXPECT_EQ(contas, caso.contas);
        // The comparison adds 1 for the general chart, which has both RECEITAS and DESPESAS at the
        // top; the other two kinds have just one of them.
        EXPECT_EQ(topo, 1 + (caso.tipo == tpPlanoContasTodos))
            << "groups at the top, accounts under them";
        EXPECT_EQ(abertaAposGrupo, !caso.grupoAceito);
        EXPECT_EQ(mensagens(kGrupos), caso.grupoAceito ? 0 : 1);
        EXPECT_EQ(chave, caso.resultado);
    }
}

// Typing in the edits moves the table and the tree together, and the radio group changes which
// accounts are listed. The readings are gathered inside the window and compared after it closes.
TEST_P(SearchScreens, TypingFindsTheFirstAccountAndTheActiveFilterNarrowsTheTree)
{
    QStringList achadas, inativas, todas;
    QString arvore;
    quandoAberta<TFMPesquisaPlanoContas>([&](TFMPesquisaPlanoContas& j) {
        // "2" stops at the group 2, while "2.0" goes on to 2.01, the first in number order to
        // begin with it, and not to 2.02.
        for (const char* numero : {"2", "2.0", "9"}) {
            QTest::keyClicks(j.edNumeroConta, numero);
            achadas << atual(j.Tabela, "NUMERO_CONTA");
            j.edNumeroConta->clear();
        }
        QTest::keyClicks(j.edNomeConta, "ene");
        achadas << atual(j.Tabela, "NOME");
        EXPECT_EQ(j.edNomeConta->text(), "ENE") << "typed in capitals";
        arvore =
            j.dxDBTreeView1->currentItem() ? j.dxDBTreeView1->currentItem()->text(0) : QString();
        QTest::keyClicks(j.edCodIntegracao, "4.1.1");
        achadas << atual(j.Tabela, "NOME");
        // The second button lists only inactive accounts, which leaves SERVICOS, and the third
        // lists both. The window starts on the active ones, which is why SERVICOS was missing
        // until here.
        QTest::mouseClick(j.RGAtivos->findChildren<QRadioButton*>().at(1), Qt::LeftButton);
        inativas = nomes(j);
        QTest::mouseClick(j.RGAtivos->findChildren<QRadioButton*>().at(2), Qt::LeftButton);
        todas = nomes(j);
        j.btnCancelar->click();
    });
    const auto c = componente(tpPlanoContasTodos);
    // Takes VENDAS out of the chart. It has to hold under each setting of the radio group, so
    // VENDAS is absent from the last list too, though that one has no restriction on INATIVO.
    c->set_WhereAdicional("NUMERO_CONTA <> '1.01'");
    EXPECT_EQ(c->Executa(), "") << "cancelled";
    // Clearing the edit goes back to the first account; "9" matches nothing and leaves it there.
    EXPECT_EQ(achadas, QStringList({"2", "2.01", "1", "ENERGIA", "ALUGUEL"}));
    EXPECT_EQ(arvore, "2.02 ;  ENERGIA") << "the tree follows the table";
    EXPECT_EQ(inativas, QStringList({"SERVICOS"}));
    EXPECT_EQ(todas, QStringList({"RECEITAS", "SERVICOS", "DESPESAS", "ALUGUEL", "ENERGIA"}))
        << "the extra condition stays";
}

// Here the search is attached to a table and started through it: the result is not a key but
// whether the table moved to the chosen account.
TEST_P(SearchScreens, TheTableLandsOnTheChosenAccountAndOtherScreensFindNothing)
{
    auto contas = tabela("TTP_MOVI");
    contas->setIndexFieldNames("COD_EMPRESA;CODIGO");
    contas->setFilter("COD_EMPRESA = 1");
    contas->setFiltered(true);
    contas->open();
    // Account 2 is the starting place. No step before the last one may move the table from it.
    ASSERT_TRUE(contas->locate("CODIGO", 2));

    TPesquisaGeral geral;
    geral.set_TBEmpresa(empresas.get());
    contas->set_Pesquisa(&geral);
    EXPECT_EQ(geral._Connection(), &conexao()) << "the table hands over its connection";
    // No window action is queued, so none of these kinds may open a window from a TPesquisaGeral.
    // That includes tpProcessoProdutivo, for which TPesquisaQEP does open one.
    for (TTTelaPesquisa outra : {tpProduto, tpProcessoProdutivo, tpFornecedor, tpNotaFiscal}) {
        geral.setTipoTelaPesquisa(outra);
        EXPECT_FALSE(contas->Pesquisa());
        EXPECT_EQ(contas->fieldByName("CODIGO").asInteger(), 2);
    }

    geral.setTipoTelaPesquisa(tpPlanoContasPagar);
    quandoAberta<TFMPesquisaPlanoContas>([](TFMPesquisaPlanoContas& j) { j.btnCancelar->click(); });
    EXPECT_FALSE(contas->Pesquisa());
    EXPECT_EQ(contas->fieldByName("CODIGO").asInteger(), 2) << "cancelled: the table does not move";

    quandoAberta<TFMPesquisaPlanoContas>([](TFMPesquisaPlanoContas& j) {
        QTest::keyClicks(j.edNomeConta, "ALU");
        // A user's double click: a click on the account, then the double click.
        const QPoint conta =
            j.dxDBTreeView1->visualItemRect(j.dxDBTreeView1->currentItem()).center();
        // Item views take their mouse events in the viewport, and visualItemRect gives its
        // rectangle in the viewport's coordinates, so both clicks go there and not to the tree
        // itself.
        QTest::mouseClick(j.dxDBTreeView1->viewport(), Qt::LeftButton, {}, conta);
        QTest::mouseDClick(j.dxDBTreeView1->viewport(), Qt::LeftButton, {}, conta);
    });
    // The double click chooses as the OK button does: "ALU" had found account 5, and the table
    // moves there from 2.
    EXPECT_TRUE(contas->Pesquisa());
    EXPECT_EQ(contas->fieldByName("NOME").asString(), "ALUGUEL");
    // geral is declared after contas and is destroyed before it, so the table must drop its
    // pointer first.
    contas->set_Pesquisa(nullptr);
}

// Opens the standard search on top of the chart, so two modal loops are nested. It must inherit
// the chart's kind and extra condition, and the chart must have its own conditions back
// afterwards.
TEST_P(SearchScreens, StandardSearchFromTheChartKeepsItsKindAndExtraCondition)
{
    // The search by name is entered in the dictionary before the chart opens, so that the standard
    // window has a field to search by.
    dicionario().addSearch("TTP_MOVI", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
    QStringList listadas;
    QString resultado;
    // The inner action is queued from inside the outer one, before the click that opens the second
    // window. Queued earlier, it could run while the chart was still the active modal window.
    quandoAberta<TFMPesquisaPlanoContas>([&](TFMPesquisaPlanoContas& j) {
        quandoAberta<TFMPesquisa>([&](TFMPesquisa& p) {
            (void)QTest::qWaitFor([&p] { return p.ativada(); });
            p.RGAtivos->setItemIndex(2);
            p.EPesquisa->setText("");
            // Enter with an empty text lists all that the inherited conditions let through. Of the
            // three payable accounts, ALUGUEL is number 2.01 and is dropped by the extra
            // condition.
            QTest::keyClick(p.EPesquisa, Qt::Key_Return);
            listadas = tabletest::coluna(*p.tabelaPesquisada(), "NOME");
            ASSERT_TRUE(p.tabelaPesquisada()->locate("NOME", "ENERGIA"));
            p.BitBtn1->click();
        });
        // This click returns only when the inner window has closed, so the next line reads the
        // table after its conditions were put back. The action does not click OK in the chart, yet
        // Executa answers with the account chosen in the inner window.
        j.btnPesqPadrao->click();
        resultado = atual(j.Tabela, "NOME") + "|" + j.Tabela._Filtro2 + "|" + j.Tabela.Filter();
    });
    const auto c = componente(tpPlanoContasPagar);
    c->set_WhereAdicional("NUMERO_CONTA <> '2.01'");
    EXPECT_EQ(c->Executa(), "1;6");
    EXPECT_EQ(listadas, QStringList({"DESPESAS", "ENERGIA"}))
        << "payable accounts of the company, less the extra condition";
    EXPECT_EQ(resultado, "ENERGIA|NUMERO_CONTA <> '2.01'|TIPO = 'S'")
        << "the window's conditions come back";
}

// A tree built only downwards from accounts without a parent would never reach these rows, and
// following parents upwards would never end. All three must still be shown and be selectable.
TEST_P(SearchScreens, AccountsWhoseParentsComeBackToThemStayInTheTree)
{
    // Bad rows: 8 under 9 and 9 under 8 (and 10 under itself).
    for (const char* conta : {"1, 8, 9, '3', 'CICLO A', 'E', 1, 0, '5', 5",
                              "1, 9, 8, '3.01', 'CICLO B', 'E', 1, 0, '5.1', 5",
                              "1, 10, 10, '3.02', 'PROPRIA', 'E', 1, 0, '5.2', 5"})
        execute(
            QStringLiteral(
                "INSERT INTO TTP_MOVI (COD_EMPRESA, CODIGO, CODIGO_PAI, NUMERO_CONTA, NOME, TIPO, "
                "LANCAVEL, INATIVO, CODIGO_INTEGRACAO, TIPO_CONTA) VALUES (%1)")
                .arg(QLatin1String(conta)));
    QStringList naArvore;
    QString atualNaArvore;
    quandoAberta<TFMPesquisaPlanoContas>([&](TFMPesquisaPlanoContas& j) {
        QTest::keyClicks(j.edNumeroConta, "3.01");
        for (const char* chave : {"8", "9", "10"}) {
            // The node's treeWidget is checked as well as the node: an item that was created but
            // not attached to a tree has none, and would not be visible to the user.
            const QTreeWidgetItem* no = j.dxDBTreeView1->NoDaChave(chave);
            if (no && no->treeWidget() == j.dxDBTreeView1)
                naArvore << chave;
        }
        atualNaArvore =
            j.dxDBTreeView1->currentItem() ? j.dxDBTreeView1->currentItem()->text(0) : QString();
        j.btnOk->click();
    });
    // Number 3.01 belongs to code 9, one of the two accounts in the cycle, so the key ends in 9.
    EXPECT_EQ(componente(tpPlanoContasReceber)->Executa(), "1;9");
    EXPECT_EQ(naArvore, QStringList({"8", "9", "10"}));
    EXPECT_EQ(atualNaArvore, "3.01 ;  CICLO B");
}

// The screen lists nothing until Enter is pressed, then filters by the beginning of the code. One
// opening goes through all the texts and accepts process 12; a second one is cancelled.
TEST_P(SearchScreens, ProductionProcessesOfTheCompanyByTheBeginningOfTheirCode)
{
    // Order 10 exists in both companies, so finding the title by its code alone could give the
    // wrong one.
    execute(
        "INSERT INTO TOS (COD_EMPRESA, CODIGO, N_OS, TITULO) VALUES (1, 10, '10', 'Estrutura')");
    execute("INSERT INTO TOS (COD_EMPRESA, CODIGO, N_OS, TITULO) VALUES (1, 20, '20', 'Portão')");
    execute(
        "INSERT INTO TOS (COD_EMPRESA, CODIGO, N_OS, TITULO) VALUES (2, 10, '10', 'Outra "
        "empresa')");
    // The values are company, code, description, work order, COD_OS_AUX, SEQ and FINALIZADO. Only
    // process 12 is finished, 21 is the only one of order 20, and 13 belongs to company 2 and must
    // not be listed.
    for (const char* processo : {"1, 11, 'CORTE', 10, 0, 1, 0", "1, 12, 'SOLDA', 10, 0, 2, 1",
                                 "1, 21, 'PINTURA', 20, 0, 1, 0", "2, 13, 'CORTE', 10, 0, 1, 0"})
        execute(QStringLiteral("INSERT INTO TPRO_PRO (COD_EMPRESA, CODIGO, DESCRICAO, COD_OS, "
                               "COD_OS_AUX, SEQ, FINALIZADO) "
                               "VALUES (%1)")
                    .arg(QLatin1String(processo)));
    // Set before the window opens, because its grid must come up with this colour on alternate
    // rows.
    XCorJanelaEstilo = 0xE0F0E0;
    QList<QStringList> vistos;
    QStringList ordens;
    bool maximizada = false;
    TColor alternada = 0;
    QString marcado;
    // The window can be visible before its maximised state arrives, so the action waits for that
    // state before reading it.
    quandoAberta<TFMPesquisaPRO_PRO>([&, this](TFMPesquisaPRO_PRO& j) {
        (void)QTest::qWaitFor([&j] { return j.windowState().testFlag(Qt::WindowMaximized); });
        maximizada = j.windowState().testFlag(Qt::WindowMaximized);
        alternada = j.TBGrid2->AlternatingRowColor();
        // An empty result becomes "-", which tells a column without a check box apart from one
        // with a ticked value.
        marcado = j.TBGrid1->ValorMarcado(j.TBGrid1->colunaDoCampo("FINALIZADO")).value_or("-");
        vistos << tabletest::coluna(j.Tabela, "CODIGO");
        // The empty text lists 11, 12 and 21, "1" leaves 11 and 12, and "2" leaves 21. No code
        // begins with the quoted text, so it must give an empty list and no SQL error.
        for (const char* codigo : {"", "1", "1'--", "2"}) {
            j.EProcesso->setText(codigo);
            QTest::keyClick(j.EProcesso, Qt::Key_Return);
            vistos << tabletest::coluna(j.Tabela, "CODIGO");
        }
        // Read while "2" is still in force: the current process is 21, whose order is 20, and so
        // the single title is that of order 20.
        ordens = tabletest::coluna(j.TBOS, "TITULO");
        // Process 12 is not in the list for "2", so the full list is brought back before locating
        // it.
        j.EProcesso->clear();
        QTest::keyClick(j.EProcesso, Qt::Key_Return);
        ASSERT_TRUE(j.Tabela.locate("CODIGO", 12));
        // The file name is the same for both engines, so only one of them saves it.
        if (isFirebird())
            salvaTela(j, "TFMPesquisaPRO_PRO");
        j.btnOk->click();
    });
    EXPECT_EQ(componente(tpProcessoProdutivo)->Executa(), "1;12");
    EXPECT_TRUE(maximizada);
    EXPECT_EQ(alternada, TColor(0xE0F0E0));
    EXPECT_EQ(marcado, "1") << "FINALIZADO shows as a check box";
    EXPECT_EQ(vistos, QList<QStringList>({{}, {"11", "12", "21"}, {"11", "12"}, {}, {"21"}}))
        << "nothing until Enter; then the company's processes whose code begins with the text, "
           "typed text bound";
    EXPECT_EQ(ordens, QStringList({"Portão"})) << "the work order of the current process";

    // The list is filled before cancelling, so there is a current process; the answer must still
    // be empty.
    quandoAberta<TFMPesquisaPRO_PRO>([](TFMPesquisaPRO_PRO& j) {
        QTest::keyClick(j.EProcesso, Qt::Key_Return);
        j.btnCancelar->click();
    });
    EXPECT_EQ(componente(tpProcessoProdutivo)->Executa(), "") << "cancelled";
}

// Walks the kinds by number, which requires the enumeration to run from 0 without gaps and in the
// order of its table of names.
TEST_P(SearchScreens, EveryKindOfScreenIsRegistered)
{
    for (int n = 0; n < int(kNomesTTTelaPesquisa.size()); ++n) {
        const auto tipo = TTTelaPesquisa(n);
        const std::unique_ptr<QObject> objeto =
            janelasPesquisa()->criaPesquisaTela(tipo, &conexao(), empresas.get());
        // The factory returns a plain QObject. The cast pointer is only borrowed from objeto, and
        // the assertion stops the test before a null is used.
        auto* c = dynamic_cast<TPesquisaQEP*>(objeto.get());
        ASSERT_NE(c, nullptr) << kNomesTTTelaPesquisa[tipo];
        EXPECT_EQ(c->TipoTelaPesquisa(), int(tipo));
        EXPECT_EQ(c->_Connection(), &conexao());
        EXPECT_EQ(c->_TBEmpresa(), empresas.get());
    }
    // Without a company table Executa must throw before it opens a window: no action is queued
    // here that would close one.
    auto semEmpresa = componente(tpPlanoContasTodos);
    semEmpresa->set_TBEmpresa(nullptr);
    EXPECT_THROW(semEmpresa->Executa(), std::exception);
}

// Account 2.02 is stored with TIPO_CONTA 3 and integration code 4.1.2; the window shows the first
// as words and the second as it is.
TEST_P(SearchScreens, SelectedAccountAndScreenshot)
{
    quandoAberta<TFMPesquisaPlanoContas>([this](TFMPesquisaPlanoContas& j) {
        QTest::keyClicks(j.edNumeroConta, "2.02");
        EXPECT_EQ(j.cbTipoConta->currentText(), "Despesa Variavel")
            << "the stored type as its text";
        EXPECT_EQ(j.edIntegracao->text(), "4.1.2");
        if (isFirebird())
            salvaTela(j, "TFMPesquisaPlanoContas");
        j.btnCancelar->click();
    });
    EXPECT_EQ(componente(tpPlanoContasTodos)->Executa(), "");
}

INSTANTIATE_ON_TABLE_ENGINES(SearchScreens);

}  // namespace

namespace {

// A table a script gives the component is let go when it is destroyed, so the component never
// reaches a freed one.
TEST(SearchComponent, ATableAScriptGaveIsLetGoWhenItIsDestroyed)
{
    for (const char* ajuste : {"_TBEmpresa", "_TTBPesquisa"}) {
        SCOPED_TRACE(ajuste);
        QObject tela;
        // On the stack although it has a parent: it is declared after tela, so it is destroyed
        // first and leaves the parent's list before the parent deletes its children.
        TPesquisa componente(&tela);
        auto* tabela = new TTBComponente(&tela, "TBEmpresa");
        // setProperty returns false for a name the class does not declare, so this also proves
        // that scripts can reach the property.
        ASSERT_TRUE(componente.setProperty(ajuste, QVariant::fromValue<QObject*>(tabela)));
        EXPECT_EQ(componente.property(ajuste).value<QObject*>(), tabela);
        delete tabela;
        EXPECT_EQ(componente.property(ajuste).value<QObject*>(), nullptr);
        // Both getters are checked in each pass: the one whose table was deleted must be empty
        // again, and the other must not have been filled by mistake.
        EXPECT_EQ(componente._TBEmpresa(), nullptr);
        EXPECT_EQ(componente._TTBPesquisa(), nullptr);
    }
}

}  // namespace
