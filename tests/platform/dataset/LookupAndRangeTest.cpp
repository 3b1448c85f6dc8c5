// Lookup and calculated fields worked out for every record a grid reads, ranges on the
// active order, and a client dataset that follows a master's record in memory.

#include "platform/dataset/DataSource.h"
#include "tests/platform/dataset/SqlTestFixture.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::column;
using datasettest::SqlTest;
using testing::ElementsAre;

namespace {

// Runs client datasets against a real database, once per test engine, with customers from the base
// fixture and orders from a table created here. Orders travel from a Query through a
// DataSetProvider into a ClientDataSet; lookups, ranges and master links then work on the records
// in memory. Posts change only that copy until applyUpdates sends them to the database, where
// plain SQL confirms them. The three order objects hold pointers to one another, so they are built
// from the query up and taken down in reverse.
class LookupAndRange : public SqlTest {
protected:
    void SetUp() override
    {
        // The base goes first because it supplies `db` and the customers that the following lines
        // use.
        SqlTest::SetUp();
        insertCustomers({"1|Ana|10", "2|Bia|20", "3|Caio|30", "4|Dora|40"});
        db->execute(
            "CREATE TABLE PEDIDOS (NUMERO INTEGER NOT NULL PRIMARY KEY, CLIENTE INTEGER, "
            "VALOR NUMERIC(15,2))");
        // Values are NUMERO, CLIENTE and VALOR. Order 13 names customer 9, who does not exist, and
        // no order names customer 4, Dora; the tests below rely on both gaps.
        for (const char* linha : {"10, 2, 5", "11, 1, 7.5", "12, 2, 1", "13, 9, 3", "14, 3, 2"})
            db->execute(QStringLiteral("INSERT INTO PEDIDOS (NUMERO, CLIENTE, VALOR) VALUES (%1)")
                            .arg(linha));
    }
    void TearDown() override
    {
        // The client points at the provider and the provider at the query, so the user goes before
        // what it uses. The base comes last because it closes down what the query's connection
        // depends on.
        orders.reset();
        ordersProvider.reset();
        ordersQuery.reset();
        SqlTest::TearDown();
    }

    // The orders through a provider of their own; `prepare` adds fields before the open.
    ClientDataSet& openOrders(const std::function<void(ClientDataSet&)>& prepare = {})
    {
        ordersQuery = std::make_unique<Query>("qryPedidos");
        ordersQuery->setConnectionName(db->connectionName());
        ordersQuery->setSql("SELECT * FROM PEDIDOS ORDER BY NUMERO");
        ordersProvider = std::make_unique<DataSetProvider>("prvPedidos");
        ordersProvider->setDataSet(ordersQuery.get());
        orders = std::make_unique<ClientDataSet>("cdsPedidos");
        orders->setProvider(ordersProvider.get());
        // The default argument is an empty function, which tests false; calling it would throw.
        if (prepare)
            prepare(*orders);
        orders->open();
        return *orders;
    }

    // The texts a grid shows for a field, row by row, without moving the current record.
    static QStringList shown(DataSet& ds, const QString& field)
    {
        QStringList texts;
        for (int i = 0; i < ds.recordCount(); ++i)
            texts << ds.displayTextAt(i, ds.fieldByName(field));
        return texts;
    }

