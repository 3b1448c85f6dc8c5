// Queries with typed, named parameters on real databases.

#include "platform/core/DateTime.h"
#include "platform/dataset/Params.h"
#include "tests/platform/dataset/SqlTestFixture.h"
#include "tests/support/CurrencyEdges.h"

using namespace platform;
using datasettest::SqlTest;
using testing::ElementsAre;
using testsupport::TestDatabase;

TEST(Statement, PlaceholdersOutsideTextsAndCommentsBecomePositional)
{
    const ParsedStatement p = parseStatement(
        "select ':x', \":y\" from t -- :z\n where a = :Cod_Empresa and b = :cod_empresa /* :w */ "
        "and c = :Data$1 and d::int = 1");
    EXPECT_EQ(p.sql,
              "select ':x', \":y\" from t -- :z\n where a = ? and b = ? /* :w */ and c = ? and "
              "d::int = 1");
    EXPECT_THAT(p.names, ElementsAre("Cod_Empresa", "cod_empresa", "Data$1"));
}

TEST(Statement, ParamsKeepTheFirstSpellingAndFindAnyCase)
{
    Params params;
    params.updateFromNames(
        parseStatement("select * from t where a = :Cod_Empresa or b = :COD_EMPRESA").names);
    ASSERT_EQ(params.count(), 1);
    EXPECT_EQ(params.at(0).name(), "Cod_Empresa");
    params.byName("cod_empresa").setAsInteger(3);
    EXPECT_EQ(params.at(0).value().toLongLong(), 3);
    EXPECT_THROW(params.byName("OUTRO"), DataSetError);
}

TEST(Statement, TextsForDatesAndNumbersAreReadOrRefusedBeforeAnythingIsSent)
{
    Param date("D", FieldType::Date);
    date.setAsString("31/12/2025");
    EXPECT_EQ(date.boundValue().toDate(), QDate(2025, 12, 31));
    EXPECT_THROW(date.setAsString("12/31/2025"), DataSetError);  // no 31st month
    EXPECT_EQ(date.boundValue().toDate(), QDate(2025, 12, 31));
    Param amount("V", FieldType::Float);
    amount.setAsString("1,5");
    EXPECT_DOUBLE_EQ(amount.boundValue().toDouble(), 1.5);
    EXPECT_THROW(amount.setAsString("um e meio"), DataSetError);
    Param untyped("X", FieldType::Unknown);
    untyped.setValue(QDate(2024, 2, 29));
    EXPECT_EQ(untyped.dataType(), FieldType::Date);
}

TEST_P(SqlTest, TypedParametersRoundTrip)
{
    Query insert("ins");
    insert.setConnectionName(db->connectionName());
    insert.setSql(
        "INSERT INTO CLIENTES (CODIGO, NOME, SALDO, NASC, ALTERADO) VALUES (:Codigo, :Nome, "
        ":Saldo, :Nasc, :Alterado)");
    insert.paramByName("codigo").setAsInteger(1);
    insert.paramByName("NOME").setAsString("O'Brien: :nao_param");
    insert.paramByName("Saldo").setDataType(FieldType::Currency);
    insert.paramByName("Saldo").setAsString("1.234,56");
    insert.paramByName("Nasc").setAsDate(encodeDate(1980, 2, 29));
    insert.paramByName("Alterado").setAsDateTime(encodeDateTime({2026, 1, 2}, {3, 4, 5, 0}));
    EXPECT_EQ(insert.execSql(), 1);

    Query select("sel");
    select.setConnectionName(db->connectionName());
    select.setSql(
        "SELECT * FROM CLIENTES WHERE NASC = :DIA AND SALDO > :minimo AND NOME LIKE :prefixo");
    select.paramByName("DIA").setAsDate(encodeDate(1980, 2, 29));
    select.paramByName("minimo").setAsFloat(1000.5);
    select.paramByName("prefixo").setAsString("O'B%");
    select.open();
    ASSERT_EQ(select.recordCount(), 1);
    EXPECT_EQ(select.fieldByName("NOME").asString(), "O'Brien: :nao_param");
    if (!engineIs(TestDatabase::Engine::Sqlite)) {
        EXPECT_EQ(select.fieldByName("SALDO").dataType(), FieldType::Currency);
        EXPECT_EQ(select.fieldByName("SALDO").asCurrencyUnits(), 12345600);
        EXPECT_EQ(select.fieldByName("NASC").asString(), "29/02/1980");
        EXPECT_EQ(select.fieldByName("ALTERADO").asString(), "02/01/2026 03:04:05");
    }
}

