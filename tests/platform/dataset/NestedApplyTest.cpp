// Nested detail rows read through a provider and written back with their master.

#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/SqlTestFixture.h"

using namespace platform;
using datasettest::SqlTest;
using testing::ElementsAre;
using testsupport::TestDatabase;

class NestedApplyTest : public SqlTest {
protected:
    void SetUp() override
    {
        SqlTest::SetUp();
        db->execute(
            "CREATE TABLE ITENS (CODIGO INTEGER NOT NULL, ITEM INTEGER NOT NULL, PRODUTO "
            "VARCHAR(20), "
            "PRIMARY KEY (CODIGO, ITEM))");
        insertCustomers({"1|Ana|10", "2|Bia|20"});
        db->executeScript(
            "INSERT INTO ITENS VALUES (1, 1, 'arroz'); INSERT INTO ITENS VALUES (1, 2, 'feijão');"
            "INSERT INTO ITENS VALUES (2, 1, 'café');");
        master = std::make_unique<Query>("qryClientes");
        master->setConnectionName(db->connectionName());
        master->setSql("SELECT * FROM CLIENTES ORDER BY CODIGO");
        masterSource = std::make_unique<DataSource>(master.get());
        items = std::make_unique<Query>("cst_ITENS");
        items->setConnectionName(db->connectionName());
        items->setSql("SELECT * FROM ITENS WHERE CODIGO = :CODIGO ORDER BY ITEM");
        items->setMasterSource(masterSource.get());
        provider = std::make_unique<DataSetProvider>("p");
        provider->setDataSet(master.get());
        client = std::make_unique<ClientDataSet>("cdsClientes");
        client->setProvider(provider.get());
        client->open();
        detail = std::make_unique<ClientDataSet>("cdsItens");
        detail->setDataSetField(static_cast<DataSetField*>(&client->fieldByName("cst_ITENS")));
    }
    void TearDown() override
    {
        detail.reset();
        client.reset();
        provider.reset();
        items.reset();
        masterSource.reset();
        master.reset();
        SqlTest::TearDown();
    }

    QStringList itemRows()
    {
        QSqlQuery q(db->database());
        q.exec("SELECT CODIGO, ITEM, PRODUTO FROM ITENS ORDER BY CODIGO, ITEM");
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1/%2 %3")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        return rows;
    }

    QStringList products()
    {
        QStringList list;
        for (detail->first(); !detail->eof(); detail->next())
            list << detail->fieldByName("PRODUTO").asString();
        return list;
    }

    std::unique_ptr<Query> master;
    std::unique_ptr<DataSource> masterSource;
    std::unique_ptr<Query> items;
    std::unique_ptr<ClientDataSet> detail;
};

TEST_P(NestedApplyTest, EachMasterRowCarriesItsDetailRows)
{
    auto* field = static_cast<DataSetField*>(&client->fieldByName("cst_ITENS"));
    EXPECT_EQ(field->childTableName(), "ITENS");
    EXPECT_TRUE(detail->active());
    EXPECT_THAT(products(), ElementsAre("arroz", "feijão"));
    client->next();
    EXPECT_THAT(products(), ElementsAre("café"));
}

TEST_P(NestedApplyTest, NewMasterWithItsItemsGoesInMasterFirst)
{
    client->append();
    client->fieldByName("CODIGO").setAsInteger(3);
    client->fieldByName("NOME").setAsString("Caio");
    detail->appendRecord({3, 1, "pão"});
    detail->appendRecord({3, 2, "leite"});
    client->post();
    client->first();
    detail->first();
    detail->edit();
    detail->fieldByName("PRODUTO").setAsString("arroz integral");
    detail->post();
    EXPECT_EQ(client->changeCount(), 4);
    EXPECT_EQ(client->applyUpdates(-1), 0);
    EXPECT_EQ(client->changeCount(), 0);
    EXPECT_THAT(itemRows(), ElementsAre("1/1 arroz integral", "1/2 feijão", "2/1 café", "3/1 pão",
                                        "3/2 leite"));
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10", "2|Bia|20", "3|Caio|0"));
}

