// Orders (index field names, named indexes, descending fields), locate, lookup, set-key
// searches and bookmarks.

#include <gmock/gmock.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::column;
using datasettest::people;
using testing::ElementsAre;

TEST(Order, IndexFieldNamesSortAndNewRecordsTakeTheirPlace)
{
    auto ds = people({"3|Caio", "1|Ana", "2|Bia"});
    ds->setIndexFieldNames("NOME");
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "Bia", "Caio"));
    ds->appendRecord({4, "Beto"});
    EXPECT_EQ(ds->recNo(), 2);  // the new record is current, in its place
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "Beto", "Bia", "Caio"));
    ds->locate("NOME", "Ana");
    ds->edit();
    ds->fieldByName("NOME").setAsString("Zeca");
    ds->post();
    EXPECT_EQ(ds->recNo(), 4);
    ds->setIndexFieldNames("");
    EXPECT_THAT(column(*ds, "CODIGO"), ElementsAre("3", "1", "2", "4"));  // natural order again
}

TEST(Order, DescendingFieldsAndNamedIndexes)
{
    auto ds = people({"1|Ana|10", "2|Bia|30", "3|Caio|10", "4|Duda|30"});
    ds->setIndexFieldNames("SALDO DESC;NOME");
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Bia", "Duda", "Ana", "Caio"));

    IndexDef& def = ds->indexDefs().add("porSaldo", "SALDO;NOME");
    def.descFields = "NOME";
    ds->setIndexName("porSaldo");
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Caio", "Ana", "Duda", "Bia"));
    EXPECT_THAT(ds->indexFields(), ElementsAre("SALDO", "NOME"));
    EXPECT_THROW(ds->setIndexName("nenhum"), DataSetError);
    EXPECT_EQ(ds->indexName(), "porSaldo");
}

TEST(Order, CaseInsensitiveAndUniqueIndexes)
{
    auto ds = people({"1|bia", "2|Ana", "3|caio"});
    IndexDef def;
    def.name = "nomeCi";
    def.fields = "NOME";
    def.caseInsensitive = true;
    def.unique = true;
    ds->indexDefs().add(def);
    ds->setIndexName("nomeCi");
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "bia", "caio"));
    ds->append();
    ds->fieldByName("CODIGO").setAsInteger(4);
    ds->fieldByName("NOME").setAsString("ANA");
    EXPECT_THROW(ds->post(), DataSetError);
    EXPECT_EQ(ds->state(), DataSetState::Insert);
}

TEST(Search, LocateFindsWithAndWithoutTheIndexAndKeepsPositionWhenNotFound)
{
    for (const char* index : {"", "NOME", "NOME;CODIGO", "CODIGO"}) {
        SCOPED_TRACE(index);
        auto ds = people({"3|Caio|5", "1|Ana|7", "2|Bia|5", "4|ana|9"});
        ds->setIndexFieldNames(index);
        ASSERT_TRUE(ds->locate("NOME", "Bia"));
        EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 2);
        EXPECT_FALSE(ds->locate("NOME", "Zeca"));
        EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 2);
        ASSERT_TRUE(ds->locate("NOME;SALDO", QVariantList{"ana", 9}));
        EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 4);
        ASSERT_TRUE(ds->locate("nome", "ANA", {.caseInsensitive = true}));
        EXPECT_EQ(ds->fieldByName("NOME").asString().toUpper(), "ANA");
        ASSERT_TRUE(ds->locate("NOME", "Ca", {.partialKey = true}));
        EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 3);
        EXPECT_TRUE(ds->locate("CODIGO", "1"));  // text for a number is read as a number
        EXPECT_FALSE(ds->locate("CODIGO", "x"));
        EXPECT_EQ(ds->lookup("CODIGO", 2, "NOME").toString(), "Bia");
        EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 1);  // lookup does not move
    }
}

TEST(Search, LocateOnTheIndexFindsTheFirstOfEqualKeys)
{
    auto ds = people({"1|Ana|5", "2|Bia|5", "3|Caio|5"});
    ds->setIndexFieldNames("SALDO");
    ds->last();
    ASSERT_TRUE(ds->locate("SALDO", 5));
    EXPECT_EQ(ds->recNo(), 1);
}

