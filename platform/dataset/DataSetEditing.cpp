// Changing records: edit, insert, post, cancel, delete, and the change log kept on them.

#include <algorithm>
#include <functional>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace platform {

namespace {

// Fills the record just opened and posts it; a failure cancels the record before it goes on.
void postNewRecord(DataSet& dataSet, const std::function<void()>& fill)
{
    // The caller has already opened the insert, so fill() writes into the new buffer and post()
    // stores it.
    try {
        fill();
        dataSet.post();
    } catch (...) {
        // post() can also throw after postInsert() has stored the row and gone back to Browse, for
        // instance from doAfterPost(). There is no open insert left to cancel then.
        if (dataSet.state() == DataSetState::Insert)
            dataSet.cancel();
        throw;
    }
}

}  // namespace

bool DataSet::canModify() const
{
    return !readOnly_ && active();
}

// Settles whatever is open so that the caller starts from a plain record. A changed edit or insert
// is posted, an untouched one is dropped, and key entry is abandoned. Posting can throw, which
// stops the caller before it moves or changes anything.
void DataSet::checkBrowseMode()
{
    requireActive();
    dataEvent(DataEvent::CheckBrowseMode, nullptr);
    switch (state_) {
        case DataSetState::Edit:
        case DataSetState::Insert:
            // Sent before modified_ is read, so a change made by a receiver of the event still
            // leads to post() and not to cancel().
            updateRecord();
            if (modified_)
                post();
            else
                cancel();
            break;
        case DataSetState::SetKey:
            cancel();
            break;
        default:
            break;
    }
}

void DataSet::updateRecord()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert ||
        state_ == DataSetState::SetKey)
        dataEvent(DataEvent::UpdateRecord, nullptr);
}

void DataSet::edit()
{
    requireActive();
    // A repeated call keeps the open buffer and the changes already in it.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    checkBrowseMode();
    // With no record to edit the call becomes an insert, and startInsert() does the read-only
    // check.
    if (view_.count() == 0) {
        insert();
        return;
    }
    if (!canModify())
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset '%1'").arg(name_));
    doBeforeEdit();
    // Read after doBeforeEdit(), since the handler may have moved the cursor.
    Row* row = currentRow();
    if (!row)
        throw DataSetError(QStringLiteral("Dataset '%1' has no current record to edit").arg(name_));
    // The edit works on a copy while the row in the store keeps its old values until postEdit(),
    // so cancel() only has to drop the buffer. Nested rows are not copied:
    // DataSetField::activeRow() goes to editedRow_ for them.
    buffer_ = std::make_unique<Row>();
    buffer_->id = row->id;
    buffer_->status = row->status;
    buffer_->values = row->values;
    editedRow_ = row;
    setState(DataSetState::Edit);
    recalculate();
    dataEvent(DataEvent::RecordChange, nullptr);
    doAfterEdit();
}

void DataSet::insert()
{
    startInsert(false);
}

void DataSet::append()
{
    startInsert(true);
}

void DataSet::startInsert(bool atEnd)
{
    requireActive();
    checkBrowseMode();
    if (!canModify())
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset '%1'").arg(name_));
    // A nested dataset borrows its store from the master's active record, so it tries to bind to
    // that record once more before giving up.
    if (isNestedDetail() && !store_) {
        nestedMasterChanged();
        if (!store_)
            throw DataSetError(
                QStringLiteral("Nested dataset '%1' has no master record").arg(name_));
    }
    doBeforeInsert();
    doBeforeScroll();
    // The end is known only once every row is loaded; otherwise view_.count() below would be a
    // place in the middle.
    if (atEnd)
        fetchAllRows();
    buffer_ = store_->makeRow();
    editedRow_ = nullptr;
    // insertBefore_ marks the place in the store and insertIndex_ the place in the view. With the
    // cursor at 3 in a view of 10 rows, insert() notes index 3 and append() notes 10; in an empty
    // view the cursor is -1 and max() makes it 0.
    insertBefore_ = atEnd ? nullptr : currentRow();
    insertIndex_ = atEnd ? view_.count() : std::max(cursor_, 0);
    // The state changes before the new-record handler runs, so that the handler can give fields
    // their starting values in the buffer.
    setState(DataSetState::Insert);
    try {
        doOnNewRecord();
    } catch (...) {
        // A failing handler leaves no half-open insert: the buffer goes and the cursor, which the
        // insert never moved, is current again.
        buffer_.reset();
        setState(DataSetState::Browse);
        setCurrentIndex(cursor_);
        dataEvent(DataEvent::DataSetChange, nullptr);
        throw;
    }
    // Values set by the new-record handler do not count as changes, so checkBrowseMode() cancels a
    // new record that nobody touched afterwards.
    modified_ = false;
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
    doAfterInsert();
    doAfterScroll();
}

