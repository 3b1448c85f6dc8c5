// Rows with their status and original values: the change log and how it is undone.

#include <gmock/gmock.h>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/DataSetTestUtil.h"

using namespace platform;
using datasettest::column;
using datasettest::people;
using testing::ElementsAre;

// Follows one dataset through an edit, an insert and a delete. The old value always means the
// value the row was read with, not the one before the latest edit.
TEST(ChangeLog, StatusAndOldValuesFollowEachKindOfChange)
{
    auto ds = people({"1|Ana|10", "2|Bia|20", "3|Caio|30"});
    ds->edit();
    ds->fieldByName("NOME").setAsString("Ana Maria");
    // Old and new values can already be told apart before the post, while the row is still being
    // edited.
    EXPECT_EQ(ds->fieldByName("NOME").oldValue().toString(), "Ana");
    EXPECT_EQ(ds->fieldByName("NOME").newValue().toString(), "Ana Maria");
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(ds->fieldByName("NOME").oldValue().toString(), "Ana");
    EXPECT_TRUE(ds->fieldByName("NOME").changed());
    EXPECT_FALSE(ds->fieldByName("SALDO").changed());

    // A second edit keeps the values the row was read with.
    ds->edit();
    ds->fieldByName("NOME").setAsString("Ana M.");
    ds->post();
    EXPECT_EQ(ds->fieldByName("NOME").oldValue().toString(), "Ana");

    ds->append();
    ds->fieldByName("CODIGO").setAsInteger(4);
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    // An inserted row was never read, so its old value is an invalid variant, not an empty text or
    // a zero.
    EXPECT_FALSE(ds->fieldByName("CODIGO").oldValue().isValid());

    ds->locate("CODIGO", 2);
    ds->deleteRecord();
    // Counts rows, not edits: row 1 was changed twice but counts once, beside the inserted 4 and
    // the deleted 2. The dataset shows 3 + 1 - 1 = 3 rows.
    EXPECT_EQ(ds->changeCount(), 3);
    EXPECT_EQ(ds->recordCount(), 3);
}

TEST(ChangeLog, PostWithoutAChangeLeavesTheRowUnmodified)
{
    auto ds = people({"1|Ana"});
    ds->edit();
    // Writes the value already there. Whether a row is modified depends on its values differing,
    // not on edit and post having run.
    ds->fieldByName("NOME").setAsString("Ana");
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(ds->changeCount(), 0);
}

TEST(ChangeLog, CancelUpdatesRestoresEveryRowAsItWasRead)
{
    auto ds = people({"1|Ana|10", "2|Bia|20", "3|Caio|30"});
    ds->edit();
    ds->fieldByName("SALDO").setAsFloat(99.5);
    ds->post();
    ds->next();
    ds->deleteRecord();
    // Inserts and posts in one call, so the log now holds one change of each kind for
    // cancelUpdates to undo.
    ds->appendRecord({4, "Duda"});
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    // Bia is back in her old place between the others, not at the end, and Duda is gone.
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Ana", "Bia", "Caio"));
    EXPECT_THAT(column(*ds, "SALDO"), ElementsAre("10", "20", "30"));
}

TEST(ChangeLog, RevertRecordUndoesOnlyTheCurrentRow)
{
    auto ds = people({"1|Ana", "2|Bia"});
    ds->edit();
    ds->fieldByName("NOME").setAsString("X");
    ds->post();
    ds->next();
    ds->edit();
    ds->fieldByName("NOME").setAsString("Y");
    ds->post();
    // The cursor is on the second row, so the change to the first stays in the log and X stays in
    // its field.
    ds->revertRecord();
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("X", "Bia"));
}

TEST(ChangeLog, CancelDiscardsTheEditBufferOnly)
{
    auto ds = people({"1|Ana"});
    ds->edit();
    ds->fieldByName("NOME").setAsString("X");
    ds->cancel();
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Ana");
    EXPECT_EQ(ds->changeCount(), 0);
    ds->append();
    ds->fieldByName("CODIGO").setAsInteger(9);
    // Cancelling an insert drops the new row itself, not just what was typed into it.
    ds->cancel();
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST(ChangeLog, DeletingAnInsertedRowLeavesNoTrace)
{
    auto ds = people({"1|Ana"});
    ds->appendRecord({2, "Bia"});
    // The cursor is on the row just appended. That row was never among the ones read, so its
    // insert and its delete cancel out and nothing is logged.
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->recordCount(), 1);
}

TEST(ChangeLog, WithoutLoggingChangesAreNotKept)
{
    auto ds = people({"1|Ana"});
    // From here on changes apply to the rows directly and leave nothing to count, whether they
    // insert, edit or delete.
    ds->setLogChanges(false);
    ds->appendRecord({2, "Bia"});
    ds->edit();
    ds->fieldByName("NOME").setAsString("Bia B.");
    ds->post();
    ds->first();
    ds->deleteRecord();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("Bia B."));
}

TEST(ChangeLog, MergeChangeLogTakesCurrentValuesAsOriginal)
{
    auto ds = people({"1|Ana", "2|Bia"});
    ds->edit();
    ds->fieldByName("NOME").setAsString("X");
    ds->post();
    ds->next();
    ds->deleteRecord();
    ds->mergeChangeLog();
    EXPECT_EQ(ds->changeCount(), 0);
    // The log was merged, so there is nothing left to undo: X stays, and the deleted Bia does not
    // return.
    ds->cancelUpdates();
    EXPECT_THAT(column(*ds, "NOME"), ElementsAre("X"));
}

TEST(ChangeLog, EmptyDataSetDropsRowsAndLog)
{
    auto ds = people({"1|Ana", "2|Bia"});
    ds->appendRecord({3, "Caio"});
    ds->emptyDataSet();
    EXPECT_TRUE(ds->isEmpty());
    EXPECT_EQ(ds->changeCount(), 0);
    // Emptying also dropped the original values, so cancelling cannot bring back the rows that
    // were read.
    ds->cancelUpdates();
    EXPECT_TRUE(ds->isEmpty());
}
