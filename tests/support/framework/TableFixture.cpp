/*
 * Gives table tests a real database per engine and brings it to a known state before each test.
 * The first part describes extra dictionary tables and hands them to the shared application
 * database through preparaBanco(); the TableTest methods then reach that database through
 * bancoAtual(), chosen by the test's engine parameter. Connection and data are shared by the tests
 * of a binary, so SetUp() has to undo what an earlier test left. Tables registered with
 * adicionaTabelas() must be there before the database is first asked for.
 */
#include "tests/support/framework/TableFixture.h"

#include <vector>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TableServices.h"
#include "framework/library/Globals.h"
#include "tests/support/framework/ApplicationDatabase.h"

namespace tabletest {
namespace {

using testsupport::DictionaryField;
using testsupport::DictionaryTable;

// The company's service settings, a table the fixture makes itself, in the dictionary.
DictionaryTable configuracao()
{
    DictionaryTable configuracao{QStringLiteral("TCFG_SER")};
    configuracao.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("PRECISAO_DECI_VALO"), .type = QStringLiteral("ftInteger")},
    };
    return configuracao;
}

// Production processes: numbered per company, each a step (SEQ) of a work order (COD_OS).
DictionaryTable produtos()
{
    // CODIGO is the only field here with an increment; together with COD_EMPRESA it forms the key,
    // so the same number can occur in two companies.
    DictionaryTable produto{QStringLiteral("TPRO_PRO")};
    produto.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("DESCRICAO"), .size = 60},
        {.name = QStringLiteral("COD_OS"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("COD_OS_AUX"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("SEQ"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("FINALIZADO"), .type = QStringLiteral("ftInteger")},
    };
    return produto;
}

// Contacts: keyed by a name, a lookup whose key field comes after it, a generated code, and
// a phone the database requires while the dictionary does not.
DictionaryTable contatos()
{
    // The sizes here are repeated in the CREATE TABLE of preparaBanco(), for example NOME with 40
    // and IDENT with 15, so a change to a field has to be made in both places.
    DictionaryTable contato{QStringLiteral("TCONTATO")};
    contato.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("NOME"), .size = 40, .key = true},
        {.name = QStringLiteral("NOME_CIDADE"),
         .size = 60,
         .lookupTable = QStringLiteral("TCIDADE"),
         .lookupReturn = QStringLiteral("NOME"),
         .lookupLinks = {{QStringLiteral("COD_CIDADE"), QStringLiteral("CODIGO")}}},
        {.name = QStringLiteral("COD_CIDADE"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("IDENT"), .type = QStringLiteral("ftGUID"), .size = 15},
        {.name = QStringLiteral("FONE"), .size = 20},
    };
    return contato;
}

// A static inside a function is built on first use. adicionaTabelas() runs from static
// initialisers of other source files, whose order is not fixed, and a plain global list might not
// exist yet at that point.
std::vector<std::function<void(testsupport::DictionaryDatabase&)>>& tabelasAdicionais()
{
    static std::vector<std::function<void(testsupport::DictionaryDatabase&)>> lista;
    return lista;
}

// The tables these tests need besides the sample application, then those of the binary.
void preparaBanco(testsupport::DictionaryDatabase& d)
{
    d.addTable(configuracao(), false);
    d.addTable(produtos());
    d.addTable(contatos(), false);
    // Written by hand because the table must differ from its dictionary entry: FONE is NOT NULL
    // here, while contatos() says nothing of it being required.
    d.database().execute(QStringLiteral(
        "CREATE TABLE TCONTATO (COD_EMPRESA INTEGER NOT NULL, NOME VARCHAR(40) NOT NULL, "
        "NOME_CIDADE VARCHAR(60), COD_CIDADE INTEGER, IDENT VARCHAR(15), "
        "FONE VARCHAR(20) NOT NULL, PRIMARY KEY (COD_EMPRESA, NOME))"));
    // Runs in order of registration, after the fixture's own tables, so a callback can count on
    // those being in place.
    for (const auto& criar : tabelasAdicionais())
        criar(d);
}

// Picks the database by engine and passes the same alias and preparation on each call. An engine
// other than Firebird gets the alias "MY".
testsupport::ApplicationDatabase& bancoAtual(TestDatabase::Engine engine)
{
    const QString alias =
        engine == TestDatabase::Engine::Firebird ? QStringLiteral("FB") : QStringLiteral("MY");
    return testsupport::applicationDatabase(engine, alias, preparaBanco);
}

}  // namespace

