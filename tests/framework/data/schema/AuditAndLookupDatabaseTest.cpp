// The change history and references to a record on the real engines.

#include <set>

#include "framework/data/schema/ChangeHistory.h"
#include "framework/data/schema/References.h"
#include "framework/library/Globals.h"
#include "platform/dataset/Field.h"
#include "tests/framework/data/schema/SchemaFixture.h"

using namespace zol;

namespace {

// These tests write change-history rows and look for records that refer to another, on each engine
// the suite is instantiated for. The fixture creates the history table, whose column types differ
// between Firebird and the other engine, and empties it before each test. One test registers
// changes to two city records and deletes the history of one of them. The others ask which tables
// refer to a record and read the names back from the message argument.
class Audit : public schematest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        // The set outlives each test's fixture, so insert().second is true only for the first test
        // of an engine and CREATE TABLE is not sent twice.
        static std::set<int> feitas;  // engines
        const QString blob = isFirebird() ? "BLOB SUB_TYPE 0" : "LONGBLOB";
        if (feitas.insert(int(GetParam())).second)
            execute(
                "CREATE TABLE THISTORICO_ALTERACOES (ID VARCHAR(15), TABELA_LINK VARCHAR(60), "
                "TABELA_INDICE_PRIMARIO VARCHAR(200), COD_USUARIO INTEGER, NOME_USUARIO "
                "VARCHAR(60), "
                "DATA_ALTERACAO " +
                QString(isFirebird() ? "TIMESTAMP" : "DATETIME") +
                ", ALTERACAO VARCHAR(100), CAMPO_ALTERADO VARCHAR(60), INFO_ANTERIOR " + blob +
                ", INFO_NOVA " + blob + ", OBS " + blob + ")");
        execute("DELETE FROM THISTORICO_ALTERACOES");
    }
};

TEST_P(Audit, HistoryKeepsLongValuesAndGoesRecordByRecord)
{
    cidades({"1|Campinas|SP", "2|Santos|SP"});
    XUsuario = "ana";
    XCodUsuario = 7;
    const QString longo(20000, u'x');
    auto um = aberta("TCIDADE", "CODIGO = 1");
    RegistraHistoricoAlteracao(*um, "ALTERACAO", "NOME", "Campinas", longo, "");
    RegistraHistoricoAlteracao(*um, "ALTERACAO", "UF", "SP", "RJ", "conferido");
    auto dois = aberta("TCIDADE", "CODIGO = 2");
    RegistraHistoricoAlteracao(*dois, "ALTERACAO", "NOME", "Santos", "Santos Dumont", "");

    // The third row belongs to record '2', so the count is 2 and not 3.
    EXPECT_EQ(count("THISTORICO_ALTERACOES",
                    "TABELA_LINK = 'TCIDADE' AND TABELA_INDICE_PRIMARIO = '1' AND "
                    "COD_USUARIO = 7 AND NOME_USUARIO = 'ana'"),
              2);
    EXPECT_EQ(
        scalar("SELECT INFO_NOVA FROM THISTORICO_ALTERACOES WHERE CAMPO_ALTERADO = 'NOME' AND "
               "TABELA_INDICE_PRIMARIO = '1'")
            .toByteArray(),
        longo.toUtf8());
    // The generated ID fills its VARCHAR(15) column exactly.
    EXPECT_EQ(scalar("SELECT ID FROM THISTORICO_ALTERACOES WHERE CAMPO_ALTERADO = 'UF'")
                  .toString()
                  .size(),
              15);

    ApagaHistoricoAlteracao(*um);
    EXPECT_EQ(count("THISTORICO_ALTERACOES"), 1);
    EXPECT_EQ(scalar("SELECT TABELA_INDICE_PRIMARIO FROM THISTORICO_ALTERACOES").toString(), "2");
}

TEST_P(Audit, ReferencesThroughDictionaryLookups)
{
    clientes();
    execute(
        "INSERT INTO TCONTATO (COD_EMPRESA, NOME, COD_CIDADE, FONE) VALUES (1, 'Zeca', 2, '1')");
    // A stale text shows that the call replaces the message instead of adding to it.
    QString mensagem = "antiga";
    EXPECT_TRUE(TemRestricaoIntegridade(*aberta("TCIDADE", "CODIGO = 1"), mensagem, false));
    EXPECT_EQ(mensagem, "TCLIENTE");
    EXPECT_TRUE(TemRestricaoIntegridade(*aberta("TCIDADE", "CODIGO = 2"), mensagem, false));
    // Table names come joined by CRLF in no promised order, hence the sort before comparing.
    QStringList nomes = mensagem.split("\r\n");
    nomes.sort();
    EXPECT_EQ(nomes, QStringList({"TCLIENTE", "TCONTATO"}));
    EXPECT_FALSE(TemRestricaoIntegridade(*aberta("TCIDADE", "CODIGO = 3"), mensagem, false));
    EXPECT_EQ(mensagem, "");
    EXPECT_TRUE(presenter.shown.isEmpty());
}

TEST_P(Audit, SynchronisedReferenceIgnoresTheCompany)
{
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 5, 'Matriz')");
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (2, 5, 'Filial')");
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO, COD_CLIENTE) VALUES (2, 1, 5)");
    auto cliente = aberta("TCLIENTE", "COD_EMPRESA = 1 AND CODIGO = 5");
    QString mensagem;
    // The only order is in company 2 and the client in company 1. With false the company must
    // match too, so nothing is found; with true, code 5 alone is enough.
    EXPECT_FALSE(TemRestricaoIntegridade(*cliente, mensagem, false));
    EXPECT_TRUE(TemRestricaoIntegridade(*cliente, mensagem, true));
    EXPECT_EQ(mensagem, "TPEDIDO");
}

INSTANTIATE_ON_TABLE_ENGINES(Audit);

}  // namespace
