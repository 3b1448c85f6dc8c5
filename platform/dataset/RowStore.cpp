/*
 * Keeps a dataset's rows with the change log carried on the rows: recordInsert, recordModify and
 * recordDelete mark a row, and revert, accept or discard clear the mark. They go through
 * setStatus, which keeps the change counts in step and passes each difference up through parent_
 * to the master stores. A row leaves in two steps: remove() flags it and detaches its nested
 * stores, and compactIfWorthIt() later takes it out of the order.
 */
#include "platform/dataset/RowStore.h"

#include <algorithm>
#include <atomic>

namespace platform {

namespace {
std::atomic<quint64> nextGeneration{1};
}

RowStore::RowStore(int width) : width_(width), generation_(nextGeneration++) {}

// Nested stores are shared and can outlive this one; a parent_ left set would send their count
// changes to a dead store.
RowStore::~RowStore()
{
    for (const auto& row : rows_)
        for (const auto& child : row->nested)
            if (child && child->parent_ == this)
                child->parent_ = nullptr;
}

void RowStore::setWidth(int width)
{
    width_ = width;
}

std::unique_ptr<Row> RowStore::makeRow() const
{
    auto row = std::make_unique<Row>();
    row->id = nextId_++;
    row->values.resize(size_t(width_));
    return row;
}

Row* RowStore::appendFetched(std::vector<QVariant>&& values)
{
    Row& row = pool_.emplace_back();
    row.id = nextId_++;
    row.values = std::move(values);
    rows_.push_back(&row);
    ++liveCount_;
    return &row;
}

Row* RowStore::insert(std::unique_ptr<Row> row, const Row* before)
{
    // The row moves into the deque, which does not relocate elements when it grows at the end. The
    // caller's object is left empty, so only the returned pointer is the stored row.
    Row* raw = &pool_.emplace_back(std::move(*row));
    auto it = rows_.end();
    if (before)
        it = std::find(rows_.begin(), rows_.end(), before);
    rows_.insert(it, raw);
    if (!raw->removed && raw->status != UpdateStatus::Deleted)
        ++liveCount_;
    // Changes already logged in nested stores count from here on; a child that points here already
    // must not be counted twice.
    for (const auto& child : raw->nested) {
        if (child && child->parent_ != this) {
            child->parent_ = this;
            adjustNested(child->changeCount());
        }
    }
    return raw;
}

void RowStore::setStatus(Row& row, UpdateStatus status)
{
    const bool wasLogged = row.inLog();
    row.status = status;
    const bool logged = row.inLog();
    // Only crossing the edge of the log counts: a row going from Modified to Deleted keeps its
    // changeSeq and leaves ownChanges_ alone.
    if (logged && !wasLogged) {
        row.changeSeq = nextSeq_++;
        adjustChanges(1);
    } else if (!logged && wasLogged) {
        row.changeSeq = 0;
        adjustChanges(-1);
    }
}

void RowStore::recordInsert(Row& row)
{
    if (logChanges_)
        setStatus(row, UpdateStatus::Inserted);
}

void RowStore::recordModify(Row& row, std::vector<QVariant> previousValues)
{
    // Only the first change keeps the old values: with 1 edited to 2 and then 3, the original
    // stays 1.
    if (!logChanges_ || row.status != UpdateStatus::Unmodified)
        return;
    row.original = std::make_unique<std::vector<QVariant>>(std::move(previousValues));
    setStatus(row, UpdateStatus::Modified);
}

void RowStore::loadNested(Row& row)
{
    if (!row.nestedPending)
        return;
    // Cleared before the call, so a loader that comes back here for the same row does not start a
    // second read.
    row.nestedPending = false;
    if (!loader_)
        return;
    try {
        (*loader_)(*this, row);
    } catch (...) {
        row.nestedPending = true;  // read again at the next request
        throw;
    }
}

void RowStore::loadNestedDeep(Row& row)
{
    loadNested(row);
    for (const auto& child : row.nested)
        if (child)
            for (Row* nested : child->rows_)
                if (!nested->removed)
                    child->loadNestedDeep(*nested);
}

void RowStore::recordDelete(Row& row)
{
    // Comes before any change to this row, so a loader that throws leaves it undeleted.
    loadNestedDeep(row);
    // An inserted row was never in the database, so its deletion is not logged. The status is
    // cleared first because remove() does not lower ownChanges_.
    if (!logChanges_ || row.status == UpdateStatus::Inserted) {
        if (row.status == UpdateStatus::Inserted)
            setStatus(row, UpdateStatus::Unmodified);
        remove(row);
        return;
    }
    if (row.status == UpdateStatus::Unmodified)
        row.original = std::make_unique<std::vector<QVariant>>(row.values);
    setStatus(row, UpdateStatus::Deleted);
    --liveCount_;
}

bool RowStore::revert(Row& row)
{
    switch (row.status) {
        case UpdateStatus::Unmodified:
            return !row.removed;
        case UpdateStatus::Inserted:
            setStatus(row, UpdateStatus::Unmodified);
            remove(row);
            return false;
        case UpdateStatus::Deleted:
            ++liveCount_;
            [[fallthrough]];
        case UpdateStatus::Modified:
            // A row edited and then deleted comes back as it was read, without the edit.
            if (row.original) {
                row.values = std::move(*row.original);
                row.original.reset();
            }
            setStatus(row, UpdateStatus::Unmodified);
            return true;
    }
    return true;
}

void RowStore::accept(Row& row)
{
    if (row.status == UpdateStatus::Deleted) {
        setStatus(row, UpdateStatus::Unmodified);
        ++liveCount_;  // remove() counts it out again
        remove(row);
        return;
    }
    row.original.reset();
    setStatus(row, UpdateStatus::Unmodified);
}

void RowStore::discard(Row& row)
{
    if (row.removed)
        return;
    const bool wasDeleted = row.status == UpdateStatus::Deleted;
    setStatus(row, UpdateStatus::Unmodified);
    if (wasDeleted)
        ++liveCount_;  // remove() counts it out
    remove(row);
}

void RowStore::revertAll()
{
    // changedRows() returns a list of its own, so statuses can change during the walk. Own rows go
    // first: an inserted row is then removed and its nested rows are skipped, while a deleted row
    // is back and has its nested changes undone too.
    for (Row* row : changedRows())
        revert(*row);
    for (const auto& row : rows_)
        if (!row->removed)
            for (const auto& child : row->nested)
                if (child)
                    child->revertAll();
}

void RowStore::acceptAll()
{
    for (Row* row : changedRows())
        accept(*row);
    for (const auto& row : rows_)
        if (!row->removed)
            for (const auto& child : row->nested)
                if (child)
                    child->acceptAll();
}

std::vector<Row*> RowStore::changedRows() const
{
    std::vector<Row*> changed;
    if (ownChanges_ == 0)
        return changed;
    for (const auto& row : rows_)
        if (!row->removed && row->inLog())
            changed.push_back(row);
    std::sort(changed.begin(), changed.end(),
              [](const Row* a, const Row* b) { return a->changeSeq < b->changeSeq; });
    return changed;
}

void RowStore::attachNested(Row& row, int nestedIndex, std::shared_ptr<RowStore> child)
{
    if (row.nested.size() <= size_t(nestedIndex))
        row.nested.resize(size_t(nestedIndex) + 1);
    auto& slot = row.nested[size_t(nestedIndex)];
    // The old child's count comes off before the link is cut; otherwise its changes would stay in
    // nestedChanges_ here and in the masters above.
    if (slot && slot->parent_ == this) {
        adjustNested(-slot->changeCount());
        slot->parent_ = nullptr;
    }
    slot = std::move(child);
    if (slot) {
        slot->parent_ = this;
        adjustNested(slot->changeCount());
    }
}

void RowStore::detachNestedOf(Row& row)
{
    for (const auto& child : row.nested) {
        if (child && child->parent_ == this) {
            adjustNested(-child->changeCount());
            child->parent_ = nullptr;
        }
    }
}

void RowStore::remove(Row& row)
{
    if (row.removed)
        return;
    if (row.status != UpdateStatus::Deleted)
        --liveCount_;
    detachNestedOf(row);
    row.removed = true;
    ++removedCount_;
}

void RowStore::clear()
{
    for (Row* row : rows_)
        detachNestedOf(*row);
    adjustChanges(-ownChanges_);
    rows_.clear();
    pool_.clear();
    liveCount_ = 0;
    removedCount_ = 0;
    generation_ = nextGeneration++;
}

void RowStore::compactIfWorthIt()
{
    // Worth it from 64 removed rows that make up at least half of the order: 64 of 128 qualify, 64
    // of 200 do not.
    if (pins_ > 0 || shared_ || removedCount_ < 64 || size_t(removedCount_) * 2 < rows_.size())
        return;
    std::erase_if(rows_, [](Row* r) {
        if (!r->removed)
            return false;
        // The Row itself stays in pool_ with removed still set; only its contents are freed.
        r->values = {};
        r->original.reset();
        r->nested = {};
        return true;
    });
    removedCount_ = 0;
}

// One changed detail row adds 1 to ownChanges_ here and 1 to nestedChanges_ in each master above.
void RowStore::adjustChanges(int delta)
{
    if (delta == 0)
        return;
    ownChanges_ += delta;
    if (parent_)
        parent_->adjustNested(delta);
}

void RowStore::adjustNested(int delta)
{
    if (delta == 0)
        return;
    nestedChanges_ += delta;
    if (parent_)
        parent_->adjustNested(delta);
}

}  // namespace platform