    // Declared in dependency order, so that even without TearDown the members would be destroyed
    // from the client back to the query.
    std::unique_ptr<Query> ordersQuery;
    std::unique_ptr<DataSetProvider> ordersProvider;
    std::unique_ptr<ClientDataSet> orders;
};

TEST_P(LookupAndRange, LookupAndCalculatedFieldsForEveryRowAGridReads)
{
    ClientDataSet& customers = openCustomers();
    ClientDataSet& ds = openOrders([&](ClientDataSet& o) {
        // The order's CLIENTE is matched against CODIGO in the customers and NOME is the result:
        // order 10 has CLIENTE 2, which gives "Bia".
        Field* nome = o.createField(FieldType::String, "NOME_CLIENTE", 40, FieldKind::Lookup);
        nome->setLookupDataSet(&customers);
        nome->setLookupKeyFields("CODIGO");
        nome->setLookupResultField("NOME");
        nome->setKeyFields("CLIENTE");
        o.createField(FieldType::Float, "DOBRO", 0, FieldKind::Calculated);
        // Captures nothing, since the handler stays with the dataset after the lambda that
        // installs it has returned.
        o.onCalcFields = [](DataSet& d) {
            d.fieldByName("DOBRO").setAsFloat(d.fieldByName("VALOR").asFloat() * 2);
        };
    });
    EXPECT_THAT(shown(ds, "NOME_CLIENTE"), ElementsAre("Bia", "Ana", "Bia", "", "Caio"))
        << "order 13's customer does not exist";
    EXPECT_THAT(shown(ds, "DOBRO"), ElementsAre("10", "15", "2", "6", "4"));
    EXPECT_EQ(ds.recNo(), 1) << "reading other rows moves nothing";

    // Writing the lookup while editing picks the customer of that name.
    ds.edit();
    // The lookup works backwards here: "Dora" is found in the customers and her CODIGO, 4, is
    // written to CLIENTE.
    ds.fieldByName("NOME_CLIENTE").setAsString("Dora");
    EXPECT_EQ(ds.fieldByName("CLIENTE").asInteger(), 4);
    EXPECT_EQ(ds.fieldByName("NOME_CLIENTE").asString(), "Dora");
    ds.post();
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_EQ(db->scalar("SELECT CLIENTE FROM PEDIDOS WHERE NUMERO = 10").toInt(), 4);

    // A lookup dataset that goes leaves its lookups empty.
    client.reset();
    // `customers` refers to the destroyed dataset from this point, so only `ds` may be used.
    EXPECT_THAT(shown(ds, "NOME_CLIENTE"), ElementsAre("", "", "", "", ""));
}

TEST_P(LookupAndRange, RangesOnTheLeadingFieldsOfTheOrder)
{
    ClientDataSet& ds = openCustomers();
    ds.setIndexFieldNames("CODIGO");
    // Both ends belong to the range, so 2 to 3 keeps Bia and Caio. The values apply to the leading
    // fields of the active order, which is why the index is set first.
    ds.setRange({2}, {3});
    EXPECT_TRUE(ds.rangeApplied());
    EXPECT_THAT(column(ds, "NOME"), ElementsAre("Bia", "Caio"));
    EXPECT_FALSE(ds.locate("CODIGO", 4)) << "outside the range";

    // Keys typed into the fields; an end left empty leaves the range open above.
    ds.setRangeStart();
    // After setRangeStart the field holds a key for the range, not data of the current record;
    // nothing is filtered until applyRange.
    ds.fieldByName("CODIGO").setAsInteger(3);
    ds.setRangeEnd();
    ds.applyRange();
    EXPECT_THAT(column(ds, "NOME"), ElementsAre("Caio", "Dora"));
    // Unlike setting a new start, editing keeps the earlier key for changing. The end remains
    // open, so moving the start from 3 to 4 leaves only Dora.
    ds.editRangeStart();
    EXPECT_EQ(ds.fieldByName("CODIGO").asInteger(), 3) << "the start key as it was";
    ds.fieldByName("CODIGO").setAsInteger(4);
    ds.applyRange();
    EXPECT_THAT(column(ds, "NOME"), ElementsAre("Dora"));

    // A record posted outside the range leaves the view; the range goes with a new order.
    ds.edit();
    // Dora's 0 falls below the start key 4, so the post takes her out of view but not out of the
    // dataset.
    ds.fieldByName("CODIGO").setAsInteger(0);
    ds.post();
    EXPECT_TRUE(ds.isEmpty());
    ds.setIndexFieldNames("NOME");
    EXPECT_FALSE(ds.rangeApplied());
    EXPECT_EQ(ds.recordCount(), 4);
    ds.setIndexFieldNames("CODIGO");
    ds.setRange({1}, {2});
    ds.cancelRange();
    // Dora comes first because her CODIGO is now 0.
    EXPECT_THAT(column(ds, "NOME"), ElementsAre("Dora", "Ana", "Bia", "Caio"));
}

TEST_P(LookupAndRange, ADetailFollowsItsMastersRecordInMemory)
{
    ClientDataSet& customers = openCustomers();
    // This order fixes which customer is first, next and last: Ana, Bia and Dora.
    customers.setIndexFieldNames("CODIGO");
    DataSource source(&customers);
    ClientDataSet& ds = openOrders([&](ClientDataSet& o) {
        // CLIENTE must lead the index because it is paired with the master's CODIGO; NUMERO then
        // sorts the orders of one customer.
        o.setIndexFieldNames("CLIENTE;NUMERO");
        o.setMasterSource(&source);
        o.setMasterFields("CODIGO");
    });
    EXPECT_THAT(column(ds, "NUMERO"), ElementsAre("11")) << "Ana's, at the open";
    customers.next();
    EXPECT_THAT(column(ds, "NUMERO"), ElementsAre("10", "12"));
    customers.last();
    EXPECT_TRUE(ds.isEmpty()) << "Dora has none";

    ds.append();
    EXPECT_EQ(ds.fieldByName("CLIENTE").asInteger(), 4) << "a new detail takes its master's key";
    ds.fieldByName("NUMERO").setAsInteger(15);
    ds.post();
    EXPECT_THAT(column(ds, "NUMERO"), ElementsAre("15"));
    EXPECT_EQ(ds.applyUpdates(-1), 0);
    EXPECT_EQ(db->scalar("SELECT CLIENTE FROM PEDIDOS WHERE NUMERO = 15").toInt(), 4);

    // Six are the five orders inserted by SetUp plus number 15.
    customers.close();
    EXPECT_EQ(ds.recordCount(), 6) << "every record while the master is closed";
    customers.open();
    EXPECT_THAT(column(ds, "NUMERO"), ElementsAre("11"));
    // `source` is local to the test while the orders last until TearDown, so the link is dropped
    // here; without a master the whole set is in view again.
    ds.setMasterSource(nullptr);
    EXPECT_EQ(ds.recordCount(), 6);
}

// Parameterised tests run only through an instantiation; this one repeats the suite for each
// engine and names the runs by engine.
INSTANTIATE_TEST_SUITE_P(Engines, LookupAndRange, testing::ValuesIn(testsupport::allTestEngines()),
                         datasettest::engineParamName);

}  // namespace