// Amounts of four decimals read from a row keep the currency type's whole range, exact; an
// amount beyond it (a MariaDB DECIMAL(19,4) holds some) is a clear error naming the column and
// the range, never a null.
TEST_P(SqlTest, AmountsAtBothEndsOfTheCurrencyRangeAreReadExactly)
{
    if (engineIs(TestDatabase::Engine::Sqlite))
        GTEST_SKIP() << "SQLite keeps no decimals of a fixed scale";
    const bool wide = engineIs(TestDatabase::Engine::MariaDb);
    createAmounts();
    Query select("sel");
    select.setConnectionName(db->connectionName());
    select.setSql("SELECT V FROM VALORES");
    int codigo = 0;
    for (const auto& c : testsupport::currencyEdgeTexts()) {
        // NUMERIC(18,4) holds no more than the type; Firebird's driver hands it over as a
        // real (SqlCursor).
        if (!wide && (!c.units || !c.keptByAReal))
            continue;
        const QString literal = c.input.toString().replace(',', '.');
        SCOPED_TRACE(literal.toStdString());
        db->execute(QStringLiteral("DELETE FROM VALORES"));
        db->execute(
            QStringLiteral("INSERT INTO VALORES VALUES (%1, %2)").arg(++codigo).arg(literal));
        try {
            select.open();
            ASSERT_TRUE(c.units.has_value())
                << "read as " << select.fieldByName("V").asString().toStdString();
            EXPECT_EQ(select.fieldByName("V").dataType(), FieldType::Currency);
            EXPECT_EQ(select.fieldByName("V").asCurrencyUnits(), *c.units);
        } catch (const DataSetError& e) {
            EXPECT_FALSE(c.units.has_value()) << e.what();
            EXPECT_THAT(e.what(), testing::HasSubstr("Coluna 'V': o valor"));
            EXPECT_THAT(e.what(), testing::HasSubstr(testsupport::kCurrencyRange));
        }
        select.close();
    }
}

// Amounts are written exactly over the currency type's whole range, through a statement's
// parameters and through the resolver (values, changes and the WHERE that finds the row by
// its amounts), and read back. Bound as reals, 922337203685477,5807 went out as
// 922337203685477,625: MariaDB stored 922337203685477,6000, which the next read refused, and
// Firebird's driver overflowed into -922337203685477,5808. A new row read back by its key
// took 920000000000000,0001 as a real, and its change then found no row.
TEST_P(SqlTest, AmountsAtBothEndsOfTheCurrencyRangeAreWrittenExactly)
{
    if (engineIs(TestDatabase::Engine::Sqlite))
        GTEST_SKIP() << "SQLite keeps reals";
    const bool mariaDb = engineIs(TestDatabase::Engine::MariaDb);
    createAmounts();
    // The amount the table holds, as the database writes it.
    const auto stored = [&](int codigo) {
        const QString text =
            db->scalar(QStringLiteral("SELECT CAST(V AS %1) FROM VALORES WHERE CODIGO = %2")
                           .arg(mariaDb ? "CHAR(30)" : "VARCHAR(30)")
                           .arg(codigo))
                .toString();
        try {
            return Currency::fromText(text).value().units();
        } catch (const std::exception&) {
            ADD_FAILURE() << "stored " << text.toStdString();
            return qint64(-1);
        }
    };
    std::vector<qint64> amounts, readable;  // readable: Firebird's driver reads reals
    for (const auto& c : testsupport::currencyEdgeTexts())
        if (c.units) {
            amounts.push_back(*c.units);
            if (mariaDb || c.keptByAReal)
                readable.push_back(*c.units);
        }

    Query insert("ins");
    insert.setConnectionName(db->connectionName());
    insert.setSql("INSERT INTO VALORES (CODIGO, V) VALUES (:C, :V)");
    Query find("sel");
    find.setConnectionName(db->connectionName());
    find.setSql("SELECT CODIGO FROM VALORES WHERE V = :V");
    for (size_t i = 0; i < amounts.size(); ++i) {
        SCOPED_TRACE(amounts[i]);
        insert.paramByName("C").setAsInteger(qint64(i));
        insert.paramByName("V").setDataType(FieldType::Currency);
        insert.paramByName("V").setAsCurrencyUnits(amounts[i]);
        ASSERT_EQ(insert.execSql(), 1);
        EXPECT_EQ(stored(int(i)), amounts[i]);
        find.paramByName("V").setDataType(FieldType::Currency);
        find.paramByName("V").setAsCurrencyUnits(amounts[i]);
        find.open();
        ASSERT_EQ(find.recordCount(), 1);
        EXPECT_EQ(find.fieldByName("CODIGO").asInteger(), qint64(i));
        find.close();
    }

    db->execute("DELETE FROM VALORES");
    ClientDataSet& ds = openCustomers("SELECT CODIGO, V FROM VALORES ORDER BY CODIGO");
    provider->setUpdateMode(UpdateMode::WhereAll);
    ds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind,
                              ReconcileAction&) {
        ADD_FAILURE() << "row " << ds.fieldByName("CODIGO").asInteger() << ": "
                      << e.message.toStdString();
    };
    for (size_t i = 0; i < readable.size(); ++i) {
        ds.append();
        ds.fieldByName("CODIGO").setAsInteger(qint64(i));
        ds.fieldByName("V").setAsCurrencyUnits(readable[i]);
        ds.post();
    }
    ASSERT_EQ(ds.applyUpdates(-1), 0);
    // Each row takes the amount of another, and is found by the amount it had.
    for (ds.first(); !ds.eof(); ds.next()) {
        const auto i = size_t(ds.fieldByName("CODIGO").asInteger());
        ds.edit();
        ds.fieldByName("V").setAsCurrencyUnits(readable[readable.size() - 1 - i]);
        ds.post();
    }
    ASSERT_EQ(ds.applyUpdates(-1), 0);
    ds.close();
    ds.open();
    for (size_t i = 0; i < readable.size(); ++i) {
        SCOPED_TRACE(readable[i]);
        const qint64 amount = readable[readable.size() - 1 - i];
        EXPECT_EQ(stored(int(i)), amount);
        ASSERT_TRUE(ds.locate("CODIGO", qint64(i)));
        EXPECT_EQ(ds.fieldByName("V").asCurrencyUnits(), amount);
    }
}

