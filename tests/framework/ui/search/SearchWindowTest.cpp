// The standard search window on Firebird and MariaDB: opened by the table's search, answered
// by the test from inside its modal loop, or shown and driven directly.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/ui/dataaware/TBData.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/search/RadioGroup.h"
#include "framework/ui/search/StandardSearchWindow.h"
#include "framework/ui/search/UPesquisa.h"
#include "tests/framework/ui/search/SearchFixture.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::TableTest;

namespace {

using testsupport::DictionaryTable;

// Brands: rows that can be inactive.
const bool marcas = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    // The initialiser of marcas hands this lambda over during static initialisation, before any
    // test body runs. Company and code form the key. INATIVO is the field that decides whether the
    // window offers its active/inactive choice: TCLIENTE has none, so the two tables cover both
    // cases.
    DictionaryTable marca{QStringLiteral("TMARCA")};
    marca.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("NOME"), .size = 40},
        {.name = QStringLiteral("INATIVO"), .type = QStringLiteral("ftInteger")},
    };
    d.addTable(marca);
});

// Fixture run once per table engine. SetUp leaves known customers and search definitions in the
// database and registers the standard window. A test then takes one of two paths: it queues an
// action with quandoAberta and calls the table's Pesquisa(), or it shows the window itself with
// janela() and drives its controls. Messages the window reports are read from presenter.shown.
class SearchWindow : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // The tests count on starting from empty tables. The first-use test expects no stored
        // choice, and the brand rows are inserted with fixed keys 1 to 3, which rows left by an
        // earlier test would collide with.
        for (const char* t : {"TINI", "TMARCA", "SPESQ", "SPESQAUX"})
            execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        XConexao = &conexao();
        // Company 1 and user 7 reappear in the names of the stored sections, as in
        // "NOME_PESQ_PADRAO_1;7TCLIENTE", so changing them here changes what ini() must ask for.
        XCodEmpresa = 1;
        XCodUsuario = 7;
        // The registration lasts as long as this object is held, so it is kept in the fixture and
        // not in a local.
        registro = registraPesquisaPadrao();
        // The four customers are chosen to separate the filters. In company 1 two names begin with
        // "Jo", and customers 1 and 3 share a date. Customer 4 would match both "JOS" and that
        // date, but belongs to company 2 and must stay out of the results.
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO) VALUES (1, 1, 'José "
            "Silva', DATE '2024-05-10')");
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO) VALUES (1, 2, 'Joana "
            "Prado', DATE '2024-06-01')");
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO) VALUES (1, 3, 'Maria "
            "Luiz', DATE '2024-05-10')");
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, DATA_CADASTRO) VALUES (2, 4, 'Jose "
            "Outro', DATE '2024-05-10')");
        // The sequence number sets which definition comes first: with nothing stored, the window
        // opens on number 1, TCLIENTE_P_NOME. The third argument is the index whose last field is
        // searched and whose order the results follow.
        dicionario().addSearch("TCLIENTE", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
        dicionario().addSearch("TCLIENTE", 2, "CODIGO", "COD_EMPRESA;CODIGO", "Código");
        dicionario().addSearch("TCLIENTE", 3, "DATA", "COD_EMPRESA;DATA_CADASTRO",
                               "Data de cadastro");
    }
    void TearDown() override
    {
        // Released before the base class takes down what the fixture runs on.
        registro.reset();
        TableTest::TearDown();
    }

    // Shows the window without a modal loop, so the test keeps control and owns the result. The
    // antes callback is for properties that must be in place when the window loads, such as
    // Xfiltro2 or xFiltrado.
    std::unique_ptr<TFMPesquisa> janela(const QString& tabela,
                                        const QString& nomePesquisa = QString(),
                                        const std::function<void(TFMPesquisa&)>& antes = {})
    {
        return searchtest::mostra<TFMPesquisa>(conexao(), tabela, nomePesquisa, antes);
    }
    // Call this before Pesquisa(), which does not return until its modal loop ends. The action
    // runs inside that loop, so it should finish with something that closes the window, such as
    // Return on a result row or Escape.
    static void quandoAberta(const std::function<void(TFMPesquisa&)>& acao)
    {
        searchtest::quandoAberta<TFMPesquisa>(acao);
    }
    static void procura(TFMPesquisa& j, const QString& texto) { searchtest::procura(j, texto); }
    static QStringList nomes(TFMPesquisa& j) { return searchtest::achados(j); }

    // The "-" is the value returned when the key is absent, so an expectation of "-" means that
    // nothing was stored.
    QString ini(const QString& sessao, const QString& chave)
    {
        return INILeStringBanco(sessao, chave, "-", &conexao());
    }

    // Resetting it withdraws the standard window and uncovers the registration beneath, which the
    // layering test relies on.
    std::unique_ptr<TRegistroPesquisaPadrao> registro;
};

