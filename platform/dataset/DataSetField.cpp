/*
 * Keeps a set of child rows for each master record and hands out the row store that nested
 * datasets work on. A request picks the master's active row by the master's state, reads nested
 * rows still pending, then looks in the row's slot nestedIndex_ and, if asked, puts an empty store
 * there. Until that index is set to zero or more, lookups yield nothing.
 */
#include "platform/dataset/DataSetField.h"

#include <algorithm>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/RowStore.h"

namespace platform {

DataSetField::DataSetField() : Field(FieldType::DataSet), childDefs_(std::make_shared<FieldDefs>())
{
    setProviderFlags({});
}

DataSetField::~DataSetField()
{
    // The master's fields go (a close, a new layout): its details close and wait for the
    // master to bind a field of the same name again.
    for (DataSet* detail : std::vector<DataSet*>(details_)) {
        // The loop walks a copy of details_, because a closing dataset may detach itself and
        // change the list.
        detail->close();
        detail->dataSetField_ = nullptr;
    }
}

void DataSetField::setChildDefs(std::shared_ptr<FieldDefs> defs, const QString& tableName)
{
    childDefs_ = defs ? std::move(defs) : std::make_shared<FieldDefs>();
    if (!tableName.isEmpty())
        childTableName_ = tableName;
}

Row* DataSetField::activeRow() const
{
    DataSet* master = dataSet();
    if (!master || !master->active())
        return nullptr;
    // A new record exists only in the buffer, so its nested rows hang there. An edited record
    // keeps them on its stored row, since the edit buffer copies only the values.
    switch (master->state_) {
        case DataSetState::Insert:
            return master->buffer_.get();
        case DataSetState::Edit:
            return master->editedRow_;
        case DataSetState::CalcFields:
        case DataSetState::Filter:
            return master->scanRow_;
        default:
            return master->currentRow();
    }
}

std::shared_ptr<RowStore> DataSetField::storeOf(Row& row, bool create)
{
    if (nestedIndex_ < 0)
        return nullptr;
    // Must come before the slot is looked at, or an empty store could be created in place of rows
    // still to be read.
    loadNestedOf(row);
    const size_t k = size_t(nestedIndex_);
    if (row.nested.size() > k && row.nested[k])
        return row.nested[k];
    if (!create)
        return nullptr;
    auto store = std::make_shared<RowStore>(childDefs_->count());
    store->setShared(true);
    DataSet* master = dataSet();
    // The insert buffer is not yet a row of the master's store, so its slot is filled directly
    // below.
    const bool stored = master && master->store_ && &row != master->buffer_.get();
    if (stored) {
        master->store_->attachNested(row, nestedIndex_, store);
    } else {
        if (row.nested.size() <= k)
            row.nested.resize(k + 1);
        row.nested[k] = store;
    }
    return store;
}

std::shared_ptr<RowStore> DataSetField::storeOfActiveRecord()
{
    Row* row = activeRow();
    return row ? storeOf(*row, true) : nullptr;
}

bool DataSetField::isNull() const
{
    return nestedRowCount() == 0;
}

void DataSetField::loadNestedOf(Row& row) const
{
    const DataSet* master = dataSet();
    if (row.nestedPending && master && master->store_)
        master->store_->loadNested(row);
}

int DataSetField::nestedRowCount() const
{
    Row* row = activeRow();
    // Counting can thus trigger a load, and so can isNull().
    if (row)
        loadNestedOf(*row);
    if (!row || nestedIndex_ < 0 || row->nested.size() <= size_t(nestedIndex_) ||
        !row->nested[size_t(nestedIndex_)])
        return 0;
    return row->nested[size_t(nestedIndex_)]->liveCount();
}

QString DataSetField::textOf(const QVariant&, bool) const
{
    return QStringLiteral("(DATASET)");
}

void DataSetField::attachDetail(DataSet* detail)
{
    if (std::find(details_.begin(), details_.end(), detail) == details_.end())
        details_.push_back(detail);
}

void DataSetField::detachDetail(DataSet* detail)
{
    std::erase(details_, detail);
}

}  // namespace platform
