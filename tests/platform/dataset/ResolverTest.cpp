// Applying the change log: the statements, the WHERE, and what a failure leaves behind.

#include "platform/dataset/SqlTransactions.h"
#include "tests/platform/dataset/SqlTestFixture.h"

using namespace platform;
using datasettest::SqlTest;
using testing::ElementsAre;
using testsupport::TestDatabase;

class ResolverTest : public SqlTest {};

TEST_P(ResolverTest, InsertUpdateAndDeleteReachTheTableAndLeaveTheLog)
{
    insertCustomers({"1|Ana|10", "2|Bia|20", "3|Caio|30"});
    ClientDataSet& ds = openCustomers();
    ds.locate("CODIGO", 1);
    ds.edit();
    ds.fieldByName("NOME").setAsString("Ana Maria");
    ds.post();
    ds.locate("CODIGO", 2);
    ds.deleteRecord();
    ds.appendRecord({4, "Duda", 40.5});
    EXPECT_EQ(ds.changeCount(), 3);
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana Maria|10", "3|Caio|30", "4|Duda|40.5"));
    EXPECT_EQ(ds.applyUpdates(-1), 0);  // nothing twice
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana Maria|10", "3|Caio|30", "4|Duda|40.5"));
}

TEST_P(ResolverTest, UpdateWritesOnlyTheChangedColumns)
{
    insertCustomers({"1|Ana|10"});
    ClientDataSet& ds = openCustomers();
    // Another user changes the amount after we read the row.
    db->execute("UPDATE CLIENTES SET SALDO = 99 WHERE CODIGO = 1");
    ds.edit();
    ds.fieldByName("NOME").setAsString("Ana Maria");
    ds.post();
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana Maria|99"));
}

TEST_P(ResolverTest, WhereUsesTheOriginalKeySoTheKeyItselfCanChange)
{
    insertCustomers({"1|Ana|10", "2|Bia|20"});
    ClientDataSet& ds = openCustomers();
    ds.edit();
    ds.fieldByName("CODIGO").setAsInteger(5);
    ds.fieldByName("NOME").setAsString("Ana 5");
    ds.post();
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_THAT(tableRows(), ElementsAre("2|Bia|20", "5|Ana 5|10"));
}

TEST_P(ResolverTest, NonKeyColumnsLeftOutOfTheWhereOnlyWithTheirFlag)
{
    insertCustomers({"1|Ana|10"});
    ClientDataSet& ds = openCustomers();
    provider->setUpdateMode(UpdateMode::WhereAll);
    db->execute("UPDATE CLIENTES SET SALDO = 11 WHERE CODIGO = 1");
    ds.edit();
    ds.fieldByName("NOME").setAsString("X");
    ds.post();
    QStringList messages;
    ds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind,
                              ReconcileAction&) { messages << e.message; };
    EXPECT_EQ(ds.applyUpdates(-1), 1);  // SALDO changed under us: the row is not found
    EXPECT_THAT(messages, ElementsAre("Record not found or changed by another user"));
    ds.fieldByName("SALDO").setInWhere(false);
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_THAT(tableRows(), ElementsAre("1|X|11"));
}

TEST_P(ResolverTest, TypedValuesTextsAndBlobsRoundTrip)
{
    ClientDataSet& ds = openCustomers();
    const QByteArray photo("\x00\x01\xFF binary", 10);
    ds.append();
    ds.fieldByName("CODIGO").setAsInteger(1);
    ds.fieldByName("NOME").setAsString("Conceição d'Ávila");
    ds.fieldByName("SALDO").setAsString("1234,56");
    ds.fieldByName("NASC").setAsString("29/02/1980");
    ds.fieldByName("ALTERADO").setAsString("31/12/2025 23:59:58");
    ds.fieldByName("OBS").setAsString(QString(5000, QChar(u'ç')));
    ds.fieldByName("FOTO").setAsBytes(photo);
    ds.post();
    ASSERT_EQ(ds.applyUpdates(-1), 0);
    ds.close();
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Conceição d'Ávila");
    EXPECT_EQ(ds.fieldByName("SALDO").asString(), "1234,56");
    EXPECT_EQ(ds.fieldByName("OBS").asString(), QString(5000, QChar(u'ç')));
    EXPECT_EQ(ds.fieldByName("FOTO").asBytes(), photo);
    if (!engineIs(TestDatabase::Engine::Sqlite)) {
        EXPECT_EQ(ds.fieldByName("NASC").asString(), "29/02/1980");
        EXPECT_EQ(ds.fieldByName("ALTERADO").asString(), "31/12/2025 23:59:58");
    }
}

