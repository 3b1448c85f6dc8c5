// States, before/after events and their order, and the silent abort.

#include <gmock/gmock.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::people;
using testing::ElementsAre;

namespace {

// Records every event as "name(state)".
struct EventLog {
    QStringList entries;

    // The switch has no default, which lets a compiler warn when a new state lacks a name; the
    // empty text after it covers values outside the enumeration.
    static QString stateName(DataSetState s)
    {
        switch (s) {
            case DataSetState::Inactive:
                return QStringLiteral("inactive");
            case DataSetState::Browse:
                return QStringLiteral("browse");
            case DataSetState::Edit:
                return QStringLiteral("edit");
            case DataSetState::Insert:
                return QStringLiteral("insert");
            case DataSetState::SetKey:
                return QStringLiteral("setkey");
            case DataSetState::CalcFields:
                return QStringLiteral("calc");
            case DataSetState::Filter:
                return QStringLiteral("filter");
        }
        return {};
    }

    // Sets each handler, replacing what was there. The handlers keep a pointer to this log, so it
    // must live as long as events can reach them.
    void attach(DataSet& ds)
    {
        auto hook = [this](const char* name) {
            // The state is read when the event fires, not when the handler is attached; that is
            // how the entries show on which side of a state change an event falls.
            return [this, name](DataSet& d) {
                entries << QStringLiteral("%1(%2)").arg(QLatin1String(name), stateName(d.state()));
            };
        };
        ds.beforeOpen = hook("beforeOpen");
        ds.afterOpen = hook("afterOpen");
        ds.beforeClose = hook("beforeClose");
        ds.afterClose = hook("afterClose");
        ds.beforeInsert = hook("beforeInsert");
        ds.afterInsert = hook("afterInsert");
        ds.beforeEdit = hook("beforeEdit");
        ds.afterEdit = hook("afterEdit");
        ds.beforePost = hook("beforePost");
        ds.afterPost = hook("afterPost");
        ds.beforeCancel = hook("beforeCancel");
        ds.afterCancel = hook("afterCancel");
        ds.beforeDelete = hook("beforeDelete");
        ds.afterDelete = hook("afterDelete");
        ds.beforeScroll = hook("beforeScroll");
        ds.afterScroll = hook("afterScroll");
        ds.onNewRecord = hook("newRecord");
    }
};

}  // namespace

TEST(DataSetState, EventsComeInTheirOrderWithTheStateOfTheMoment)
{
    auto ds = people({QStringLiteral("1|Ana"), QStringLiteral("2|Bia")});
    // Closed before the log is attached, so that the first entries come from the open below.
    ds->close();
    EventLog log;
    log.attach(*ds);

    ds->open();
    EXPECT_THAT(log.entries, ElementsAre("beforeOpen(inactive)", "afterOpen(browse)"));
    // An in-memory dataset reopens empty, so no after-scroll follows the open.

    log.entries.clear();
    ds->append();
    ds->fieldByName("CODIGO").setAsInteger(3);
    ds->post();
    // An insert is also a move of the cursor, so the scroll pair sits inside the insert pair. The
    // events before it still see browse; newRecord already sees insert and comes ahead of
    // afterInsert, so defaults are in place by then. The post itself adds no scroll.
    EXPECT_THAT(log.entries,
                ElementsAre("beforeInsert(browse)", "beforeScroll(browse)", "newRecord(insert)",
                            "afterInsert(insert)", "afterScroll(insert)", "beforePost(insert)",
                            "afterPost(browse)"));

    log.entries.clear();
    ds->edit();
    ds->fieldByName("NOME").setAsString("Caio");
    ds->cancel();
    // Editing stays on the same row, so no scroll events appear, and setting a field is not
    // logged.
    EXPECT_THAT(log.entries, ElementsAre("beforeEdit(browse)", "afterEdit(edit)",
                                         "beforeCancel(edit)", "afterCancel(browse)"));

    log.entries.clear();
    ds->deleteRecord();
    // The scroll pair comes although the deleted row was the only one, and beforeScroll comes
    // after beforeDelete, so a handler that aborts the delete also prevents the scroll.
    EXPECT_THAT(log.entries, ElementsAre("beforeDelete(browse)", "beforeScroll(browse)",
                                         "afterDelete(browse)", "afterScroll(browse)"));

    log.entries.clear();
    ds->close();
    EXPECT_THAT(log.entries, ElementsAre("beforeClose(browse)", "afterClose(inactive)"));
}

