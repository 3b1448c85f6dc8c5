// Rows the database refuses: the reconcile handler, its actions, and applying again from
// inside it; a connection lost halfway.

#include <QSqlQuery>

#include "platform/dataset/DataSetField.h"
#include "tests/platform/dataset/SqlTestFixture.h"

using namespace platform;
using datasettest::SqlTest;
using testing::ElementsAre;
using testing::HasSubstr;
using testsupport::TestDatabase;

class ReconcileTest : public SqlTest {
protected:
    QString keyViolationText() const
    {
        switch (GetParam()) {
            case TestDatabase::Engine::Firebird:
                return "violation of PRIMARY or UNIQUE KEY constraint";
            case TestDatabase::Engine::MariaDb:
                return "Duplicate entry";
            case TestDatabase::Engine::Sqlite:
                return "UNIQUE constraint failed";
        }
        return {};
    }
};

TEST_P(ReconcileTest, KeyViolationReachesTheHandlerWhichTakesANewKeyAndAppliesAgain)
{
    insertCustomers({"1|Ana|10", "2|Bia|20"});
    ClientDataSet& ds = openCustomers();
    ds.appendRecord({2, "Caio", 30});  // a second user took code 2 meanwhile
    ds.appendRecord({5, "Duda", 50});
    int calls = 0;
    ds.onReconcileError = [&](ClientDataSet& d, const ReconcileError& e, UpdateKind kind,
                              ReconcileAction& action) {
        ++calls;
        EXPECT_THAT(e.message.toStdString(), HasSubstr(keyViolationText().toStdString()));
        EXPECT_EQ(kind, UpdateKind::Insert);
        EXPECT_EQ(action, ReconcileAction::Skip);
        EXPECT_EQ(d.fieldByName("NOME").asString(), "Caio");  // the dataset is on the refused row
        // The repair of the table layer: the next free code, posted and applied at once.
        d.edit();
        d.fieldByName("CODIGO").setAsInteger(
            db->scalar("SELECT MAX(CODIGO) FROM CLIENTES").toInt() + 1);
        d.post();
        EXPECT_EQ(d.applyUpdates(-1), 0);
    };
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10", "2|Bia|20", "5|Duda|50", "6|Caio|30"));
}

TEST_P(ReconcileTest, ActionsDecideWhatBecomesOfTheRow)
{
    const struct {
        ReconcileAction action;
        int changesAfter;
        const char* nameAfter;  // of the refused row in the dataset, "" when gone
    } cases[] = {
        {ReconcileAction::Skip, 1, "Outra"},         {ReconcileAction::Correct, 1, "Outra"},
        {ReconcileAction::Cancel, 0, "Ana"},         {ReconcileAction::Merge, 0, "Outra"},
        {ReconcileAction::Refresh, 0, "Ana (nova)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.action));
        db->execute("DELETE FROM CLIENTES");
        insertCustomers({"1|Ana|10"});
        ClientDataSet& ds = openCustomers();
        db->execute("UPDATE CLIENTES SET NOME = 'Ana (nova)' WHERE CODIGO = 1");
        provider->setUpdateMode(UpdateMode::WhereAll);  // the other user's change makes ours fail
        ds.edit();
        ds.fieldByName("NOME").setAsString("Outra");
        ds.post();
        ds.onReconcileError = [&](ClientDataSet&, const ReconcileError&, UpdateKind,
                                  ReconcileAction& action) { action = c.action; };
        EXPECT_EQ(ds.applyUpdates(-1), 1);
        EXPECT_EQ(ds.changeCount(), c.changesAfter);
        ds.first();
        EXPECT_EQ(ds.fieldByName("NOME").asString(), c.nameAfter);
        EXPECT_THAT(tableRows(), ElementsAre("1|Ana (nova)|10"));  // none of them writes
    }
}

TEST_P(ReconcileTest, AbortLeavesTheRestUnreconciled)
{
    insertCustomers({"1|Ana|10", "2|Bia|20"});
    ClientDataSet& ds = openCustomers();
    ds.appendRecord({1, "Dup1", 0});
    ds.appendRecord({2, "Dup2", 0});
    int calls = 0;
    ds.onReconcileError = [&](ClientDataSet&, const ReconcileError&, UpdateKind,
                              ReconcileAction& action) {
        ++calls;
        action = ReconcileAction::Abort;
    };
    EXPECT_EQ(ds.applyUpdates(-1), 2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ds.changeCount(), 2);
}

TEST_P(ReconcileTest, DeletingARowOthersStillReferenceIsReportedAsADelete)
{
    db->execute(
        "CREATE TABLE PEDIDOS (NUMERO INTEGER NOT NULL PRIMARY KEY, CODIGO INTEGER NOT NULL "
        "REFERENCES CLIENTES (CODIGO))");
    if (engineIs(TestDatabase::Engine::Sqlite))
        db->execute("PRAGMA foreign_keys = ON");
    insertCustomers({"1|Ana|10", "2|Bia|20"});
    db->execute("INSERT INTO PEDIDOS (NUMERO, CODIGO) VALUES (10, 1)");
    ClientDataSet& ds = openCustomers();
    ds.deleteRecord();  // Ana, who has an order
    ds.deleteRecord();  // Bia
    QVariantMap seen;
    ds.onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind kind,
                              ReconcileAction& action) {
        EXPECT_EQ(kind, UpdateKind::Delete);
        seen = e.oldValues;
        action = ReconcileAction::Cancel;  // the customer comes back
    };
    EXPECT_EQ(ds.applyUpdates(-1), 1);
    EXPECT_EQ(seen.value("NOME").toString(), "Ana");
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReconcileTest, testing::ValuesIn(testsupport::allTestEngines()),
                         datasettest::engineParamName);

