// The change history, the deletion's table log, references to a record and the physical
// lookup copies on the real engines.

#include <set>

#include "framework/data/schema/ChangeHistory.h"
#include "framework/data/schema/PhysicalLookup.h"
#include "framework/data/schema/References.h"
#include "framework/data/schema/SchemaStartUp.h"
#include "framework/library/Globals.h"
#include "platform/dataset/Field.h"
#include "tests/framework/data/schema/SchemaFixture.h"

using namespace zol;

namespace {

using schematest::Coluna;

class Audit : public schematest::SchemaTest {
protected:
    void SetUp() override
    {
        SchemaTest::SetUp();
        static std::set<std::pair<int, int>> feitas;  // (engine, table)
        const int engine = int(GetParam());
        const QString blob = isFirebird() ? "BLOB SUB_TYPE 0" : "LONGBLOB";
        const QString texto = isFirebird() ? "BLOB SUB_TYPE TEXT" : "LONGTEXT";
        if (feitas.insert({engine, 0}).second)
            execute(
                "CREATE TABLE THISTORICO_ALTERACOES (ID VARCHAR(15), TABELA_LINK VARCHAR(60), "
                "TABELA_INDICE_PRIMARIO VARCHAR(200), COD_USUARIO INTEGER, NOME_USUARIO "
                "VARCHAR(60), "
                "DATA_ALTERACAO " +
                QString(isFirebird() ? "TIMESTAMP" : "DATETIME") +
                ", ALTERACAO VARCHAR(100), CAMPO_ALTERADO VARCHAR(60), INFO_ANTERIOR " + blob +
                ", INFO_NOVA " + blob + ", OBS " + blob + ")");
        if (feitas.insert({engine, 1}).second)
            execute(
                "CREATE TABLE TLOG_ZOL (COD_EMPRESA INTEGER, TABELA VARCHAR(60), USUARIO "
                "VARCHAR(60), "
                "CODIGO INTEGER, CHAVE_PRIMARIA VARCHAR(200), DATA DATE, OPERACAO VARCHAR(20), "
                "HORA TIME, LOG " +
                texto + ")");
        execute("DELETE FROM THISTORICO_ALTERACOES");
        execute("DELETE FROM TLOG_ZOL");
        schemaStartUp();
    }
    void TearDown() override
    {
        schemaShutDown();
        SchemaTest::TearDown();
    }

    // The table open on the rows of a condition, the first one current.
    std::unique_ptr<TTB> aberta(const QString& nome, const QString& condicao)
    {
        auto tb = tabela(nome);
        tb->_TabelaVaziaPrimeiraExecucao = false;
        tb->setFilter(condicao);
        tb->setFiltered(true);
        tb->open();
        return tb;
    }

    void clientes()
    {
        cidades({"1|Campinas|SP", "2|Santos|SP", "3|Recife|PE"});
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE, NOME_CIDADE) VALUES (1, "
            "1, 'Ana', 1, 'Campinas')");
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE, NOME_CIDADE) VALUES (1, "
            "2, 'Bia', 2, 'Santos')");
        execute(
            "INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE, NOME_CIDADE) VALUES (1, "
            "3, 'Caio', 1, 'Campinas')");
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

    EXPECT_EQ(count("THISTORICO_ALTERACOES",
                    "TABELA_LINK = 'TCIDADE' AND TABELA_INDICE_PRIMARIO = '1' AND "
                    "COD_USUARIO = 7 AND NOME_USUARIO = 'ana'"),
              2);
    EXPECT_EQ(
        scalar("SELECT INFO_NOVA FROM THISTORICO_ALTERACOES WHERE CAMPO_ALTERADO = 'NOME' AND "
               "TABELA_INDICE_PRIMARIO = '1'")
            .toByteArray(),
        longo.toUtf8());
    EXPECT_EQ(scalar("SELECT ID FROM THISTORICO_ALTERACOES WHERE CAMPO_ALTERADO = 'UF'")
                  .toString()
                  .size(),
              15);

    ApagaHistoricoAlteracao(*um);
    EXPECT_EQ(count("THISTORICO_ALTERACOES"), 1);
    EXPECT_EQ(scalar("SELECT TABELA_INDICE_PRIMARIO FROM THISTORICO_ALTERACOES").toString(), "2");
}

TEST_P(Audit, DeletionLogsOnlyPendingChangesOfLoggedFields)
{
    cidades({"1|Velho|SP", "2|Santos|SP", "3|Recife|PE"});
    auto tb = aberta("TCIDADE", "CODIGO = 1");
    tb->_AplicaUpdates = false;
    tb->edit();
    tb->fieldByName("NOME").setAsString("Novo");
    tb->post();
    tb->deleteRecord();
    tb->ApplyUpdates(-1);
    ASSERT_EQ(count("TLOG_ZOL"), 1);
    EXPECT_EQ(
        count(
            "TLOG_ZOL",
            "COD_EMPRESA = 1 AND TABELA = 'TCIDADE' AND USUARIO = 'UTILITARIO_ZOL' AND CODIGO = 0 "
            "AND CHAVE_PRIMARIA = '1' AND OPERACAO = 'APAGAR' AND DATA IS NOT NULL AND HORA IS NOT "
            "NULL"),
        1);
    EXPECT_EQ(scalar("SELECT LOG FROM TLOG_ZOL").toString(), "NOME: De Novo  Para (Velho)\r\n");

    auto semMudanca = aberta("TCIDADE", "CODIGO = 2");
    semMudanca->deleteRecord();
    EXPECT_EQ(count("TLOG_ZOL"), 1) << "nothing pending, nothing logged";

    XIgnoraLogZOL = true;
    auto ignorado = aberta("TCIDADE", "CODIGO = 3");
    ignorado->_AplicaUpdates = false;
    ignorado->edit();
    ignorado->fieldByName("UF").setAsString("RJ");
    ignorado->post();
    ignorado->deleteRecord();
    ignorado->ApplyUpdates(-1);
    EXPECT_EQ(count("TLOG_ZOL"), 1);
    EXPECT_EQ(count("TCIDADE"), 0);
}

