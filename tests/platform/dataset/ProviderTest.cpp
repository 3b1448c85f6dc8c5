// Opening client datasets through a provider: types, keys, packets, reopen.

#include "tests/platform/dataset/SqlTestFixture.h"

using namespace platform;
using datasettest::SqlTest;
using testing::ElementsAre;
using testsupport::TestDatabase;

namespace {
QStringList codes(DataSet& ds)
{
    QStringList values;
    ds.first();
    while (!ds.eof()) {
        values << ds.fieldByName("CODIGO").asString();
        ds.next();
    }
    return values;
}
}  // namespace

class ProviderTest : public SqlTest {};

TEST_P(ProviderTest, OpensWithTheColumnsTypedAndTheKeyFlagged)
{
    insertCustomers({"1|Ana|10.5", "2|Bia|20"});
    ClientDataSet& ds = openCustomers();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.fieldByName("CODIGO").inKey());
    EXPECT_FALSE(ds.fieldByName("NOME").inKey());
    EXPECT_EQ(ds.fieldByName("NOME").dataType(), FieldType::String);
    if (!engineIs(TestDatabase::Engine::Sqlite)) {
        EXPECT_EQ(ds.fieldByName("SALDO").dataType(), FieldType::Currency);
        EXPECT_EQ(ds.fieldByName("NASC").dataType(), FieldType::Date);
        EXPECT_EQ(ds.fieldByName("ALTERADO").dataType(), FieldType::DateTime);
    }
    EXPECT_EQ(ds.fieldByName("SALDO").asString(), "10,5");
    EXPECT_EQ(provider->resolvedTableName(), "CLIENTES");
}

TEST_P(ProviderTest, ReadsInPacketsOnDemand)
{
    for (int i = 1; i <= 7; ++i)
        insertCustomers({QStringLiteral("%1|C%1").arg(i)});
    query = std::make_unique<Query>("q");
    query->setConnectionName(db->connectionName());
    query->setSql("SELECT * FROM CLIENTES ORDER BY CODIGO");
    provider = std::make_unique<DataSetProvider>("p");
    provider->setDataSet(query.get());
    client = std::make_unique<ClientDataSet>("c");
    client->setProvider(provider.get());
    client->setPacketRecords(3);
    client->setFetchOnDemand(false);
    client->open();
    EXPECT_EQ(client->recordCount(), 3);
    client->last();  // without fetching on demand the last row read is the last
    EXPECT_EQ(client->fieldByName("CODIGO").asInteger(), 3);
    EXPECT_EQ(client->getNextPacket(), 3);
    EXPECT_EQ(client->recordCount(), 6);
    client->setFetchOnDemand(true);
    client->last();
    EXPECT_EQ(client->fieldByName("CODIGO").asInteger(), 7);
    EXPECT_TRUE(client->allRowsRead());
    EXPECT_EQ(client->getNextPacket(), 0);

    client->close();
    client->setPacketRecords(0);
    client->open();
    EXPECT_TRUE(client->isEmpty());
    EXPECT_NE(client->findField("NOME"), nullptr);  // the columns are there
}

TEST_P(ProviderTest, PacketsFollowAnIndexAndLocateReadsTheRest)
{
    for (int i = 1; i <= 5; ++i)
        insertCustomers({QStringLiteral("%1|C%2").arg(i).arg(6 - i)});
    openCustomers();
    client->close();
    client->setPacketRecords(2);
    client->setIndexFieldNames("NOME");
    client->open();
    EXPECT_EQ(client->recordCount(), 2);
    EXPECT_TRUE(client->locate("CODIGO", 5));
    EXPECT_EQ(client->recordCount(), 5);
    EXPECT_THAT(codes(*client), ElementsAre("5", "4", "3", "2", "1"));
}

TEST_P(ProviderTest, ParamsAndCommandText)
{
    insertCustomers({"1|Ana", "2|Bia", "3|Caio"});
    query = std::make_unique<Query>("q");
    query->setConnectionName(db->connectionName());
    query->setSql("SELECT * FROM CLIENTES WHERE CODIGO >= :MINIMO ORDER BY CODIGO");
    provider = std::make_unique<DataSetProvider>("p");
    provider->setDataSet(query.get());
    client = std::make_unique<ClientDataSet>("c");
    client->setProvider(provider.get());
    client->params().add("MINIMO").setAsInteger(2);
    client->open();
    EXPECT_THAT(codes(*client), ElementsAre("2", "3"));

    client->close();
    client->setCommandText("SELECT * FROM CLIENTES WHERE CODIGO = 1");
    client->open();  // the provider does not allow command texts
    EXPECT_THAT(codes(*client), ElementsAre("2", "3"));
    client->close();
    provider->setOptions({.allowCommandText = true});
    client->open();
    EXPECT_THAT(codes(*client), ElementsAre("1"));
}

TEST_P(ProviderTest, BookmarkFindsItsRecordAfterAReopen)
{
    insertCustomers({"1|Ana", "2|Bia", "3|Caio"});
    ClientDataSet& ds = openCustomers();
    ds.locate("CODIGO", 2);
    const Bookmark mark = ds.bookmark();
    ds.close();
    db->execute("INSERT INTO CLIENTES (CODIGO, NOME) VALUES (0, 'Zero')");
    ds.open();
    EXPECT_TRUE(ds.bookmarkValid(mark));
    ds.gotoBookmark(mark);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Bia");
    EXPECT_EQ(ds.recNo(), 3);
}

TEST_P(ProviderTest, PersistentFieldsOfTheClientChooseTheStoredType)
{
    insertCustomers({"1|Ana|10.25"});
    query = std::make_unique<Query>("q");
    query->setConnectionName(db->connectionName());
    query->setSql("SELECT CODIGO, NOME, SALDO FROM CLIENTES");
    provider = std::make_unique<DataSetProvider>("p");
    provider->setDataSet(query.get());
    client = std::make_unique<ClientDataSet>("c");
    client->setProvider(provider.get());
    client->createField(FieldType::Integer, "CODIGO")->setInKey(true);
    client->createField(FieldType::Float, "SALDO");
    client->open();
    EXPECT_EQ(client->fieldCount(), 2);  // only the persistent ones
    EXPECT_EQ(client->fieldByName("SALDO").dataType(), FieldType::Float);
    EXPECT_DOUBLE_EQ(client->fieldByName("SALDO").asFloat(), 10.25);
    EXPECT_EQ(client->findField("NOME"), nullptr);

    client->close();
    client->clearFields();
    client->createField(FieldType::Date, "NOME");
    EXPECT_THROW(client->open(), DataSetError);  // a text column cannot become a date
    EXPECT_FALSE(client->active());
}

TEST_P(ProviderTest, MissingProviderOrTableIsAnError)
{
    ClientDataSet ds("solto");
    EXPECT_THROW(ds.open(), DataSetError);
    insertCustomers({"1|Ana"});
    db->execute("CREATE TABLE OUTRA (CODIGO INTEGER NOT NULL PRIMARY KEY, X INTEGER)");
    ClientDataSet& joined = openCustomers(
        "SELECT C.CODIGO, C.NOME, O.X FROM CLIENTES C JOIN OUTRA O ON O.CODIGO = C.CODIGO");
    EXPECT_EQ(provider->resolvedTableName(), "");
    joined.appendRecord({9, "Nove"});
    EXPECT_THROW(joined.applyUpdates(-1), DataSetError);
    EXPECT_EQ(joined.changeCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ProviderTest, testing::ValuesIn(testsupport::allTestEngines()),
                         datasettest::engineParamName);