TEST(DataSetState, NavigationScrollsOnlyWhenThereIsSomewhereToGo)
{
    auto ds = people({QStringLiteral("1|Ana"), QStringLiteral("2|Bia")});
    EventLog log;
    log.attach(*ds);
    ds->prior();  // already at the first record: bof, nothing happens
    EXPECT_TRUE(log.entries.isEmpty());
    ds->next();
    // Still on row 2: this call only sets eof, but it fires a scroll pair all the same. The two
    // moves give the four entries expected below, and the third call adds none.
    ds->next();  // past the last: eof, still one scroll
    EXPECT_TRUE(ds->eof());
    EXPECT_EQ(ds->recNo(), 2);
    ds->next();  // at eof: nothing
    EXPECT_THAT(log.entries, ElementsAre("beforeScroll(browse)", "afterScroll(browse)",
                                         "beforeScroll(browse)", "afterScroll(browse)"));
}

TEST(DataSetState, SilentAbortInBeforePostKeepsTheRecordBeingEdited)
{
    auto ds = people({QStringLiteral("1|Ana")});
    // Throws from beforePost when the name is blank after trimming, as with the two spaces typed
    // below.
    ds->beforePost = [](DataSet& d) {
        if (d.fieldByName("NOME").asString().trimmed().isEmpty())
            abortSilently();
    };
    ds->edit();
    ds->fieldByName("NOME").setAsString("  ");
    // The exception reaches the caller of post, and the dataset stays in Edit with the typed text.
    // The user can correct the field and post again without a new edit.
    EXPECT_THROW(ds->post(), SilentAbort);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "  ");
    ds->fieldByName("NOME").setAsString("Ana Maria");
    ds->post();
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Ana Maria");
}

TEST(DataSetState, SilentAbortInBeforeInsertAndBeforeDeleteChangesNothing)
{
    auto ds = people({QStringLiteral("1|Ana"), QStringLiteral("2|Bia")});
    // Both handlers throw before the dataset has done anything, so there is no state, row or log
    // entry to roll back.
    ds->beforeInsert = [](DataSet&) { abortSilently(); };
    ds->beforeDelete = [](DataSet&) { abortSilently(); };
    EXPECT_THROW(ds->append(), SilentAbort);
    EXPECT_EQ(ds->state(), DataSetState::Browse);
    EXPECT_THROW(ds->deleteRecord(), SilentAbort);
    EXPECT_EQ(ds->recordCount(), 2);
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(DataSetState, EditOfAnEmptyDataSetInsertsAndCheckBrowseModePostsOnlyWhatChanged)
{
    DataSet ds("t");
    // The fields must be defined before open, which builds the dataset from them.
    ds.fieldDefs().add("A", FieldType::Integer);
    ds.open();
    // There is no row to edit, so the call starts an insert instead.
    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    ds.checkBrowseMode();  // nothing typed: the new record goes
    EXPECT_EQ(ds.recordCount(), 0);
    ds.append();
    ds.fieldByName("A").setAsInteger(7);
    // Unlike checkBrowseMode above, this meets a record with a typed value, so leaving it posts it
    // instead of dropping it.
    ds.first();  // moving posts the typed record
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.fieldByName("A").asInteger(), 7);
}

TEST(DataSetState, RequiredFieldRefusesThePostWithItsName)
{
    auto ds = people();
    ds->fieldByName("NOME").setRequired(true);
    // The message must name the field by this label, not by NOME.
    ds->fieldByName("NOME").setDisplayLabel("Nome do cliente");
    ds->append();
    ds->fieldByName("CODIGO").setAsInteger(1);
    try {
        // A try block instead of EXPECT_THROW, because the text of the error is checked too. FAIL
        // ends the test if post returns normally.
        ds->post();
        FAIL() << "post must fail";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.message(), "Field 'Nome do cliente' must have a value");
    }
    // The refused record stays open for input, as after a silent abort.
    EXPECT_EQ(ds->state(), DataSetState::Insert);
}

TEST(DataSetState, WritingOutsideEditOrToAReadOnlyFieldFails)
{
    auto ds = people({QStringLiteral("1|Ana")});
    // Refused because the dataset is in Browse; the second attempt below is in Edit and is refused
    // by the field's read-only flag alone.
    EXPECT_THROW(ds->fieldByName("NOME").setAsString("x"), DataSetError);
    ds->fieldByName("NOME").setReadOnly(true);
    ds->edit();
    EXPECT_THROW(ds->fieldByName("NOME").setAsString("x"), DataSetError);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Ana");
}

TEST(DataSetState, NewRecordEventFillsDefaultsWithoutMarkingTheRecordModified)
{
    auto ds = people();
    // Runs during append, when the state is already Insert and fields can be written.
    ds->onNewRecord = [](DataSet& d) { d.fieldByName("NOME").setAsString("(novo)"); };
    ds->append();
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "(novo)");
    // Defaults set by the event do not count as input. If they did, checkBrowseMode would post a
    // record that nobody typed, and the count below would be 1.
    EXPECT_FALSE(ds->modified());
    ds->checkBrowseMode();
    EXPECT_EQ(ds->recordCount(), 0);
}