// The result carries no information; it lets a test file make the call while initialising a
// namespace-scope variable.
bool adicionaTabelas(std::function<void(testsupport::DictionaryDatabase&)> criar)
{
    tabelasAdicionais().push_back(std::move(criar));
    return true;
}

// GoogleTest appends this text to the test's name, so it must be unique per engine and hold only
// letters, digits and underscores.
std::string engineName(const ::testing::TestParamInfo<TestDatabase::Engine>& info)
{
    return testsupport::engineName(info.param).toStdString();
}

// Moves the table's own cursor and leaves it at the end, so a test that needs a current record
// must position the table again. An empty table gives an empty list.
QStringList coluna(zol::TTB& tabela, const QString& campo)
{
    QStringList textos;
    for (tabela.first(); !tabela.eof(); tabela.next())
        textos << tabela.fieldByName(campo).asString();
    return textos;
}

// Rolls back first, so that pending changes of an earlier test on the shared connection are
// dropped before the tables are emptied. The list of tables is fixed: one added through
// adicionaTabelas() keeps its rows unless its own tests clear it.
void TableTest::SetUp()
{
    testsupport::ApplicationDatabase& b = bancoAtual(GetParam());
    if (b.connection->InTransaction())
        b.connection->Rollback();
    for (const char* t : {"TCIDADE", "TCLIENTE", "TPEDIDO", "TPEDIDO_ITENS", "TCFG_SER", "TPRO_PRO",
                          "TCONTATO", "TGENERAT", "TLOG_SISTEMA", "TSOL_MAX_OS"})
        b.db->execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    zol::XConexao = nullptr;
    zol::XPrecisaoQuantidade = zol::XPrecisaoValor = zol::XPrecisaoPercentual = 0;
    // An empty set of services and a null search window isolate the table layer. Both stay
    // installed until restored: the services by comServicosDaTabela() or TearDown(), the windows
    // by TearDown().
    semServicos_ = zol::servicosTabelaHook().install({});
    semJanelas_ = zol::janelasPesquisaHook().install(nullptr);
}

// Takes the hooks off in the reverse order of their installation.
void TableTest::TearDown()
{
    zol::XConexao = nullptr;
    semJanelas_.restore();
    semServicos_.restore();
}

zol::TConnection& TableTest::conexao()
{
    return *bancoAtual(GetParam()).connection;
}

testsupport::DictionaryDatabase& TableTest::dicionario()
{
    return *bancoAtual(GetParam()).dictionary;
}

QString TableTest::alias() const
{
    return bancoAtual(GetParam()).alias;
}

// Returns the table bound to the shared connection but not yet opened, so a test can still set it
// up before opening it.
std::unique_ptr<zol::TTB> TableTest::tabela(const QString& nome, const QString& componente)
{
    auto tb = std::make_unique<zol::TTB>(componente);
    tb->setConnection(&conexao());
    tb->setTableName(nome);
    return tb;
}

void TableTest::execute(const QString& sql) const
{
    bancoAtual(GetParam()).db->execute(sql);
}

QVariant TableTest::scalar(const QString& sql) const
{
    return bancoAtual(GetParam()).db->scalar(sql);
}

// The condition is pasted in as SQL, without the word "where": "UF = 'SP'" on TCIDADE becomes
// "select count(*) from TCIDADE where UF = 'SP'". An empty one counts the whole table.
int TableTest::count(const QString& tabela, const QString& condicao) const
{
    return scalar(QStringLiteral("select count(*) from ") + tabela +
                  (condicao.isEmpty() ? QString() : QStringLiteral(" where ") + condicao))
        .toInt();
}

// A row whose VALOR is null also gives -1, which keeps both cases apart from a counter that stands
// at 0.
int TableTest::contador(int empresa, const QString& chave) const
{
    const QVariant valor =
        scalar(QStringLiteral("select VALOR from TGENERAT where COD_EMPRESA = %1 and TABELA = '%2'")
                   .arg(empresa)
                   .arg(chave));
    return valor.isValid() && !valor.isNull() ? valor.toInt() : -1;
}

// "1|Campinas|SP" becomes VALUES (1, 'Campinas', 'SP'). A missing name or state is stored as an
// empty text, but the code is required, since it is written without quotes. An apostrophe in a
// name has to be doubled by the caller.
void TableTest::cidades(const QStringList& linhas) const
{
    for (const QString& linha : linhas) {
        const QStringList p = linha.split(QLatin1Char('|'));
        execute(QStringLiteral("INSERT INTO TCIDADE (CODIGO, NOME, UF) VALUES (%1, '%2', '%3')")
                    .arg(p.value(0), p.value(1), p.value(2)));
    }
}

}  // namespace tabletest