// MariaDB's unsigned columns reach beyond the signed range of their size: their fields take
// the largest values whole.
TEST_P(SqlTest, UnsignedColumnsHoldTheirLargestValues)
{
    if (!engineIs(TestDatabase::Engine::MariaDb))
        GTEST_SKIP() << "only MariaDB has unsigned columns";
    db->execute(
        "CREATE TABLE CONTADORES (CODIGO INTEGER NOT NULL PRIMARY KEY, CURTO SMALLINT UNSIGNED, "
        "LONGO INT UNSIGNED)");
    db->execute("INSERT INTO CONTADORES VALUES (1, 65535, 4294967295)");
    Query select("sel");
    select.setConnectionName(db->connectionName());
    select.setSql("SELECT * FROM CONTADORES");
    select.open();
    ASSERT_EQ(select.recordCount(), 1);
    EXPECT_EQ(select.fieldByName("CURTO").asLargeInt(), 65535);
    EXPECT_EQ(select.fieldByName("LONGO").asLargeInt(), Q_INT64_C(4294967295));
    EXPECT_EQ(select.fieldByName("LONGO").asString(), "4294967295");
}

TEST_P(SqlTest, AStatementErrorCarriesTheDatabaseMessageAndTheStatement)
{
    Query q("q");
    q.setConnectionName(db->connectionName());
    q.setSql("SELECT NADA FROM CLIENTES");
    try {
        q.open();
        FAIL() << "open must fail";
    } catch (const DataSetError& e) {
        EXPECT_THAT(e.message().toStdString(), testing::HasSubstr("SELECT NADA FROM CLIENTES"));
    }
    EXPECT_FALSE(q.active());
}

TEST_P(SqlTest, DetailQueryFollowsItsMaster)
{
    insertCustomers({"1|Ana", "2|Bia"});
    db->execute(
        "CREATE TABLE PEDIDOS (NUMERO INTEGER NOT NULL PRIMARY KEY, CODIGO INTEGER, VALOR "
        "NUMERIC(15,2))");
    db->executeScript(
        "INSERT INTO PEDIDOS VALUES (10, 1, 5); INSERT INTO PEDIDOS VALUES (11, 1, 6);"
        "INSERT INTO PEDIDOS VALUES (12, 2, 7);");
    Query master("master");
    master.setConnectionName(db->connectionName());
    master.setSql("SELECT * FROM CLIENTES ORDER BY CODIGO");
    DataSource source(&master);
    Query detail("detail");
    detail.setConnectionName(db->connectionName());
    detail.setSql("SELECT * FROM PEDIDOS WHERE CODIGO = :CODIGO ORDER BY NUMERO");
    detail.setMasterSource(&source);
    master.open();
    EXPECT_TRUE(detail.active());
    EXPECT_EQ(detail.recordCount(), 2);
    master.next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.fieldByName("NUMERO").asInteger(), 12);
    master.close();
    EXPECT_FALSE(detail.active());
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlTest, testing::ValuesIn(testsupport::allTestEngines()),
                         datasettest::engineParamName);