TEST_P(SearchWindow, TableSearchOpensTheWindowAndLandsOnTheChosenRecord)
{
    auto clientes = tabela("TCLIENTE", "TBClientes");
    clientes->setIndexFieldNames("COD_EMPRESA;CODIGO");
    clientes->open();
    QStringList vistos;
    QString definicao;
    // Each variable starts at a value opposite to the expected one, so the checks fail if the
    // action never runs. The results are copied out because the window belongs to the Pesquisa()
    // call.
    int opcao = -1, ativos = -1;
    bool fonetica = true, ativosVisivel = true;
    quandoAberta([&](TFMPesquisa& j) {
        definicao = j.TBPesquisa.fieldByName("NomePesquisa").asString();
        opcao = j.RGOpcao->ItemIndex();
        ativos = j.RGAtivos->ItemIndex();
        fonetica = j.cbBuscaFonetica->isChecked();
        ativosVisivel = j.RGAtivos->isVisible();
        procura(j, "JOS");
        vistos = nomes(j);
        ASSERT_EQ(j.TBGridPesqDBTableView1->rowCount(), 1);
        // Return on the grid accepts the current row: Pesquisa() then returns true and the
        // caller's table stands on that customer.
        QTest::keyClick(j.TBGridPesqDBTableView1->tableView(), Qt::Key_Return);
    });
    EXPECT_TRUE(clientes->Pesquisa());

    // First use: the table's NOME definition, "Iniciando com", "Ativo", no phonetic search.
    EXPECT_EQ(definicao, "TCLIENTE_P_NOME");
    EXPECT_EQ(opcao, 0);
    EXPECT_EQ(ativos, 0);
    EXPECT_FALSE(fonetica);
    EXPECT_FALSE(ativosVisivel) << "TCLIENTE has no INATIVO field";
    // Letter case aside, and only within the company.
    EXPECT_EQ(vistos, QStringList{"José Silva"});
    EXPECT_EQ(clientes->fieldByName("CODIGO").asInteger(), 1);
    // Three customers belong to company 1, yet after the search the table holds only the chosen
    // one.
    EXPECT_EQ(clientes->recordCount(), 1);
    // The definition name is written only when it differs from the default, whereas the three
    // options below are written even at their initial 0.
    EXPECT_EQ(ini("NOME_PESQ_PADRAO_1;7TCLIENTE", "NOME_PESQUISA"), "-")
        << "the default is not stored";
    EXPECT_EQ(ini("OPCAO_PESQ_PADRAO_1;7TCLIENTE", "INDEX"), "0");
    EXPECT_EQ(ini("ATIVO_PESQ_PADRAO_1;7TCLIENTE", "INDEX"), "0");
    EXPECT_EQ(ini("BUSFONETICA_PESQ_PADRAO_1;7TCLIENTE", "BUSCA_FONETICA"), "0");

    // The typed text finds customer 3, a different row from the current one, so a cancelled search
    // that moved the table would be noticed.
    quandoAberta([&](TFMPesquisa& j) {
        procura(j, "MARIA");
        QTest::keyClick(&j, Qt::Key_Escape);
    });
    EXPECT_FALSE(clientes->Pesquisa());
    EXPECT_EQ(clientes->fieldByName("CODIGO").asInteger(), 1)
        << "a cancelled search stays on the record";
}

TEST_P(SearchWindow, UserButtonsRaiseTheTablesEvents)
{
    auto clientes = tabela("TCLIENTE", "TBClientes");
    clientes->UserCaption1 = "Novo cliente";
    QObject* remetente = nullptr;
    // The handler keeps only the sender's address. It is compared with the button's address after
    // the search and not dereferenced, so it does not matter whether the window still exists.
    clientes->UserButtom1 = [&remetente](QObject* sender, platform::DataSet*) {
        remetente = sender;
    };
    bool visivel1 = false, visivel2 = true;
    QPushButton* botao = nullptr;
    quandoAberta([&](TFMPesquisa& j) {
        visivel1 = j.BtnUserButton1->isVisible();
        visivel2 = j.BtnUserButton2->isVisible();
        botao = j.BtnUserButton1;
        j.BtnUserButton1->click();
    });
    // A user button is not a choice of record, so the search counts as not answered.
    EXPECT_FALSE(clientes->Pesquisa());
    EXPECT_TRUE(visivel1);
    EXPECT_FALSE(visivel2) << "no caption, no button";
    EXPECT_EQ(remetente, botao);
}