TEST_P(Audit, ReferencesThroughDictionaryLookups)
{
    clientes();
    execute(
        "INSERT INTO TCONTATO (COD_EMPRESA, NOME, COD_CIDADE, FONE) VALUES (1, 'Zeca', 2, '1')");
    QString mensagem = "antiga";
    EXPECT_TRUE(TemRestricaoIntegridade(*aberta("TCIDADE", "CODIGO = 1"), mensagem, false));
    EXPECT_EQ(mensagem, "TCLIENTE");
    EXPECT_TRUE(TemRestricaoIntegridade(*aberta("TCIDADE", "CODIGO = 2"), mensagem, false));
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
    EXPECT_FALSE(TemRestricaoIntegridade(*cliente, mensagem, false));
    EXPECT_TRUE(TemRestricaoIntegridade(*cliente, mensagem, true));
    EXPECT_EQ(mensagem, "TPEDIDO");
}

TEST_P(Audit, ChangedSourceIsPushedIntoTheCopiesThatFollowIt)
{
    clientes();
    auto cidade = aberta("TCIDADE", "CODIGO = 1");
    cidade->edit();
    cidade->fieldByName("NOME").setAsString("Campinas do Sul");
    cidade->post();
    EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'Campinas do Sul'"), 2);
    EXPECT_EQ(count("TCLIENTE", "CODIGO = 2 AND NOME_CIDADE = 'Santos'"), 1);

    cidade->_IgnoraAtualizacaoLookupFisico = true;
    cidade->edit();
    cidade->fieldByName("NOME").setAsString("Outra");
    cidade->post();
    EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'Campinas do Sul'"), 2);
}

TEST_P(Audit, PushWritesTheCopiedFieldsType)
{
    execute("CREATE TABLE TEST_ORIGEM_" + QString::number(int(GetParam())) +
            " (CODIGO INTEGER NOT NULL, DATA DATE)");
    const QString origem = "TEST_ORIGEM_" + QString::number(int(GetParam()));
    const QString copia = "TEST_COPIA_" + QString::number(int(GetParam()));
    execute("CREATE TABLE " + copia +
            " (CODIGO INTEGER NOT NULL, COD_ORIGEM INTEGER, DATA_ORIGEM DATE)");
    dicionario(origem, {{"CODIGO", "ftInteger", 0, true}, {"DATA", "ftDate"}});
    dicionario(copia, {{"CODIGO", "ftInteger", 0, true},
                       {"COD_ORIGEM", "ftInteger"},
                       {"DATA_ORIGEM", "ftDate", 0, false, "", qPrintable(origem), "DATA", true},
                       {"SEM_LIGACAO", "ftDate", 0, false, "", qPrintable(origem), "DATA", true}});
    ligacao(copia, "DATA_ORIGEM", "COD_ORIGEM", "CODIGO");
    execute("INSERT INTO " + origem + " VALUES (1, '2024-02-29')");
    execute("INSERT INTO " + copia + " VALUES (10, 1, NULL)");
    execute("INSERT INTO " + copia + " VALUES (11, 2, NULL)");

    AtualizaLookupFisicoRegistroPosicionado(*aberta(origem, "CODIGO = 1"));
    EXPECT_EQ(scalar("SELECT DATA_ORIGEM FROM " + copia + " WHERE CODIGO = 10").toDate(),
              QDate(2024, 2, 29));
    EXPECT_TRUE(scalar("SELECT DATA_ORIGEM FROM " + copia + " WHERE CODIGO = 11").isNull());
}

TEST_P(Audit, LookupColumnsRecomputedForOneRecordWithItsKeyBound)
{
    clientes();
    execute("UPDATE TCLIENTE SET NOME_CIDADE = 'velho'");
    auto tb = tabela("TCLIENTE");
    AtualizaLookupFisico(*tb, "TCLIENTE", "COD_EMPRESA;CODIGO", "1;1");
    EXPECT_EQ(scalar("SELECT NOME_CIDADE FROM TCLIENTE WHERE CODIGO = 1").toString(), "Campinas");
    EXPECT_EQ(scalar("SELECT UF_CIDADE FROM TCLIENTE WHERE CODIGO = 1").toString(), "SP");
    EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'velho'"), 2) << "the other records are left";

    execute(
        "INSERT INTO TCONTATO (COD_EMPRESA, NOME, COD_CIDADE, FONE) VALUES (1, 'D''Ávila', 2, "
        "'1')");
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, COD_CIDADE, FONE) VALUES (1, 'D', 2, '1')");
    AtualizaLookupFisico(*tb, "TCONTATO", "COD_EMPRESA;NOME", "1;D'Ávila");
    EXPECT_EQ(scalar("SELECT NOME_CIDADE FROM TCONTATO WHERE NOME = 'D''Ávila'").toString(),
              "Santos");
    EXPECT_TRUE(scalar("SELECT NOME_CIDADE FROM TCONTATO WHERE NOME = 'D'").isNull());
}

INSTANTIATE_ON_TABLE_ENGINES(Audit);

}  // namespace