TEST_P(NestedApplyTest, DeletedMasterTakesItsItemsFirst)
{
    client->deleteRecord();  // Ana with two items
    EXPECT_EQ(client->applyUpdates(-1), 0);
    EXPECT_THAT(itemRows(), ElementsAre("2/1 café"));
    EXPECT_THAT(tableRows(), ElementsAre("2|Bia|20"));
}

TEST_P(NestedApplyTest, AMasterTheDatabaseRefusesKeepsItsItemsOutToo)
{
    client->locate("CODIGO", 2);
    client->deleteRecord();  // Bia and her item go
    client->append();
    client->fieldByName("CODIGO").setAsInteger(1);  // taken by Ana
    client->fieldByName("NOME").setAsString("Dup");
    detail->appendRecord({1, 9, "sal"});
    client->post();
    int calls = 0;
    client->onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind kind,
                                   ReconcileAction&) {
        ++calls;
        EXPECT_EQ(kind, UpdateKind::Insert);
        EXPECT_TRUE(e.nestedFieldName.isEmpty());
    };
    EXPECT_EQ(client->applyUpdates(-1), 1);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(itemRows(), ElementsAre("1/1 arroz", "1/2 feijão"));
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10"));
    EXPECT_EQ(client->changeCount(), 2);  // the refused customer and its item wait
}

TEST_P(NestedApplyTest, ARefusedItemIsReportedWithItsNestedDataSetOnIt)
{
    client->first();
    detail->appendRecord({1, 1, "repetido"});  // item 1 exists
    detail->appendRecord({1, 3, "sal"});
    QString field;
    QString product;
    client->onReconcileError = [&](ClientDataSet&, const ReconcileError& e, UpdateKind,
                                   ReconcileAction& action) {
        field = e.nestedFieldName;
        if (e.nestedDataSet)
            product = e.nestedDataSet->fieldByName("PRODUTO").asString();
        action = ReconcileAction::Cancel;
    };
    EXPECT_EQ(client->applyUpdates(-1), 1);
    EXPECT_EQ(field, "cst_ITENS");
    EXPECT_EQ(product, "repetido");
    EXPECT_EQ(client->changeCount(), 0);
    EXPECT_THAT(itemRows(), ElementsAre("1/1 arroz", "1/2 feijão", "1/3 sal", "2/1 café"));
    EXPECT_THAT(products(), ElementsAre("arroz", "feijão", "sal"));
}

TEST_P(NestedApplyTest, DetailRowsAreReadWhenTheirMasterRowIsFirstShown)
{
    // Bia's items were not asked for at the open: what the table holds when they are is shown.
    db->execute("INSERT INTO ITENS VALUES (2, 2, 'chá')");
    client->last();
    EXPECT_THAT(products(), ElementsAre("café", "chá"));
    // Ana's were read when the open showed her: a later insert waits for a new open.
    db->execute("INSERT INTO ITENS VALUES (1, 3, 'sal')");
    client->first();
    EXPECT_THAT(products(), ElementsAre("arroz", "feijão"));
}

TEST_P(NestedApplyTest, AMasterDeletedBeforeItsDetailRowsWereReadTakesThemAlong)
{
    detail.reset();  // nothing shows the nested rows: none has been read
    client->last();
    client->deleteRecord();  // Bia
    EXPECT_EQ(client->changeCount(), 1);
    EXPECT_EQ(client->applyUpdates(-1), 0);
    EXPECT_THAT(itemRows(), ElementsAre("1/1 arroz", "1/2 feijão"));
    EXPECT_THAT(tableRows(), ElementsAre("1|Ana|10"));
    auto* field = static_cast<DataSetField*>(&client->fieldByName("cst_ITENS"));
    EXPECT_EQ(field->nestedRowCount(), 2) << "Ana's rows, read when asked for";
}

INSTANTIATE_TEST_SUITE_P(Engines, NestedApplyTest, testing::ValuesIn(testsupport::allTestEngines()),
                         datasettest::engineParamName);
