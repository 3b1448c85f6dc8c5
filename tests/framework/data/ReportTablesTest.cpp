/*
 * Checks how the report table list is filled and refreshed from the framework connection, using
 * recorded answers instead of a database. The names the connection returns are split by a
 * ReportDatabaseAccess into owner, name and extension, and end up in a ReportTableCollection that
 * announces its changes through onChanged. The tests publish their connection in the global
 * XConexao, and mostly compare the outcome as text through descreve().
 */
#include <gtest/gtest.h>

#include "framework/data/Dialect.h"
#include "framework/data/FrameworkConnection.h"
#include "framework/data/ReportTables.h"
#include "framework/library/Globals.h"
#include "tests/support/framework/RecordedConnection.h"

using namespace zol;

namespace {

// The framework connection of the process for one test.
class FrameworkConnection {
public:
    explicit FrameworkConnection(TConnection* c) { XConexao = c; }
    // Sets the global to null rather than back to an earlier value, so two of these must not
    // overlap. Declared after the recorded connection, it is destroyed first, and the global does
    // not dangle.
    ~FrameworkConnection() { XConexao = nullptr; }
    // A copy would clear the global at its own end, while the first object was still in use.
    FrameworkConnection(const FrameworkConnection&) = delete;
    FrameworkConnection& operator=(const FrameworkConnection&) = delete;
};

// One line per table in the collection's order, so a single comparison covers content, order and
// count. The file flag prints as 0 or 1.
QStringList descreve(const ReportTableCollection& tabelas)
{
    QStringList linhas;
    for (const ReportTable& t : tabelas.items())
        linhas << QStringLiteral("%1 owner=%2 alias=%3 file=%4 max=%5")
                      .arg(t.name, t.owner, t.alias)
                      .arg(t.fileBased)
                      .arg(t.maxFieldAliasLength);
    return linhas;
}

TEST(ReportTableList, WithoutAFrameworkConnectionTheListStaysEmpty)
{
    XConexao = nullptr;
    ReportTableCollection tabelas;
    int avisos = 0;
    tabelas.onChanged = [&](ReportTableCollection&) { ++avisos; };
    tabelas.add({.fullName = "VELHA", .name = "VELHA", .alias = "VELHA"});
    // Adding the old table may have given a notice of its own; from here only those of the filling
    // count.
    avisos = 0;
    ReportTableList().fillTables(tabelas);
    EXPECT_EQ(tabelas.count(), 0);
    // Emptying the list is a change too, and is announced once although no table was read.
    EXPECT_EQ(avisos, 1);
    tabelas.add({.fullName = "VELHA", .name = "VELHA", .alias = "VELHA"});
    ReportTableList().refreshTables(tabelas);
    EXPECT_EQ(tabelas.count(), 0);
}

// The name is cut at its last dot: "erp.vendas.TNOTA" gives the owner "erp.vendas" and the name
// TNOTA, and a name without a dot has an empty owner. The collection then finds a table by its
// bare name in any case, while fullName keeps the owner.
TEST(ReportTableList, OwnerPrefixIsListedUnderItsOwner)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->answer("FROM sys.tables AS C", {"NomeTabela"},
                        {{QStringLiteral("dbo.TCLIENTE")},
                         {QStringLiteral("TPEDIDO")},
                         {QStringLiteral("erp.vendas.TNOTA")}});
    FrameworkConnection framework(&c.conexao);
    ReportTableCollection tabelas;
    int avisos = 0;
    tabelas.onChanged = [&](ReportTableCollection&) { ++avisos; };
    ReportTableList().fillTables(tabelas);
    EXPECT_EQ(descreve(tabelas),
              QStringList({"TCLIENTE owner=dbo alias=TCLIENTE file=0 max=128",
                           "TPEDIDO owner= alias=TPEDIDO file=0 max=128",
                           "TNOTA owner=erp.vendas alias=TNOTA file=0 max=128"}));
    EXPECT_EQ(avisos, 1) << "one notice for the whole update";
    ASSERT_NE(tabelas.find("tcliente"), nullptr);
    EXPECT_EQ(tabelas.find("tcliente")->fullName, "dbo.TCLIENTE");
}

// A designer database that keeps tables in files: "name.extension".
class FileDatabase : public ReportDatabaseAccess {
public:
    NameParts splitTableName(const QString& fullName) const override
    {
        const QStringList partes = fullName.split('.');
        // Only two parts with the extension dbf, in any case, count as a file; other names stay
        // whole, dots included.
        if (partes.size() == 2 && partes[1].compare("dbf", Qt::CaseInsensitive) == 0)
            return {partes[0], partes[1], true};
        return {fullName, QString(), false};
    }
    // The length depends on the name, so the test can see that this method was asked with the full
    // name: "clientes.dbf" gives 12 and "PEDIDOS" 7.
    int maxFieldAliasLength(const QString& fullName) const override { return int(fullName.size()); }
};

TEST(ReportTableList, FileBasedTablesKeepTheirExtensionInTheName)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->answer("FROM sys.tables AS C", {"NomeTabela"},
                        {{QStringLiteral("clientes.dbf")}, {QStringLiteral("PEDIDOS")}});
    FrameworkConnection framework(&c.conexao);
    FileDatabase arquivos;
    ReportTableCollection tabelas;
    // The list gets a pointer to the database access, which has to live for as long as the list
    // uses it.
    ReportTableList(&arquivos).fillTables(tabelas);
    EXPECT_EQ(descreve(tabelas), QStringList({"clientes.dbf owner= alias=clientes file=1 max=12",
                                              "PEDIDOS owner= alias=PEDIDOS file=0 max=7"}));
}

TEST(ReportTableList, RefreshKeepsOnlyTablesStillListed)
{
    datatest::RecordedConnection c(tbSQLServer);
    c.conexao.Open();
    c.recording->answer("FROM sys.tables AS C", {"NomeTabela"},
                        {{QStringLiteral("dbo.TCLIENTE")}, {QStringLiteral("TPEDIDO")}});
    FrameworkConnection framework(&c.conexao);
    ReportTableCollection tabelas;
    // Differs from the listed "dbo.TCLIENTE" only in case and is still recognised. It keeps its
    // own owner DBO and its length 0, where filling anew would give dbo and 128: a refresh removes
    // entries but does not rewrite those that stay.
    tabelas.add(
        {.fullName = "DBO.TCLIENTE", .name = "TCLIENTE", .owner = "DBO", .alias = "TCLIENTE"});
    // Not among the names the connection returns, so the refresh drops it.
    tabelas.add({.fullName = "TAPAGADA", .name = "TAPAGADA", .alias = "TAPAGADA"});
    tabelas.add(
        {.fullName = "TPEDIDO", .name = "TPEDIDO", .alias = "TPEDIDO", .maxFieldAliasLength = 7});
    ReportTableList().refreshTables(tabelas);
    EXPECT_EQ(descreve(tabelas), QStringList({"TCLIENTE owner=DBO alias=TCLIENTE file=0 max=0",
                                              "TPEDIDO owner= alias=TPEDIDO file=0 max=7"}));
}

// The length comes from the kind of database alone; the one-letter table name plays no part in it.
TEST(ReportTableList, AliasLengthOfEachKind)
{
    for (const auto& [tipo, comprimento] :
         {std::pair{tbInterbase, 31}, std::pair{tbMySQL, 64}, std::pair{tbOracle, 30},
          std::pair{tbSQLServer, 128}, std::pair{tbODBC, 128}})
        EXPECT_EQ(SqlReportDatabaseAccess(tipo).maxFieldAliasLength("T"), comprimento) << tipo;
}

}  // namespace