// The server drops the connection while the rows are being written.
TEST(ReconcileLostConnection, ReportsTheErrorAndKeepsTheWholeLog)
{
    auto db = testsupport::createTestDatabase(TestDatabase::Engine::MariaDb);
    db->executeScript(
        "CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40));"
        "INSERT INTO CLIENTES VALUES (1, 'Ana');");
    const QString other = db->openSecondConnection();
    const int connectionId = db->scalar("SELECT CONNECTION_ID()").toInt();

    Query query("q");
    query.setConnectionName(db->connectionName());
    query.setSql("SELECT * FROM CLIENTES");
    DataSetProvider provider("p");
    provider.setDataSet(&query);
    ClientDataSet ds("c");
    ds.setProvider(&provider);
    ds.open();
    ds.edit();
    ds.fieldByName("NOME").setAsString("Ana Maria");
    ds.post();
    ds.appendRecord({2, "Bia"});
    ds.appendRecord({3, "Caio"});
    int written = 0;
    provider.beforeUpdateRecord = [&](UpdateKind, const QString&) {
        if (++written == 3) {
            QSqlQuery kill(QSqlDatabase::database(other, false));
            ASSERT_TRUE(kill.exec(QStringLiteral("KILL CONNECTION %1").arg(connectionId)));
        }
    };
    try {
        ds.applyUpdates(-1);
        FAIL() << "the apply must fail";
    } catch (const DataSetError& e) {
        EXPECT_THAT(e.message().toStdString(), HasSubstr("none was kept"));
        EXPECT_THAT(e.message().toStdString(), HasSubstr("gone away"));
    }
    EXPECT_EQ(ds.changeCount(), 3);
    QSqlQuery check(QSqlDatabase::database(other, false));
    ASSERT_TRUE(check.exec("SELECT COUNT(*), MAX(NOME) FROM CLIENTES"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toInt(), 1);
    EXPECT_EQ(check.value(1).toString(), "Ana");

    // Connected again, the same log goes in once.
    {
        QSqlDatabase conn = QSqlDatabase::database(db->connectionName(), false);
        conn.close();
        ASSERT_TRUE(conn.open());
    }
    provider.beforeUpdateRecord = nullptr;
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    ASSERT_TRUE(check.exec("SELECT COUNT(*) FROM CLIENTES"));
    ASSERT_TRUE(check.next());
    EXPECT_EQ(check.value(0).toInt(), 3);
}
