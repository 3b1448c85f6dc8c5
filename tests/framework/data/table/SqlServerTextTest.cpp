// What a table sends to SQL Server, checked as text through a driver that records every
// statement: the system's own SQL Server texts, values always bound.

#include <gtest/gtest.h>

#include "framework/data/Connection.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "platform/dataset/Field.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingSqlDriver.h"
#include "tests/support/framework/FrameworkGlobals.h"
#include "tests/support/framework/RecordedConnection.h"
#include "tests/support/framework/SampleDictionary.h"

using namespace zol;
using testsupport::SqlRecording;

namespace {

// Runs real TTB calls against a connection that records each statement and replies with prepared
// answers. An answer is picked by a piece of the statement's text, not by evaluating its
// condition, so a row can come back from a select that would match nothing in a database. What a
// test checks is therefore the text and the bound values.
class SqlServerTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        conexao.Open();
        ASSERT_TRUE(conexao.Connected());
        XTabelasSistema = tabletest::dicionarioDeExemplo();
        ReindexaDicionario();
        recording->answer("Select * from TCIDADE", {"CODIGO", "NOME", "UF"},
                          {{7, QString("Recife"), QString("PE")}});
        // Columns without rows: the table opens empty but still has its fields, which the tests
        // that append a record need.
        recording->answer("Select * from TCLIENTE",
                          {"COD_EMPRESA", "CODIGO", "NOME", "COD_CIDADE", "NOME_CIDADE", "SITUACAO",
                           "LIMITE", "DATA_CADASTRO", "OBS", "UF_CIDADE"},
                          {});
        // Each insert or update reports one row changed, as a statement on a single record would.
        recording->answerRowsAffected("INSERT INTO", 1);
        recording->answerRowsAffected("UPDATE", 1);
        // Only the recorded statements go. The answers given above stay, which is why a later open
        // still reads Recife.
        recording->clear();  // the connection's own set-up is not the table's
    }

    QStringList texts() const { return sqlServer.texts(); }

    // Declared before the connection, so it is built first and destroyed last.
    const testsupport::FrameworkGlobals globals;
    datatest::RecordedConnection sqlServer{tbSQLServer};
    // This reference and the two below point into sqlServer and must stay declared after it.
    std::shared_ptr<SqlRecording>& recording = sqlServer.recording;
    TConnection& conexao = sqlServer.conexao;
    testsupport::RecordingPresenter& presenter = sqlServer.presenter;
};

// The first open of a table asks for no row, through the empty key condition. The second open
// carries only the filter, and both keep the order of the index fields.
TEST_F(SqlServerTable, OpeningStatements)
{
    TTB tb("TBCidades");
    tb.setConnection(&conexao);
    tb.setTableName("TCIDADE");
    tb.setIndexFieldNames("NOME");
    tb.open();
    tb.close();
    tb.setFilter("UF = 'PE'");
    tb.setFiltered(true);
    tb.open();
    EXPECT_EQ(texts(), QStringList({"Select * from TCIDADE where (CODIGO is null ) order by NOME",
                                    "Select * from TCIDADE where (UF = 'PE') order by NOME"}));
    EXPECT_EQ(tb.fieldByName("NOME").asString(), "Recife");
}

TEST_F(SqlServerTable, DatesAreTimeStampsOnSqlServer)
{
    TTB tb("TBClientes");
    tb.setConnection(&conexao);
    tb.setTableName("TCLIENTE");
    tb.open();
    // The prepared answer gives only column names and no row, so this type cannot come from a
    // value that was read.
    EXPECT_EQ(tb.fieldByName("DATA_CADASTRO").dataType(), platform::FieldType::DateTime);
}

TEST_F(SqlServerTable, OneLookupQueryPerGroupWithoutLocks)
{
    TTB tb("TBClientes");
    tb.setConnection(&conexao);
    tb.setTableName("TCLIENTE");
    tb.open();
    recording->clear();
    // The two blanks after "from" are part of the lookup's text. They keep this answer apart from
    // the one for "Select * from TCIDADE".
    recording->answer("from  TCIDADE", {"NOME", "UF"}, {{QString("Recife"), QString("PE")}});
    tb.append();
    // Setting the code is what fills both copied fields. The single statement checked below reads
    // the two columns together, with the integer 7 bound as the double 7.0.
    tb.fieldByName("COD_CIDADE").setAsInteger(7);
    EXPECT_EQ(tb.fieldByName("NOME_CIDADE").asString(), "Recife");
    EXPECT_EQ(tb.fieldByName("UF_CIDADE").asString(), "PE");
    ASSERT_EQ(recording->statements.size(), 1);
    EXPECT_EQ(
        recording->statements[0].sql,
        "select TCIDADE.NOME,TCIDADE.UF from  TCIDADE with (nolock) where TCIDADE.CODIGO = ?");
    EXPECT_EQ(recording->statements[0].values, QVariantList({7.0}));
    // Drops the appended record, so the test ends without posting it.
    tb.cancel();
}