// The advanced search window as another unit registers it: it positions the table it is
// given on a record and closes with OK.
class PesquisaAvancada : public TJanelasPesquisa {
public:
    // Stands in for a real dialog and shows nothing. It keeps a reference to the caller's table,
    // which must therefore outlive it.
    class Janela : public TJanelaPesquisaAvancada {
    public:
        explicit Janela(TTB& t) : tabela(t) {}
        // The result of positioning doubles as the dialog's OK: true when customer 2 is found.
        bool ShowModal() override { return tabela.PosicionaTB("CODIGO = 2"); }
        bool FMudouVisao() const override { return false; }
        TTB& tabela;
    };
    // This registration offers no standard search of its own, so a window that does open in the
    // test below must come from the layer registered above it.
    std::unique_ptr<TJanelaPesquisa> criaPesquisa(TTB&, const TParametrosPesquisa&) override
    {
        return nullptr;
    }
    std::unique_ptr<TJanelaPesquisaAvancada> criaPesquisaAvancada(TTB& tabela,
                                                                  const QString&) override
    {
        return std::make_unique<Janela>(tabela);
    }
    std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, TConnection*, TTB*) override
    {
        // The object's name carries the requested screen type, which lets the test see both who
        // answered and that the number arrived unchanged.
        auto tela = std::make_unique<QObject>();
        tela->setObjectName(QString::number(tipoTela));
        return tela;
    }
};

TEST_P(SearchWindow, AdvancedSearchAndScreensStayWithTheEarlierRegistration)
{
    // The order builds the layers: the fixture's registration goes first, avancada is installed at
    // the bottom, and the standard window is registered again on top of it. Because avancada is
    // declared before anterior, it is still alive when anterior is destroyed.
    registro.reset();
    PesquisaAvancada avancada;
    const auto anterior = janelasPesquisaHook().install(&avancada);
    registro = registraPesquisaPadrao();
    auto clientes = tabela("TCLIENTE", "TBClientes");
    clientes->setIndexFieldNames("COD_EMPRESA;CODIGO");
    bool visivel = false;
    quandoAberta([&](TFMPesquisa& j) {
        visivel = j.btnPesqAvancada->isVisible();
        // The click travels through the standard window to avancada, whose Janela puts the table
        // on customer 2 and returns true. Pesquisa() then returns true as well, with the table on
        // Joana Prado.
        j.btnPesqAvancada->click();
    });
    EXPECT_TRUE(clientes->Pesquisa());
    EXPECT_TRUE(visivel) << "customers allow the advanced search";
    EXPECT_EQ(clientes->fieldByName("NOME").asString(), "Joana Prado");
    const std::unique_ptr<QObject> tela =
        janelasPesquisa()->criaPesquisaTela(5, &conexao(), nullptr);
    ASSERT_NE(tela, nullptr) << "the specialised screens stay with the earlier registration";
    EXPECT_EQ(tela->objectName(), "5");
    registro.reset();
    EXPECT_EQ(janelasPesquisa(), &avancada) << "the earlier registration comes back";
    {
        registro = registraPesquisaPadrao();
        // Installing a null registration over the standard layer sets up a release out of order:
        // the lower one is dropped while the upper one is still in place.
        const auto doTeste = janelasPesquisaHook().install(nullptr);
        registro.reset();  // the layer goes first: what came after it stays in place
        EXPECT_EQ(janelasPesquisa(), nullptr);
    }
    // Leaving the block destroys doTeste. The lookup must then give avancada and not the standard
    // layer, which has already been released.
    EXPECT_EQ(janelasPesquisa(), &avancada);
}

