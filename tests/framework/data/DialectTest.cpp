// The statements each kind is sent, checked as text through a driver that records them:
// SQL Server's are the system's own texts, and no kind is sent another kind's SQL.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "framework/data/Connection.h"
#include "framework/data/Dialect.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/SettingsTable.h"
#include "platform/ini/IniFile.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingSqlDriver.h"
#include "tests/support/framework/DataTestUtil.h"
#include "tests/support/framework/RecordedConnection.h"

using namespace zol;
using testsupport::SqlRecording;

namespace {

using datatest::RecordedConnection;

TEST(SqlServerText, ConnectStepPreparesDateFormatAndTraceTable)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    ASSERT_TRUE(c.conexao.Connected());
    EXPECT_EQ(
        c.texts(),
        QStringList(
            {"set dateformat mdy",
             "select Name as Nome_tabela from sys.tables where (name = 'TLOG_SISTEMA') ",
             " CREATE TABLE  TLOG_SISTEMA (  DATA       DATETIME,  DESCRICAO  VARCHAR(1000))"}));
    EXPECT_TRUE(c.presenter.shown.isEmpty());
}

TEST(SqlServerText, TraceTableNotCreatedTwice)
{
    RecordedConnection c(tbSQLServer);
    c.recording->answer("from sys.tables", {"Nome_tabela"}, {{QStringLiteral("tlog_sistema")}});
    c.conexao.Open();
    EXPECT_EQ(c.texts().size(), 2);
    EXPECT_FALSE(c.texts().join("\n").contains("CREATE TABLE"));
}

TEST(SqlServerText, OdbcSourceGetsNeitherDateFormatNorTraceCheck)
{
    RecordedConnection c(tbODBC);
    c.conexao.Open();
    ASSERT_TRUE(c.conexao.Connected());
    EXPECT_TRUE(c.texts().isEmpty());
    EXPECT_EQ(c.conexao.TipoBanco(), tbSQLServer);
}

TEST(SqlServerText, RestoredStepSendsDateFormatOnlyToSqlServer)
{
    RecordedConnection sql(tbSQLServer);
    sql.conexao.Open();
    sql.recording->clear();
    int avisos = 0;
    sql.conexao.OnRestored = [&](TQEPConnection&) { ++avisos; };
    sql.conexao.Restore();
    EXPECT_EQ(avisos, 1);
    EXPECT_EQ(sql.texts(), QStringList({"set dateformat mdy"}));

    RecordedConnection oracle(tbOracle);
    oracle.conexao.Open();
    oracle.recording->clear();
    oracle.conexao.Restore();
    EXPECT_TRUE(oracle.texts().isEmpty());
}

TEST(SqlServerText, CatalogueRoutines)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    c.recording->answer("from sys.columns", {"name"}, {{QStringLiteral("nome")}});
    c.recording->answer("FROM sys.tables AS C", {"NomeTabela"},
                        {{QStringLiteral("TCLIENTE")}, {QStringLiteral("TPEDIDO")}});

    EXPECT_FALSE(c.conexao.ExisteTabela("O'Brien"));
    EXPECT_TRUE(c.conexao.ExisteCampo("TCLIENTE", "NOME"));
    QStringList nomes;
    c.conexao.GetTableNames(nomes, false);
    EXPECT_EQ(nomes, QStringList({"TCLIENTE", "TPEDIDO"}));
    c.conexao.GetTableNames(nomes, false);  // from the connection's list
    EXPECT_EQ(
        c.texts(),
        QStringList({"select Name as Nome_tabela from sys.tables where (name = 'O''Brien') ",
                     "select colunas.name from sys.columns colunas inner join sys.tables tabela on "
                     "tabela.object_id = colunas.object_id where (tabela.name = 'TCLIENTE') and "
                     "(colunas.name = "
                     "'NOME')",
                     "SELECT C.name as NomeTabela FROM sys.tables AS C WHERE (c.type_desc = "
                     "'USER_TABLE')order by "
                     "c.name "}));
    c.conexao.GetTableNames(nomes, true);
    EXPECT_EQ(c.texts().size(), 4);
}

TEST(SqlServerText, PhoneticFunction)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    c.conexao.CriaFuncaoBuscaFonetica();
    ASSERT_EQ(c.texts().size(), 2);
    EXPECT_EQ(c.texts()[0], "select object_id('funFonetica','FN' ) as existe");
    const QString criacao = c.texts()[1];
    EXPECT_TRUE(criacao.startsWith(
        "CREATE function funFonetica (@STRING VARCHAR(8000)) RETURNS VARCHAR(8000) AS BEGIN RETURN "
        "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
        "REPLACE(REPLACE("))
        << criacao.toStdString();
    EXPECT_EQ(criacao.count("REPLACE("), 37);
    EXPECT_TRUE(criacao.contains("LOWER(LTRIM (RTRIM (@STRING))), 'ch', 'x'), 'k', 'c')"));
    EXPECT_TRUE(criacao.endsWith("'n', 'm'), 'e', 'e'), '-', '') END"));

    // Already there: only the question is asked.
    c.recording->clear();
    c.recording->answer("object_id", {"existe"}, {{1234}});
    c.conexao.CriaFuncaoBuscaFonetica();
    EXPECT_EQ(c.texts(), QStringList({"select object_id('funFonetica','FN' ) as existe"}));
}