TEST(Search, LocateFindsNullsOnlyWhereTheFieldIsNull)
{
    auto ds = people({"1|Ana|5", "2|Bia", "3|Caio|7"});
    for (const char* index : {"", "SALDO"}) {
        ds->setIndexFieldNames(index);
        ASSERT_TRUE(ds->locate("SALDO", QVariant()));
        EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 2);
    }
}

TEST(Search, SetKeyAndGotoKeyOnTheActiveIndex)
{
    auto ds = people({"1|Ana|5", "2|Bia|5", "3|Caio|7", "4|Duda|9"});
    ds->setIndexFieldNames("SALDO;NOME");
    ds->setKey();
    EXPECT_EQ(ds->state(), DataSetState::SetKey);
    ds->fieldByName("SALDO").setAsInteger(5);
    ds->fieldByName("NOME").setAsString("Bia");
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");  // fields read the key buffer
    EXPECT_TRUE(ds->gotoKey());
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 2);

    ds->setKey();
    ds->fieldByName("SALDO").setAsInteger(7);  // only the first field: a partial key
    EXPECT_TRUE(ds->gotoKey());
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 3);

    ds->setKey();
    ds->fieldByName("SALDO").setAsInteger(8);
    EXPECT_FALSE(ds->gotoKey());
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 3);

    ds->setKey();
    ds->fieldByName("SALDO").setAsInteger(8);
    ds->gotoNearest();
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 4);

    EXPECT_TRUE(ds->findKey({5, "Ana"}));
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 1);
    ds->findNearest({6});
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 3);

    ds->editKey();  // keeps the last key
    EXPECT_EQ(ds->fieldByName("SALDO").asInteger(), 6);
    ds->cancel();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
}

TEST(Search, GotoKeyNeedsAnIndex)
{
    auto ds = people({"1|Ana"});
    ds->setKey();
    ds->fieldByName("CODIGO").setAsInteger(1);
    EXPECT_THROW(ds->gotoKey(), DataSetError);
}

TEST(Bookmarks, SurviveReorderingFilteringAndEdits)
{
    auto ds = people({"1|Ana|5", "2|Bia|5", "3|Caio|7"});
    ds->locate("CODIGO", 2);
    const Bookmark mark = ds->bookmark();
    ds->setIndexFieldNames("NOME DESC");
    ds->first();
    ds->gotoBookmark(mark);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    ds->edit();
    ds->fieldByName("NOME").setAsString("Aaa");
    ds->post();
    ds->first();
    EXPECT_TRUE(ds->bookmarkValid(mark));
    ds->gotoBookmark(mark);
    EXPECT_EQ(ds->fieldByName("CODIGO").asInteger(), 2);
    ds->deleteRecord();
    EXPECT_FALSE(ds->bookmarkValid(mark));
    EXPECT_THROW(ds->gotoBookmark(mark), DataSetError);
}

TEST(Bookmarks, FindTheRecordAgainByKeyInAnotherLoadOfTheData)
{
    auto first = people({"1|Ana", "2|Bia"});
    first->locate("CODIGO", 2);
    const Bookmark mark = first->bookmark();
    auto second = people({"2|Bia", "1|Ana"});  // the same rows read again
    EXPECT_TRUE(second->bookmarkValid(mark));
    second->gotoBookmark(mark);
    EXPECT_EQ(second->fieldByName("NOME").asString(), "Bia");
}

TEST(Search, AKeyChangedInPlaceIsFoundByItsNewValue)
{
    auto ds = people({"1|Ana", "2|Bia", "5|Caio"});
    ds->setIndexFieldNames("CODIGO");
    ASSERT_TRUE(ds->locate("CODIGO", 2));
    ds->edit();
    ds->fieldByName("CODIGO").setAsInteger(3);  // still between 1 and 5
    ds->post();
    EXPECT_FALSE(ds->locate("CODIGO", 2));
    ASSERT_TRUE(ds->locate("CODIGO", 3));
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    EXPECT_TRUE(ds->findKey({5}));
    ds->cancelUpdates();
    EXPECT_TRUE(ds->locate("CODIGO", 2));
    EXPECT_FALSE(ds->locate("CODIGO", 3));
}
