/*
 * Runs the report table list against real database engines, comparing it with the table names the
 * connection itself reports and trying the alias length it gives in an actual query. Each test
 * opens a connection through the fixture and publishes it in the global XConexao, where
 * ReportTableList looks for it.
 */
#include "framework/data/Dialect.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/ReportTables.h"
#include "framework/data/ZOLQuery.h"
#include "framework/library/Globals.h"
#include "tests/support/framework/DatabaseFixture.h"

using namespace zol;
using datatest::DatabaseTest;

namespace {

class ReportTablesOnTheEngine : public DatabaseTest {
protected:
    void TearDown() override
    {
        // The global is cleared before the base class tears down, so that it does not outlive the
        // connection it points to.
        XConexao = nullptr;
        DatabaseTest::TearDown();
    }
};

TEST_P(ReportTablesOnTheEngine, ExactlyTheTablesOfTheFrameworkDatabase)
{
    TConnection& c = connect(false);
    XConexao = &c;
    ReportTableCollection tabelas;
    ReportTableList().fillTables(tabelas);
    QStringList esperadas;
    c.GetTableNames(esperadas, false);
    QStringList listadas;
    for (const ReportTable& t : tabelas.items()) {
        listadas << t.name;
        EXPECT_EQ(t.alias, t.name);
        EXPECT_TRUE(t.owner.isEmpty());
        EXPECT_FALSE(t.fileBased);
    }
    // Comparing the lists checks the order as well as the names, and catches both missing and
    // extra tables.
    EXPECT_EQ(listadas, esperadas);
    for (const char* t : {"TCLIENTE", "TPEDIDO_ITENS", "SATRIB", "TLOG_SISTEMA"})
        EXPECT_NE(tabelas.find(QString::fromLatin1(t)), nullptr) << t;

    // A table dropped since goes at the next refresh of a new connection's list.
    execute("DROP TABLE TPEDIDO_ITENS");
    c.Close();
    c.Open();
    ReportTableList().refreshTables(tabelas);
    EXPECT_EQ(tabelas.find("TPEDIDO_ITENS"), nullptr);
    // Exactly one entry went; the refresh added nothing and dropped no other table.
    EXPECT_EQ(tabelas.count(), listadas.size() - 1);
}

TEST_P(ReportTablesOnTheEngine, AliasOfTheLengthGivenRunsOnTheEngine)
{
    TConnection& c = connect(false);
    XConexao = &c;
    ReportTableCollection tabelas;
    ReportTableList().fillTables(tabelas);
    const ReportTable* cliente = tabelas.find("TCLIENTE");
    ASSERT_NE(cliente, nullptr);
    // An alias of exactly the permitted length, made of plain letters so that it needs no quoting.
    const QString apelido = QString(cliente->maxFieldAliasLength, u'A');
    TZOLQuery query(&c);
    query.setSql(QStringLiteral("select NOME as %1 from %2").arg(apelido, cliente->name));
    EXPECT_NO_THROW(query.open()) << query.sql().toStdString();
    // The search uses the whole alias, so an engine that silently shortened it would fail here
    // even though the query opened.
    EXPECT_NE(query.findField(apelido), nullptr);
    if (isFirebird()) {
        // Firebird's limit is exact: one character more is refused.
        query.setSql(QStringLiteral("select NOME as %1B from %2").arg(apelido, cliente->name));
        EXPECT_THROW(query.open(), std::exception);
    }
}

INSTANTIATE_ON_REAL_ENGINES(ReportTablesOnTheEngine);

}  // namespace
