// Nested detail rows held by a dataset field of the master.

#include <gmock/gmock.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::column;
using testing::ElementsAre;

namespace {

struct Orders {
    DataSet master{"pedidos"};
    DataSet items{"itens"};
    Orders()
    {
        master.fieldDefs().add("NUMERO", FieldType::Integer);
        FieldDef& nested = master.fieldDefs().add("cst_ITENS", FieldType::DataSet);
        nested.children = std::make_shared<FieldDefs>();
        nested.children->add("NUMERO", FieldType::Integer);
        nested.children->add("PRODUTO", FieldType::String, 20);
        nested.childTableName = "ITENS";
        master.open();
        items.setDataSetField(static_cast<DataSetField*>(&master.fieldByName("cst_ITENS")));
    }
    void order(int number, const QStringList& products)
    {
        master.append();
        master.fieldByName("NUMERO").setAsInteger(number);
        master.post();
        for (const QString& p : products)
            items.appendRecord({number, p});
    }
};

}  // namespace

TEST(NestedDataSet, DetailShowsTheRowsOfTheCurrentMasterRecord)
{
    Orders o;
    EXPECT_TRUE(o.items.active());  // opened with its master
    o.order(1, {"arroz", "feijão"});
    o.order(2, {"café"});
    o.master.first();
    EXPECT_THAT(column(o.items, "PRODUTO"), ElementsAre("arroz", "feijão"));
    o.master.next();
    EXPECT_THAT(column(o.items, "PRODUTO"), ElementsAre("café"));
    EXPECT_EQ(o.master.changeCount(), 5);  // two orders and three items
    EXPECT_EQ(o.items.changeCount(), 1);
}

TEST(NestedDataSet, ItemsTypedWhileTheMasterInsertsGoWithIt)
{
    Orders o;
    o.master.append();
    o.master.fieldByName("NUMERO").setAsInteger(7);
    o.items.appendRecord({7, "pão"});
    o.master.cancel();  // the new order and its item go together
    EXPECT_TRUE(o.master.isEmpty());
    EXPECT_EQ(o.master.changeCount(), 0);

    o.master.append();
    o.master.fieldByName("NUMERO").setAsInteger(8);
    o.items.appendRecord({8, "leite"});
    o.master.post();
    EXPECT_EQ(o.master.changeCount(), 2);
    EXPECT_THAT(column(o.items, "PRODUTO"), ElementsAre("leite"));
}

TEST(NestedDataSet, MovingTheMasterPostsAPendingDetailEdit)
{
    Orders o;
    o.order(1, {"arroz"});
    o.order(2, {"café"});
    o.master.first();
    o.items.edit();
    o.items.fieldByName("PRODUTO").setAsString("arroz integral");
    o.master.next();
    o.master.first();
    EXPECT_THAT(column(o.items, "PRODUTO"), ElementsAre("arroz integral"));
}

TEST(NestedDataSet, CancelUpdatesOfTheMasterUndoesNestedChanges)
{
    Orders o;
    o.order(1, {"arroz"});
    o.master.mergeChangeLog();
    EXPECT_EQ(o.master.changeCount(), 0);
    o.items.appendRecord({1, "sal"});
    o.items.first();
    o.items.edit();
    o.items.fieldByName("PRODUTO").setAsString("arroz 5kg");
    o.items.post();
    EXPECT_EQ(o.master.changeCount(), 2);
    o.master.cancelUpdates();
    EXPECT_EQ(o.master.changeCount(), 0);
    EXPECT_THAT(column(o.items, "PRODUTO"), ElementsAre("arroz"));
}

TEST(NestedDataSet, ClosingTheMasterClosesTheDetailAndADetailWithoutMasterRefusesRows)
{
    Orders o;
    o.master.close();
    EXPECT_FALSE(o.items.active());
    o.master.open();
    EXPECT_TRUE(o.items.active());
    EXPECT_TRUE(o.master.isEmpty());
    EXPECT_THROW(o.items.append(), DataSetError);
}
