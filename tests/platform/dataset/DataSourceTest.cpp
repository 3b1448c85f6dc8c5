// Data sources and links: who is told what, and nested disabling of controls.

#include <gmock/gmock.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::people;
using testing::ElementsAre;

namespace {

// Writes down each notification as a word, in order of arrival. A recordChanged without a field
// means the whole record and is kept as "record".
struct RecordingLink : DataLink {
    QStringList events;
    void activeChanged() override { events << (active() ? "active" : "inactive"); }
    void recordChanged(Field* f) override
    {
        events << (f ? "field:" + f->fieldName() : QString("record"));
    }
    void dataSetChanged() override { events << "dataset"; }
    void dataSetScrolled() override { events << "scroll"; }
    void editingChanged() override { events << (editing() ? "editing" : "browsing"); }
    void updateData() override { events << "updateData"; }
};

}  // namespace

TEST(DataSource, LinksHearDataStateAndScroll)
{
    auto ds = people({"1|Ana", "2|Bia"});
    DataSource source(ds.get());
    RecordingLink link;
    // The dataset is already open, so the link hears "active" while being connected, without
    // waiting for the next change.
    link.setDataSource(&source);
    EXPECT_THAT(link.events, ElementsAre("active"));
    link.events.clear();

    ds->next();
    ds->edit();
    ds->fieldByName("NOME").setAsString("X");
    ds->post();
    // next gives "scroll"; edit gives "editing" and "record"; the write gives "field:NOME"; post
    // gives the last three. updateData comes before "browsing", so a link can still hand over a
    // pending value while the record accepts it.
    EXPECT_THAT(link.events, ElementsAre("scroll", "editing", "record", "field:NOME", "updateData",
                                         "browsing", "dataset"));
    link.events.clear();
    ds->close();
    EXPECT_THAT(link.events, ElementsAre("inactive"));
}

TEST(DataSource, DataChangeNamesTheFieldOrNone)
{
    auto ds = people({"1|Ana", "2|Bia"});
    DataSource source(ds.get());
    QStringList changes;
    int stateChanges = 0;
    source.onDataChange = [&](DataSource&, Field* f) {
        changes << (f ? f->fieldName() : QString("-"));
    };
    source.onStateChange = [&](DataSource&) { ++stateChanges; };
    ds->next();
    ds->edit();
    ds->fieldByName("NOME").setAsString("X");
    ds->cancel();
    // In order: next, edit, the write to NOME, and cancel. Only the write concerns a single field;
    // the others pass null.
    EXPECT_THAT(changes, ElementsAre("-", "-", "NOME", "-"));
    // One change into Edit and one back to Browse; the move made by next is none.
    EXPECT_EQ(stateChanges, 2);
}

TEST(DataSource, DisabledControlsHearOneChangeWhenTheLastEnableComes)
{
    auto ds = people({"1|Ana", "2|Bia", "3|Caio"});
    DataSource source(ds.get());
    int changes = 0;
    source.onDataChange = [&](DataSource&, Field*) { ++changes; };
    ds->disableControls();
    // Calls nest, so two disables need two enables before anything is heard.
    ds->disableControls();
    EXPECT_TRUE(ds->controlsDisabled());
    ds->next();
    ds->next();
    ds->enableControls();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(ds->controlsDisabled());
    ds->enableControls();
    // The two moves made meanwhile arrive as one notification, not two.
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(ds->controlsDisabled());
    ds->enableControls();  // one enable too many changes nothing
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST(DataSource, AutoEditAndDisabledSourceAndLifetimes)
{
    auto ds = people({"1|Ana"});
    auto source = std::make_unique<DataSource>(ds.get());
    source->edit();
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    ds->cancel();
    // Without auto-edit the source's edit leaves the dataset in Browse and does not throw.
    source->setAutoEdit(false);
    source->edit();
    EXPECT_EQ(ds->state(), DataSetState::Browse);

    int changes = 0;
    source->onDataChange = [&](DataSource&, Field*) { ++changes; };
    source->setEnabled(false);
    ds->first();
    EXPECT_EQ(changes, 0);
    // A disabled source reports Inactive although its dataset is open, and passes on nothing from
    // first().
    EXPECT_EQ(source->state(), DataSetState::Inactive);

    RecordingLink link;
    link.setDataSource(source.get());
    // The source goes before the link that points to it, and below a dataset goes before its
    // source. In both cases the survivor must end up with null instead of a dangling pointer.
    source.reset();  // the link forgets its source
    EXPECT_EQ(link.dataSource(), nullptr);
    DataSource second(ds.get());
    ds.reset();  // the source forgets its dataset
    EXPECT_EQ(second.dataSet(), nullptr);
}