TEST_P(ResolverTest, AFailedRowStaysWithItsOriginalValuesAndTheOthersAreWrittenOnce)
{
    insertCustomers({"1|Ana|10", "2|Bia|20"});
    ClientDataSet& ds = openCustomers();
    ds.appendRecord({3, "Caio", 30});
    ds.appendRecord({2, "Outra Bia", 22});  // clashes with the row in the table
    ds.locate("CODIGO", 1);
    ds.edit();
    ds.fieldByName("SALDO").setAsInteger(11);
    ds.post();
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|11", "2|Bia|20", "3|Caio|30"));
    EXPECT_EQ(ds.changeCount(), 1);
    ds.locate("NOME", "Outra Bia");
    EXPECT_EQ(ds.updateStatus(), UpdateStatus::Inserted);

    // Fixed and applied again: only that row is written.
    ds.edit();
    ds.fieldByName("CODIGO").setAsInteger(4);
    ds.post();
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|11", "2|Bia|20", "3|Caio|30", "4|Outra Bia|22"));
}

TEST_P(ResolverTest, MoreErrorsThanAllowedWriteNothing)
{
    insertCustomers({"1|Ana|10"});
    ClientDataSet& ds = openCustomers();
    ds.appendRecord({2, "Bia", 20});
    ds.appendRecord({1, "Dup", 0});
    ds.appendRecord({3, "Caio", 30});
    EXPECT_EQ(ds.applyUpdates(0), 1);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10"));
    EXPECT_EQ(ds.changeCount(), 3);
}

TEST_P(ResolverTest, InsideTheCallersTransactionAFailedApplyUndoesOnlyItself)
{
    insertCustomers({"1|Ana|10"});
    ClientDataSet& ds = openCustomers();
    ds.appendRecord({2, "Bia", 20});
    ds.appendRecord({1, "Dup", 0});
    ASSERT_TRUE(sqltransaction::begin(db->connectionName()));
    db->execute("INSERT INTO CLIENTES (CODIGO, NOME, SALDO) VALUES (9, 'Antes', 0)");
    EXPECT_EQ(ds.applyUpdates(0), 1);
    EXPECT_TRUE(sqltransaction::active(db->connectionName()));
    sqltransaction::commit(db->connectionName());
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10", "9|Antes|0"));
    EXPECT_EQ(ds.changeCount(), 2);
}

TEST_P(ResolverTest, ARowDeletedByAnotherUserIsReported)
{
    insertCustomers({"1|Ana|10", "2|Bia|20"});
    ClientDataSet& ds = openCustomers();
    db->execute("DELETE FROM CLIENTES WHERE CODIGO = 2");
    ds.locate("CODIGO", 2);
    ds.edit();
    ds.fieldByName("NOME").setAsString("X");
    ds.post();
    QList<UpdateKind> kinds;
    ds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind kind,
                              ReconcileAction& action) {
        kinds << kind;
        EXPECT_EQ(e.message, "Record not found or changed by another user");
        EXPECT_EQ(e.tableName, "CLIENTES");
        EXPECT_EQ(e.oldValues.value("NOME").toString(), "Bia");
        EXPECT_EQ(e.newValues.value("NOME").toString(), "X");
        action = ReconcileAction::Refresh;  // gone from the table: gone from the dataset
    };
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_THAT(kinds, ElementsAre(UpdateKind::Modify));
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_P(ResolverTest, RefreshRecordReadsTheRowAgain)
{
    insertCustomers({"1|Ana|10"});
    ClientDataSet& ds = openCustomers();
    db->execute("UPDATE CLIENTES SET NOME = 'Ana B.' WHERE CODIGO = 1");
    ds.edit();
    ds.fieldByName("SALDO").setAsInteger(5);
    ds.post();
    ds.refreshRecord();
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Ana B.");
    EXPECT_EQ(ds.fieldByName("SALDO").asInteger(), 10);
    EXPECT_EQ(ds.changeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ResolverTest, testing::ValuesIn(testsupport::allTestEngines()),
                         datasettest::engineParamName);