TEST(SqlServerText, DatabasePropertiesOnAConnectionOfTheirOwn)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    c.recording->answer("recovery_model_desc", {"name", "recovery_model_desc"},
                        {{QStringLiteral("erp"), QStringLiteral("SIMPLE")}});
    c.recording->answer("is_read_committed_snapshot_on", {"is_read_committed_snapshot_on"}, {{1}});
    EXPECT_TRUE(TQEPConnection::ModeloDeRecuperacaoSimples(c.conexao, "erp"));
    EXPECT_TRUE(TQEPConnection::is_read_committed_snapshot_on(c.conexao, "erp"));
    EXPECT_EQ(c.texts(),
              QStringList(
                  {"SELECT name, recovery_model_desc FROM sys.databases  WHERE name= 'erp'",
                   " SELECT is_read_committed_snapshot_on FROM sys.databases WHERE name= 'erp'"}));
    // Kinds without such properties are not asked.
    RecordedConnection fb(tbInterbase);
    fb.conexao.Open();
    EXPECT_FALSE(TQEPConnection::ModeloDeRecuperacaoSimples(fb.conexao, "erp"));
    EXPECT_TRUE(fb.texts().isEmpty());
}

TEST(SqlServerText, SettingsTableStatements)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    INIGravaStringBanco("GRID", "COLUNAS", "a;b", &c.conexao);  // nothing updated: inserted
    EXPECT_EQ(
        c.texts(),
        QStringList(
            {"Update TINI set SESSAO = ?, CHAVE = ?, VALOR = cast(? as varbinary(max)) WHERE\n "
             "CHAVE = ? AND "
             "SESSAO =?",
             "INSERT INTO TINI(SESSAO ,CHAVE ,VALOR) VALUES (?,?, cast(? as varbinary(max)))"}));
    // The value travels as bytes, section and key as texts, each bound in its place.
    const QVariantList valores = c.recording->statements[0].values;
    ASSERT_EQ(valores.size(), 5);
    EXPECT_EQ(valores[0].toString(), "GRID");
    EXPECT_EQ(valores[2].typeId(), QMetaType::QByteArray);
    EXPECT_EQ(valores[2].toByteArray(), "a;b");
    EXPECT_EQ(valores[3].toString(), "COLUNAS");
    EXPECT_EQ(dialeto::leIni(tbSQLServer),
              "select * from tini WHERE\n CHAVE = :pCHAVE AND SESSAO =:pSESSAO");
}

TEST(SqlServerText, ExecuteDirectTransactionAndTrace)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.conexao.setName("ConexaoERP");
    c.recording->clear();
    c.conexao.ExecuteDirect("COMMIT");  // only Firebird skips it
    c.conexao.ExecuteDirect("delete from TSOL_MAX_OS where codigo = 3");
    ASSERT_EQ(c.texts().size(), 3);
    EXPECT_EQ(c.texts()[0], "COMMIT");
    EXPECT_TRUE(
        c.texts()[1].startsWith("INSERT INTO TLOG_SISTEMA (DATA, DESCRICAO) VALUES (?, ?)"));
    EXPECT_EQ(c.recording->statements[1].values[1].toString(),
              "usuario :  - Tela: Não foi possível identificar a tela - Conn (ConexaoERP)Execute "
              "Direct : delete from "
              "TSOL_MAX_OS where codigo = 3");
    EXPECT_EQ(c.texts()[2], "delete from TSOL_MAX_OS where codigo = 3");
    EXPECT_EQ(c.recording->transactions, QStringList({"begin", "commit", "begin", "commit"}));
}

TEST(OracleText, TableNamesFilteredByInitialAndCommitted)
{
    RecordedConnection c(tbOracle);
    // No Oracle driver on this system: the recording one stands in for it.
    c.conexao.Open();
    c.recording->clear();
    c.recording->answer("USER_TABLES", {"TABLE_NAME", "TABLESPACE_NAME"},
                        {{QStringLiteral("TCLIENTE"), QStringLiteral("USERS")},
                         {QStringLiteral("PRODUTO"), QStringLiteral("USERS")},
                         {QStringLiteral("sarquivo"), QStringLiteral("USERS")},
                         {QStringLiteral("BANCO"), QStringLiteral("USERS")},
                         {QStringLiteral("XLOG"), QStringLiteral("USERS")}});
    QStringList nomes{"velho"};
    c.conexao.GetTableNames(nomes, false);
    EXPECT_EQ(nomes, QStringList({"TCLIENTE", "sarquivo", "BANCO"}));
    EXPECT_EQ(c.texts(), QStringList({"SELECT * FROM USER_TABLES", "commit"}));
    c.conexao.GetTableNames(nomes, false);  // nothing kept: asked again
    EXPECT_EQ(c.texts().size(), 4);
}