TEST_P(SearchWindow, MatchOptions)
{
    struct Caso {
        int opcao;
        const char* texto;
        QStringList esperado;
    };
    // Option 0 matches the start of the name, 1 the whole name and 2 any part of it. So "JOANA"
    // finds nothing with option 1, because the stored name is "Joana Prado", and "LUIZ" needs
    // option 2. An empty text with option 0 lists the whole company. Expected names are in index
    // order, by NOME.
    const Caso casos[] = {
        {0, "JO", {"Joana Prado", "José Silva"}},
        {0, "", {"Joana Prado", "José Silva", "Maria Luiz"}},
        {1, "JOANA PRADO", {"Joana Prado"}},
        {1, "JOANA", {}},
        {2, "LUIZ", {"Maria Luiz"}},
        {2, "A", {"Joana Prado", "José Silva", "Maria Luiz"}},
    };
    auto j = janela("TCLIENTE");
    for (const Caso& c : casos) {
        // Cleared on each round so that the count below covers this search alone.
        presenter.shown.clear();
        j->RGOpcao->setItemIndex(c.opcao);
        procura(*j, c.texto);
        EXPECT_EQ(nomes(*j), c.esperado) << c.opcao << " " << c.texto;
        EXPECT_EQ(presenter.shown.size(), c.esperado.isEmpty() ? 1 : 0);
        // EXPECT_EQ does not stop the test, so the list is checked again before front() is used.
        if (c.esperado.isEmpty() && !presenter.shown.isEmpty()) {
            EXPECT_EQ(presenter.shown.front().dialogo.pTexto, "Pesquisa não encontrada");
        }
    }
    // Up and Down move through the rows found while the typing goes on.
    j->RGOpcao->setItemIndex(0);
    // "JO" finds Joana and then José, with Joana current. The arrow keys go to the edit box, not
    // to the grid, and still move the record.
    procura(*j, "JO");
    QTest::keyClick(j->EPesquisa, Qt::Key_Down);
    EXPECT_EQ(j->tabelaPesquisada()->fieldByName("NOME").asString(), "José Silva");
    QTest::keyClick(j->EPesquisa, Qt::Key_Up);
    EXPECT_EQ(j->tabelaPesquisada()->fieldByName("NOME").asString(), "Joana Prado");
}

TEST_P(SearchWindow, DateDefinitionSearchesTheExactDate)
{
    auto j = janela("TCLIENTE", "DATA");
    EXPECT_TRUE(j->TBData1->isVisible());
    EXPECT_FALSE(j->EPesquisa->isVisible());
    EXPECT_FALSE(j->XGravarNomePesquisa) << "the caller named the definition";
    // Set to "starts with" on purpose: searching by date must switch the choice to 1, the exact
    // match, as checked below.
    j->RGOpcao->setItemIndex(0);
    j->TBData1->setDate(QDate(2024, 5, 10));
    QTest::keyClick(j->TBData1, Qt::Key_Return);
    EXPECT_EQ(j->RGOpcao->ItemIndex(), 1);
    QStringList achados = nomes(*j);
    achados.sort();  // one date: the order among them is the database's
    // Customers 1 and 3 share 10 May 2024. Customer 4 has the same date but belongs to company 2.
    EXPECT_EQ(achados, (QStringList{"José Silva", "Maria Luiz"}));
}

