#pragma once

#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class RowStore;

// One record with its place in the change log: its status and, once changed, the values
// it had when it was read.
struct Row {
    quint64 id = 0;
    UpdateStatus status = UpdateStatus::Unmodified;
    bool removed = false;  // gone for good; the store drops it at its next compaction
    std::vector<QVariant> values;
    std::unique_ptr<std::vector<QVariant>> original;
    quint64 changeSeq = 0;                          // order of the row's first change in the log
    quint64 applyAttempt = 0;                       // the last apply that tried to write this row
    std::vector<std::shared_ptr<RowStore>> nested;  // one per nested field, may be null
    bool nestedPending = false;  // its nested rows are still to be read (RowStore::loadNested)

    const std::vector<QVariant>& originalValues() const { return original ? *original : values; }
    bool inLog() const { return status != UpdateStatus::Unmodified; }
};

// The rows of a dataset (or of one nested field of one master row) in natural order,
// with the change log kept on them. Rows live in chunks of the store's own: their
// addresses stay valid for the store's life (a removed row keeps an empty shell).
class RowStore {
public:
    explicit RowStore(int width = 0);
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    int width() const { return width_; }
    void setWidth(int width);
    quint64 generation() const { return generation_; }

    const std::vector<Row*>& rows() const { return rows_; }
    int liveCount() const { return liveCount_; }  // not removed, not deleted

    std::unique_ptr<Row> makeRow() const;  // nulls, a fresh id
    Row* appendFetched(std::vector<QVariant>&& values);
    // Puts a new row before `before` (natural order), or last when null.
    Row* insert(std::unique_ptr<Row> row, const Row* before);

    // Change log. With logging off, rows never carry a status.
    bool logChanges() const { return logChanges_; }
    void setLogChanges(bool on) { logChanges_ = on; }
    void recordInsert(Row& row);
    void recordModify(Row& row, std::vector<QVariant> previousValues);
    void recordDelete(Row& row);
    // Back to the original values; an inserted row is removed. True when the row is still there.
    bool revert(Row& row);
    // The change is now in the database: the row becomes unmodified (or goes, when deleted).
    void accept(Row& row);
    // The row goes without a trace in the log (it no longer exists in the database).
    void discard(Row& row);
    void revertAll();
    void acceptAll();

    int ownChangeCount() const { return ownChanges_; }
    int changeCount() const { return ownChanges_ + nestedChanges_; }
    // Rows in the log, in the order of their first change.
    std::vector<Row*> changedRows() const;

    void attachNested(Row& row, int nestedIndex, std::shared_ptr<RowStore> child);
    // Nested rows read when they are first asked for: a row marked nestedPending gets them
    // from the loader then. Deleting a row reads those of its whole subtree first, so that
    // the deletion reaches them.
    using NestedLoader = std::function<void(RowStore& store, Row& row)>;
    void setNestedLoader(std::shared_ptr<const NestedLoader> loader)
    {
        loader_ = std::move(loader);
    }
    void loadNested(Row& row);
    void loadNestedDeep(Row& row);
    void detachNestedOf(Row& row);  // before a row leaves this store
    RowStore* parent() const { return parent_; }

    void clear();
    // Drops removed rows from the order and frees their values. Skipped while pinned: an
    // apply walks row pointers and a handler inside it may change the store.
    void compactIfWorthIt();
    void pin() { ++pins_; }
    // Nested rows may be shown by more than one dataset: their removed rows are never freed
    // while the store lives.
    void setShared(bool shared) { shared_ = shared; }
    void unpin() { --pins_; }

private:
    void adjustChanges(int delta);
    void adjustNested(int delta);
    void setStatus(Row& row, UpdateStatus status);
    void remove(Row& row);

    std::deque<Row> pool_;
    std::vector<Row*> rows_;
    RowStore* parent_ = nullptr;
    int width_ = 0;
    int liveCount_ = 0;
    int removedCount_ = 0;
    int ownChanges_ = 0;
    int nestedChanges_ = 0;
    mutable quint64 nextId_ = 1;
    quint64 nextSeq_ = 1;
    quint64 generation_;
    int pins_ = 0;
    std::shared_ptr<const NestedLoader> loader_;
    bool shared_ = false;
    bool logChanges_ = true;
};

}  // namespace platform