TEST_F(SqlServerTable, CounterStatementsAndTheInsert)
{
    TTB tb("TBClientes");
    tb.setConnection(&conexao);
    tb.setTableName("TCLIENTE");
    tb.open();
    recording->clear();
    // The counter stands at 41, so the post must store 42 in TGENERAT and give 42 to the new
    // record's CODIGO.
    recording->answer("FROM TGENERAT", {"COD_EMPRESA", "TABELA", "VALOR"},
                      {{1, QString("TCLIENTE"), 41}});
    tb.append();
    tb.fieldByName("COD_EMPRESA").setAsInteger(1);
    // The quote in the name would end a text literal early if the value were written into the
    // statement.
    tb.fieldByName("NOME").setAsString("O'Brien");
    tb.post();
    // Stops the test here if statements are missing, since the lines below index the first three.
    // Their order matters: read the counter, store the next value, then insert.
    ASSERT_GE(texts().size(), 3);
    EXPECT_EQ(texts()[0], "SELECT * FROM TGENERAT WHERE COD_EMPRESA = ? AND TABELA = ?");
    EXPECT_EQ(recording->statements[0].values, QVariantList({1LL, QString("TCLIENTE")}));
    EXPECT_EQ(texts()[1], "UPDATE TGENERAT SET  VALOR = ? WHERE COD_EMPRESA = ? AND TABELA = ?");
    EXPECT_EQ(recording->statements[1].values, QVariantList({42LL, 1LL, QString("TCLIENTE")}));
    EXPECT_TRUE(texts()[2].startsWith("INSERT INTO TCLIENTE")) << texts()[2].toStdString();
    EXPECT_FALSE(texts()[2].contains("O'Brien")) << "values are bound";
    EXPECT_EQ(tb.fieldByName("CODIGO").asInteger(), 42);
}

TEST_F(SqlServerTable, NextRecordAndRowLimitsInItsOwnForm)
{
    TTB tb("TBCidades");
    tb.setConnection(&conexao);
    tb.setTableName("TCIDADE");
    // Without this the first open would carry the empty key condition instead of selecting freely.
    tb._TabelaVaziaPrimeiraExecucao = false;
    tb.open();
    recording->clear();
    recording->answer("max(CODIGO)", {"maximo"}, {{9}});
    // The open record is 7, and 8 is the code answered for the one after it. The move takes two
    // steps: find the neighbour's key, then select the whole record by that key.
    recording->answer("top 1", {"CODIGO"}, {{8}});
    tb.TB_Proximo();
    EXPECT_TRUE(
        texts().contains("select top 1 CODIGO from TCIDADE where CODIGO > ?\n order by CODIGO"))
        << texts().join("\n").toStdString();
    EXPECT_TRUE(texts().contains("Select * from TCIDADE where (CODIGO = ?)"));

    // The command text is kept as it was written, and only the statement to be run is put in the
    // server's form: "first 5" becomes "TOP 5".
    tb.DataSet().setCommandText("select first 5 NOME from TCIDADE");
    EXPECT_EQ(tb.DataSet().sql(), "select  TOP 5 NOME from TCIDADE");
    EXPECT_EQ(tb.DataSet().CommandText(), "select first 5 NOME from TCIDADE");
}

// ---------------------------------------------------------------- settings without a database

TEST(TableSettings, WritesThatDoNothingAndNames)
{
    TTB tb;
    tb.setProviderName("Outro");
    EXPECT_EQ(tb.ProviderName(), "InternalProvider");
    EXPECT_FALSE(tb.SyncSqlByRange());
    EXPECT_FALSE(tb._RecriaCampos());
    // The name is put in capitals and keeps its extension; TabelaSemDB gives it without ".DB".
    tb.setTableName("tcidade.db");
    EXPECT_EQ(tb.TableName(), "TCIDADE.DB");
    EXPECT_EQ(tb.TabelaSemDB(), "TCIDADE");
    EXPECT_EQ(tb.NomeCampoCodEmpresa(), "COD_EMPRESA");
    // A table whose name starts with "u_" has the same prefix on its company field.
    tb.setTableName("u_tabela");
    EXPECT_EQ(tb.NomeCampoCodEmpresa(), "U_COD_EMPRESA");
    tb.set_CampoAnexo("  anexo ");
    EXPECT_EQ(tb._CampoAnexo(), "ANEXO");
    // A field list of nothing but blanks falls back to every column.
    tb.set_CamposSlq("  ");
    EXPECT_EQ(tb._CamposSlq(), "*");
}

TEST(TableSettings, IndexFieldNamesNameTheirClientIndex)
{
    TTB tb;
    // The list is split in two for the client index: "fields" holds both names without the
    // direction, and "descFields" repeats those that sort downwards.
    tb.setIndexFieldNames("NOME;DATA DESC");
    const QString nome = tb.indexName();
    EXPECT_EQ(nome.size(), 20);
    EXPECT_TRUE(nome.startsWith('I'));
    ASSERT_NE(tb.indexDefs().find(nome), nullptr);
    EXPECT_EQ(tb.indexDefs().find(nome)->fields, "NOME;DATA");
    EXPECT_EQ(tb.indexDefs().find(nome)->descFields, "DATA");
    tb.setIndexFieldNames("NOME;DATA DESC");
    EXPECT_EQ(tb.indexDefs().count(), 1) << "the same list reuses its definition";
    EXPECT_EQ(tb.IndexFieldNames(), "NOME;DATA DESC");

    TTB agregado;
    // With this set, the index fields create no client index definition.
    agregado.XIgonarFiltro = true;
    agregado.setIndexFieldNames("NOME");
    EXPECT_EQ(agregado.indexDefs().count(), 0);
}

}  // namespace