TEST_P(SearchWindow, ActiveInactiveOrAll)
{
    // A null INATIVO counts as active, just like 0, so Acme is expected beside Apex. All three
    // names begin with "A", which leaves the active/inactive choice as the only thing that
    // separates them.
    execute("INSERT INTO TMARCA (COD_EMPRESA, CODIGO, NOME, INATIVO) VALUES (1, 1, 'Acme', NULL)");
    execute("INSERT INTO TMARCA (COD_EMPRESA, CODIGO, NOME, INATIVO) VALUES (1, 2, 'Apex', 0)");
    execute("INSERT INTO TMARCA (COD_EMPRESA, CODIGO, NOME, INATIVO) VALUES (1, 3, 'Atlas', 1)");
    dicionario().addSearch("TMARCA", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
    auto j = janela("TMARCA");
    ASSERT_TRUE(j->RGAtivos->isVisible());
    // Choice 0 lists active rows, 1 inactive rows and 2 both.
    const QList<std::pair<int, QStringList>> casos = {
        {0, {"Acme", "Apex"}}, {1, {"Atlas"}}, {2, {"Acme", "Apex", "Atlas"}}};
    for (const auto& [indice, esperado] : casos) {
        j->RGAtivos->setItemIndex(indice);
        procura(*j, "A");
        EXPECT_EQ(nomes(*j), esperado) << indice;
    }
}

TEST_P(SearchWindow, CallerConditionAndCompanyZeroAsOne)
{
    auto j = janela("TCLIENTE", QString(), [](TFMPesquisa& w) {
        // Company 0 is replaced by 1 while the window opens, so the rows of company 1 are found.
        w.XCodEmpresa = 0;
        // "JO" alone would find customers 1 and 2; this condition removes José Silva.
        w.Xfiltro2 = "CODIGO <> 1";
    });
    EXPECT_EQ(j->XCodEmpresa, 1);
    procura(*j, "JO");
    EXPECT_EQ(nomes(*j), QStringList{"Joana Prado"});
}

// The caller's second condition travels with the values its placeholders stand for, and the
// window binds them in its own statement.
TEST_P(SearchWindow, CallerConditionWithBoundValues)
{
    auto clientes = tabela("TCLIENTE", "TBClientes");
    clientes->setIndexFieldNames("COD_EMPRESA;CODIGO");
    // ParametroCondicao gives the text to place in the condition, while the name itself travels as
    // a bound value. The test fails if the window takes over the condition without its value.
    clientes->_Filtro2 = "NOME <> " + clientes->ParametroCondicao("José Silva");
    QStringList vistos;
    quandoAberta([&](TFMPesquisa& j) {
        procura(j, "JO");
        vistos = nomes(j);
        QTest::keyClick(j.TBGridPesqDBTableView1->tableView(), Qt::Key_Return);
    });
    EXPECT_TRUE(clientes->Pesquisa());
    EXPECT_EQ(vistos, QStringList{"Joana Prado"});
    EXPECT_EQ(clientes->fieldByName("CODIGO").asInteger(), 2);
}

TEST_P(SearchWindow, PhoneticSearchFindsWhatSoundsTheSame)
{
    auto j = janela("TCLIENTE");
    j->cbBuscaFonetica->setChecked(true);
    // "Luiz" is the second word of "Maria Luiz", so the match must be allowed anywhere in the
    // name. The typed "LUIS" differs in its last letter and can match only by sound.
    j->RGOpcao->setItemIndex(2);
    procura(*j, "LUIS");
    EXPECT_EQ(nomes(*j), QStringList{"Maria Luiz"});
}

TEST_P(SearchWindow, ChoicesAreRememberedPerUserCompanyAndTable)
{
    {
        auto j = janela("TCLIENTE");
        EXPECT_TRUE(j->XGravarNomePesquisa);
        j->QEPcxGrid1DBTableView1->tableView()->setFocus();
        // Moves from the default definition to another one, so that there is a name to store,
        // unlike in the first-use test.
        j->TBPesquisa.locate("NomePesquisa", "TCLIENTE_P_CODIGO");
        j->RGOpcao->setItemIndex(2);
        j->cbBuscaFonetica->setChecked(true);
        j->BitBtn2->click();  // cancelling saves too
    }
    EXPECT_EQ(ini("NOME_PESQ_PADRAO_1;7TCLIENTE", "NOME_PESQUISA"), "TCLIENTE_P_CODIGO");
    {
        // A new window for the same company, user and table must start from the choices the
        // previous one saved.
        auto j = janela("TCLIENTE");
        EXPECT_EQ(j->TBPesquisa.fieldByName("NomePesquisa").asString(), "TCLIENTE_P_CODIGO");
        EXPECT_EQ(j->RGOpcao->ItemIndex(), 2);
        EXPECT_TRUE(j->cbBuscaFonetica->isChecked());
        j->reject();
    }
    // Leaves the company out of the section name: "1;7TCLIENTE" becomes "7TCLIENTE". Nothing is
    // stored there yet, so the window falls back to its defaults.
    XSessaoSemEmpresa = true;
    {
        auto j = janela("TCLIENTE");
        EXPECT_EQ(j->TBPesquisa.fieldByName("NomePesquisa").asString(), "TCLIENTE_P_NOME")
            << "another section";
        j->reject();
    }
    // Cancelling the third window wrote its untouched option, 0, to the section without company;
    // the 2 chosen earlier lies in the other section.
    EXPECT_EQ(ini("OPCAO_PESQ_PADRAO_7TCLIENTE", "INDEX"), "0");
}

TEST_P(SearchWindow, ResultListsKeysVisibleAndExtraFields)
{
    dicionario().addSearchField("TCLIENTE", "OBS");
    auto j = janela("TCLIENTE");
    QStringList campos = j->XCamposSelect.split(", ");
    // The key fields come first in the select list, ahead of the visible and extra fields.
    EXPECT_EQ(campos.mid(0, 2), (QStringList{"COD_EMPRESA", "CODIGO"}));
    EXPECT_TRUE(campos.contains("NOME"));
    EXPECT_TRUE(campos.contains("OBS")) << "not visible in searches, but listed for the table";
    // removeDuplicates returns how many entries it removed, so 0 means that no field is selected
    // twice.
    EXPECT_EQ(campos.removeDuplicates(), 0);
    GridTableView* v = j->TBGridPesqDBTableView1;
    EXPECT_NE(v->columnByField("OBS"), nullptr);
    for (int i = 0; i < v->columnCount(); ++i)
        EXPECT_LE(v->column(i)->Width, 400);

    procura(*j, "MARIA");
    searchtest::salvaImagem(*j, "search_window");
}

TEST_P(SearchWindow, NotFoundIsSaidOnceWhenTheWindowOpensFiltered)
{
    auto j = janela("TCLIENTE", "NOME", [](TFMPesquisa& w) {
        w.xFiltrado = true;
        // No customer has code 999, so the search made while opening finds nothing and reports it
        // before the test touches a control.
        w.Xfiltro2 = "CODIGO = 999";
    });
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown.front().dialogo.pTexto, "Pesquisa não encontrada");
    // One activation change is sent by hand and another requested from the window system. Neither
    // may repeat the opening search, and the short wait lets queued events run before the messages
    // are counted again.
    QEvent ativacao(QEvent::ActivationChange);
    QApplication::sendEvent(j.get(), &ativacao);
    j->activateWindow();
    QTest::qWait(20);
    EXPECT_EQ(presenter.shown.size(), 1);
}