void DataSet::assignDataFields(const QVariantList& values)
{
    int i = 0;
    for (Field* f : fields_) {
        // Values are matched by position to stored data fields only; skipped fields use up no
        // value.
        if (f->fieldKind() != FieldKind::Data || f->fieldNo() < 0 ||
            f->dataType() == FieldType::DataSet)
            continue;
        if (i >= values.size())
            break;
        // An invalid QVariant leaves its field alone but still takes its place: the list {1,
        // QVariant(), 5} sets the first and third data fields.
        if (values.at(i).isValid())
            f->setValue(values.at(i));
        ++i;
    }
}

void DataSet::appendRecord(const QVariantList& values)
{
    append();
    postNewRecord(*this, [&] { assignDataFields(values); });
}

void DataSet::insertRecord(const QVariantList& values)
{
    insert();
    postNewRecord(*this, [&] { assignDataFields(values); });
}

void DataSet::checkRequiredFields()
{
    for (Field* f : fields_)
        if (f->required() && !f->readOnly() && f->fieldKind() == FieldKind::Data && f->isNull())
            throw DataSetError(
                QStringLiteral("Field '%1' must have a value").arg(f->displayName()));
}

// Compares the candidate with the rows of the store, not of the view, so a row hidden by a filter
// or range still blocks its key. The cost grows with the number of rows times the number of unique
// indexes.
void DataSet::checkUnique(const Row& candidate, const Row* self) const
{
    for (int i = 0; i < indexDefs_.count(); ++i) {
        const IndexDef& def = indexDefs_.at(i);
        if (!def.unique)
            continue;
        std::vector<const Field*> keyFields;
        for (const QString& name : splitFieldNames(def.fields))
            keyFields.push_back(&fieldByName(name));
        const QStringList caseIns = splitFieldNames(def.caseInsFields);
        for (const auto& row : store_->rows()) {
            // self is the row being edited, which would otherwise clash with its own old key.
            // Deleted rows give their key free.
            if (row == self || row->removed || row->status == UpdateStatus::Deleted)
                continue;
            bool same = true;
            for (const Field* f : keyFields) {
                // Case is ignored when the whole index says so or when this field is listed in
                // caseInsFields.
                const bool ci =
                    def.caseInsensitive || caseIns.contains(f->fieldName(), Qt::CaseInsensitive);
                if (!fieldvalue::equal(f->dataType(), row->values[size_t(f->fieldNo())],
                                       candidate.values[size_t(f->fieldNo())], ci)) {
                    same = false;
                    break;
                }
            }
            if (same)
                throw DataSetError(
                    QStringLiteral(
                        "Key violation: index '%1' of dataset '%2' already holds this key")
                        .arg(def.name, name_));
        }
    }
}

void DataSet::post()
{
    requireActive();
    // Comes before the state test, so values still held by receivers reach the buffer before it is
    // checked.
    updateRecord();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    dataEvent(DataEvent::CheckBrowseMode, nullptr);
    doBeforePost();
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;  // the before-post handler settled the record itself
    // Runs after the before-post handler, which may therefore fill required fields. A failure here
    // or in checkUnique() leaves the state and buffer as they were, and the record can be
    // corrected and posted again.
    checkRequiredFields();
    if (state_ == DataSetState::Edit)
        postEdit();
    else
        postInsert();
    store_->compactIfWorthIt();
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
    doAfterPost();
}

void DataSet::postEdit()
{
    Row* row = editedRow_;
    checkUnique(*buffer_, row);
    // The cursor normally stands on the edited row, which saves a search through the view.
    int index = (cursor_ >= 0 && cursor_ < view_.count() && view_.at(cursor_) == row)
                    ? cursor_
                    : view_.indexOf(row);
    bool changed = false;
    // An edit that ends with equal values is not logged, so posting it leaves the row's status
    // alone.
    for (size_t i = 0; i < row->values.size(); ++i) {
        if (!fieldvalue::equal(fieldDefs_.at(int(i)).type, row->values[i], buffer_->values[i])) {
            changed = true;
            break;
        }
    }
    if (changed) {
        // The old values are moved out before the new ones move in, because the change log needs
        // them to revert the row.
        std::vector<QVariant> previous = std::move(row->values);
        row->values = std::move(buffer_->values);
        store_->recordModify(*row, std::move(previous));
    }
    buffer_.reset();
    editedRow_ = nullptr;
    if (index >= 0) {
        // The new values may no longer pass the filter or range. The row then leaves the view and
        // the cursor takes the row that follows, or the last one: removing index 4 of 5 gives
        // min(4, 3) = 3.
        if (!acceptsRow(*row)) {
            view_.removeAt(index);
            index = std::min(index, view_.count() - 1);
        } else if (!view_.inPlace(index)) {
            // The key changed so that the row is out of order; it is taken out and put back at its
            // sorted place, and the cursor follows it.
            view_.removeAt(index);
            index = view_.insertSorted(row);
        } else {
            view_.refreshKey(index);
        }
    }
    setCurrentIndex(index);
    invalidateAggregates();
    setState(DataSetState::Browse);
}