TEST(OracleText, CatalogueAndSettingsInOraclesOwnSql)
{
    RecordedConnection c(tbOracle);
    c.conexao.Open();
    c.recording->clear();
    c.recording->answer("user_tables", {"Nome_tabela"}, {{QStringLiteral("TCLIENTE")}});
    EXPECT_TRUE(c.conexao.ExisteTabela("tcliente"));
    c.conexao.ExisteCampo("tcliente", "nome");
    c.conexao.CriaFuncaoBuscaFonetica();
    INIGravaStringBanco("S", "C", "v", &c.conexao);
    const QStringList t = c.texts();
    ASSERT_EQ(t.size(), 6);
    EXPECT_EQ(t[0],
              "select table_name as Nome_tabela from user_tables where table_name = upper(?)");
    EXPECT_EQ(t[1],
              "select column_name as name from user_tab_columns where table_name = upper(?) and "
              "column_name = upper(?)");
    EXPECT_EQ(t[2],
              "select max(object_name) as existe from user_objects where object_type = 'FUNCTION' "
              "and object_name = "
              "'FUNFONETICA'");
    EXPECT_TRUE(
        t[3].startsWith("CREATE OR REPLACE FUNCTION funFonetica (pTexto VARCHAR2) RETURN VARCHAR2 "
                        "IS BEGIN RETURN "));
    EXPECT_EQ(t[4],
              "Update TINI set SESSAO = ?, CHAVE = ?, VALOR = ? WHERE\n CHAVE = ? AND SESSAO =?");
    EXPECT_EQ(t[5], "INSERT INTO TINI(SESSAO ,CHAVE ,VALOR) VALUES (?,?, ?)");
    for (const QString& s : t)
        EXPECT_FALSE(s.contains("sys.") || s.contains("varbinary") || s.contains("object_id"))
            << s.toStdString();
    EXPECT_EQ(dialeto::camposLookupAtualizados(tbOracle),
              "select lookup_arquivo, lookup_cp_retorno, atualiza_lookup from  satrib where "
              "(atualiza_lookup = 1) and "
              "(LOOKUP_ARQUIVO is not null) and (LOOKUP_cp_retorno is not null)");
}

TEST(OracleText, WithoutADriverTheConnectionSaysSo)
{
    datatest::Installation inst;
    platform::IniFile(inst.aliasFile()).WriteString("ORA", "TipoBanco", "tbOracle");
    testsupport::RecordingPresenter presenter;
    TConnection conexao;
    conexao.set_Alias("ORA");
    conexao.Open();
    EXPECT_FALSE(conexao.Connected());
    ASSERT_EQ(presenter.shown.size(), 1);
    const QString texto = presenter.shown[0].dialogo.pTexto;
    EXPECT_TRUE(texto.startsWith(
        "Não foi possível abrir o sistema pois ocorreu um problema com a conexão com banco de "
        "dados.\r\rPossíveis falhas: \r - Servidor SQL não iniciado\r - Problema com a rede\r - "
        "Bloqueio de Firewall\r\rErro: "));
    EXPECT_TRUE(
        texto.endsWith("Não há driver de banco de dados para o tipo tbOracle neste sistema."))
        << texto.toStdString();
}

TEST(QueryTrace, ParametersListedAfterTheStatement)
{
    RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->clear();
    TZOLQuery query(&c.conexao, "QryApaga");
    query.setSql("delete from tsol_max_os where A = :A and B = :B");
    query.paramByName("A").setAsInteger(1);
    query.paramByName("B").setAsString("x");
    query.execSql();
    ASSERT_EQ(c.texts().size(), 2);
    EXPECT_TRUE(c.recording->statements[0].values[1].toString().endsWith(
        " - Query (QryApaga) BeforeExec : delete from tsol_max_os where A = :A and B = :B / "
        "Parametros:  A = 1 B = x"));
}

TEST(QueryTrace, WithoutAConnectionTheTextIsNotTaken)
{
    TZOLQuery query;
    EXPECT_THROW(query.setCommandText("DELETE FROM TSOL_MAX_OS"), std::exception);
    EXPECT_EQ(query.CommandText(), "");
    EXPECT_EQ(query.sql(), "");
    query.setCommandText("delete from TSOL_MAX");  // not the service-request table
    EXPECT_EQ(query.sql(), "delete from TSOL_MAX");
}

}  // namespace