TEST_P(SearchWindow, DefinitionNamingSomethingElseIsRefused)
{
    // Removes the definitions from SetUp, so the one added next is the only one the window can
    // use.
    execute("DELETE FROM SPESQ");
    // The second index field is not a plain field name. It must be refused as a name before it can
    // become part of the statement.
    dicionario().addSearch("TCLIENTE", 1, "NOME", "COD_EMPRESA;NOME) or (1=1", "Nome");
    auto j = janela("TCLIENTE");
    j->EPesquisa->setText("X");
    // Called directly, the handler lets the exception out. The same key sent as an event, below,
    // must end as a message instead.
    EXPECT_THROW(j->EPesquisaKeyDown(Qt::Key_Return), Exception);
    presenter.shown.clear();
    QTest::keyClick(j->EPesquisa, Qt::Key_Return);
    ASSERT_EQ(presenter.shown.size(), 1) << "reported, not thrown out of the event loop";
    EXPECT_TRUE(presenter.shown.front().dialogo.pTexto.contains("Nome inválido"));
    EXPECT_TRUE(nomes(*j).isEmpty());
}

// What fails while the window shows is reported, never thrown out through the toolkit.
TEST_P(SearchWindow, AFailureWhileShowingIsReported)
{
    // A definition in the dictionary naming a table that is no name.
    dicionario().addSearch("TCLIENTE WHERE 1=1", 1, "NOME", "COD_EMPRESA;NOME", "Nome");
    // Cleared before the window is created, because the message is expected while it is being
    // shown.
    presenter.shown.clear();
    auto j = janela("TCLIENTE WHERE 1=1");
    ASSERT_FALSE(presenter.shown.isEmpty());
    EXPECT_TRUE(presenter.shown.front().dialogo.pTexto.contains("Nome inválido"))
        << presenter.shown.front().dialogo.pTexto.toStdString();
}

TEST_P(SearchWindow, TableWithoutDefinitionsSaysSo)
{
    auto j = janela("TCIDADE");
    // Drops whatever opening the window may have reported, so the single message counted below
    // comes from the search. SetUp adds definitions only for TCLIENTE.
    presenter.shown.clear();
    procura(*j, "RECIFE");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown.front().dialogo.pTexto,
              "Não há pesquisa cadastrada para a tabela TCIDADE");
}

// The TEST_P bodies above run only for the engines instantiated here; a new one is picked up
// without being listed anywhere.
INSTANTIATE_ON_TABLE_ENGINES(SearchWindow);

}  // namespace