void DataSet::postInsert()
{
    // A new record has no stored row to leave out of the comparison.
    checkUnique(*buffer_, nullptr);
    // The store takes over the buffer here, so code below uses the returned row and buffer_ is
    // empty.
    Row* row = store_->insert(std::move(buffer_), insertBefore_);
    store_->recordInsert(*row);
    insertBefore_ = nullptr;
    // The index was noted when the insert began, and the view may have become shorter since.
    int index = std::clamp(insertIndex_, 0, view_.count());
    if (!acceptsRow(*row)) {
        // The row is stored but not shown, so the cursor settles on a neighbour, or on -1 when the
        // view is empty.
        index = std::min(index, view_.count() - 1);
    } else if (view_.ordered()) {
        index = view_.insertSorted(row);
    } else {
        view_.insertAt(index, row);
    }
    setCurrentIndex(index);
    invalidateAggregates();
    setState(DataSetState::Browse);
}

void DataSet::cancel()
{
    requireActive();
    // Key entry has no record buffer; leaving it only brings back the state that was in force
    // before.
    if (state_ == DataSetState::SetKey) {
        state_ = stateBeforeKey_;
        dataEvent(DataEvent::UpdateState, nullptr);
        return;
    }
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    dataEvent(DataEvent::CheckBrowseMode, nullptr);
    doBeforeCancel();
    // Nothing was written to the store yet, so dropping the buffer undoes the edit or insert.
    // cursor_ still points at the record that was current before.
    buffer_.reset();
    editedRow_ = nullptr;
    insertBefore_ = nullptr;
    setState(DataSetState::Browse);
    setCurrentIndex(cursor_);
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
    doAfterCancel();
}

void DataSet::deleteRecord()
{
    requireActive();
    // A record not yet posted has nothing to delete in the store, so cancelling is enough.
    if (state_ == DataSetState::Insert || state_ == DataSetState::SetKey) {
        cancel();
        return;
    }
    if (view_.count() == 0)
        throw DataSetError(
            QStringLiteral("Cannot perform this operation on an empty dataset '%1'").arg(name_));
    if (!canModify())
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset '%1'").arg(name_));
    dataEvent(DataEvent::CheckBrowseMode, nullptr);
    doBeforeDelete();
    doBeforeScroll();
    // Deleting during an edit discards the buffered changes and deletes the row being edited.
    Row* row = state_ == DataSetState::Edit ? editedRow_ : currentRow();
    if (state_ == DataSetState::Edit) {
        buffer_.reset();
        editedRow_ = nullptr;
    }
    // The view lets go of the row before the store marks it deleted and perhaps compacts.
    const int index = view_.indexOf(row);
    if (index >= 0)
        view_.removeAt(index);
    store_->recordDelete(*row);
    store_->compactIfWorthIt();
    // The next row slides into the freed index. Of 5 rows, deleting index 2 leaves the cursor at
    // 2, deleting index 4 moves it to 3, and deleting the only row gives -1.
    setCurrentIndex(std::min(std::max(index, 0), view_.count() - 1));
    invalidateAggregates();
    setState(DataSetState::Browse);
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
    doAfterDelete();
    doAfterScroll();
}

// ---------------------------------------------------------------- change log

UpdateStatus DataSet::updateStatus() const
{
    switch (state_) {
        case DataSetState::Insert:
            return UpdateStatus::Inserted;
        case DataSetState::Edit:
            // Reports the status already logged for the row; changes still in the buffer do not
            // show until they are posted.
            return editedRow_ ? editedRow_->status : UpdateStatus::Unmodified;
        case DataSetState::CalcFields:
        case DataSetState::Filter:
            // While a filter or calculation runs, the status is that of the row being scanned, not
            // of the current record.
            return scanRow_ ? scanRow_->status : UpdateStatus::Unmodified;
        default: {
            const Row* row = currentRow();
            return row ? row->status : UpdateStatus::Unmodified;
        }
    }
}

int DataSet::changeCount() const
{
    return store_ ? store_->changeCount() : 0;
}

bool DataSet::logChanges() const
{
    return logChanges_;
}

void DataSet::setLogChanges(bool on)
{
    logChanges_ = on;
    if (store_)
        store_->setLogChanges(on);
}

void DataSet::cancelUpdates()
{
    requireActive();
    // An open edit is dropped, not posted, since its changes are to be undone anyway.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        cancel();
    if (!store_)
        return;
    store_->revertAll();
    // Reverting can bring rows back, take rows away or change their keys, so the view is built
    // anew.
    resync();
}

void DataSet::revertRecord()
{
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        cancel();
    Row* row = currentRow();
    if (!row || !store_)
        return;
    store_->revert(*row);
    resync();
}

void DataSet::mergeChangeLog()
{
    requireActive();
    // Unlike cancelUpdates(), this posts an open edit, so that its changes are accepted with the
    // rest.
    checkBrowseMode();
    if (!store_)
        return;
    store_->acceptAll();
    store_->compactIfWorthIt();
    resync();
}

void DataSet::emptyDataSet()
{
    requireActive();
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        cancel();
    if (!store_)
        return;
    store_->clear();
    // The view holds pointers to rows of the store, so it is emptied together with it.
    view_.clear();
    setCurrentIndex(-1);
    invalidateAggregates();
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
}

}  // namespace platform
