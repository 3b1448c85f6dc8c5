// Finding records: locate and lookup, set-key searches on the active order, bookmarks,
// and reading records other than the current one.

#include <algorithm>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace platform {

namespace {

// The current record is read as it stands (with an edit under way); a lookup of it in browse
// state is looked up again, since the lookup dataset may have changed since the record was
// reached.
bool readsActiveRecord(DataSetState state, const Field& field)
{
    // In other states, such as Insert or SetKey, the result is false and the callers read the row
    // in the view through a ScanScope.
    return state == DataSetState::Edit ||
           (state == DataSetState::Browse && field.fieldKind() != FieldKind::Lookup);
}

}  // namespace

namespace {

// Spreads the caller's search values into one per field. A string list is split just when several
// fields are searched: "A", "B" gives two values for two fields, but for one field the whole list
// stays a single value. A count that does not fit is left for findRow to reject.
QVariantList valueList(const QVariant& values, int count)
{
    if (values.typeId() == QMetaType::QVariantList)
        return values.toList();
    if (values.typeId() == QMetaType::QStringList && count > 1) {
        QVariantList list;
        for (const QString& s : values.toStringList())
            list << s;
        return list;
    }
    return QVariantList{values};
}

}  // namespace

// Moves to a record of the view and raises the scroll notifications around the move. A negative
// index means nothing was found: the method returns false before any hook runs, so callers can
// pass a search result straight in. Calculated values are refreshed before the scroll event, so
// listeners see those of the new record.
bool DataSet::scrollTo(int index)
{
    if (index < 0)
        return false;
    doBeforeScroll();
    setCurrentIndex(index);
    recalculate();
    dataEvent(DataEvent::DataSetScroll, nullptr);
    doAfterScroll();
    return true;
}

// Returns the view index of the first matching record, or -1, without moving the cursor. With
// storedValues the values are already in the form the rows hold, as in bookmarks, and are not
// converted.
int DataSet::findRow(const std::vector<Field*>& fields, const QVariantList& values,
                     LocateOptions options, bool storedValues)
{
    if (int(fields.size()) != values.size())
        throw DataSetError(
            QStringLiteral("Search of dataset '%1' on %2 field(s) was given %3 value(s)")
                .arg(name_)
                .arg(fields.size())
                .arg(values.size()));
    // A match may lie in rows not yet read, so the whole result is fetched before the search.
    fetchAllRows();
    QVariantList key;
    std::vector<bool> prefix(fields.size(), false);
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field* f = fields[i];
        const QVariant& v = values.at(int(i));
        // A negative field number means the field has no slot in the row's values to compare with.
        if (f->fieldNo() < 0)
            throw DataSetError(
                QStringLiteral("Field '%1' cannot be searched").arg(f->displayName()));
        // Nulls bypass conversion and prefix matching, so searching for null looks for records
        // whose field is null, even with partialKey.
        if (storedValues || !v.isValid() || v.isNull()) {
            key << (v.isNull() ? QVariant() : v);
            continue;
        }
        if (options.partialKey && isTextType(f->dataType())) {
            key << QVariant(v.toString());
            prefix[i] = true;
            continue;
        }
        const auto stored = fieldvalue::toStored(f->dataType(), v);
        if (!stored)
            return -1;  // no record can hold a value of the wrong kind
        key << *stored;
    }

    // The active order starts with these fields and compares them the same way: search it.
    const auto& order = view_.order();
    // The searched fields must be the leading fields of the order, in the same sequence. With an
    // order on CITY, NAME, a search on CITY or on CITY, NAME qualifies, while NAME alone or NAME,
    // CITY falls through to the scan. Text must also be compared with the same case rule, or equal
    // records might not lie together. A prefix search is always scanned.
    bool indexed = !options.partialKey && order.size() >= fields.size();
    for (size_t i = 0; indexed && i < fields.size(); ++i) {
        const OrderKey& k = order[i];
        indexed = k.slot == fields[i]->fieldNo() &&
                  (!isTextType(k.type) || k.caseInsensitive == options.caseInsensitive);
    }
    if (indexed) {
        const int n = int(fields.size());
        const int at = view_.lowerBound(key, n);
        // lowerBound also gives a position when no record matches, so the record there still has
        // to be compared with the key.
        if (at < view_.count() && view_.compareKey(key, n, *view_.at(at)) == 0)
            return at;
        return -1;
    }
    for (int r = 0; r < view_.count(); ++r) {
        const Row& row = *view_.at(r);
        bool match = true;
        for (size_t i = 0; match && i < fields.size(); ++i) {
            const Field* f = fields[i];
            const QVariant& cell = row.values[size_t(f->fieldNo())];
            if (prefix[i]) {
                // The key "Sm" matches "Smith", and "sm" does too when case is ignored. An invalid
                // cell does not match, not even an empty prefix.
                match = cell.isValid() &&
                        cell.toString().startsWith(
                            key.at(int(i)).toString(),
                            options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            } else {
                match =
                    fieldvalue::equal(f->dataType(), cell, key.at(int(i)), options.caseInsensitive);
            }
        }
        if (match)
            return r;
    }
    return -1;
}

bool DataSet::locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options)
{
    requireActive();
    // Done before the search, because ending an edit can change the view and with it the index of
    // a record.
    checkBrowseMode();
    const std::vector<Field*> fields = fieldList(keyFields);
    const int index = findRow(fields, valueList(keyValues, int(fields.size())), options, false);
    return scrollTo(index);
}

// Reads fields of the first matching record without moving the cursor or raising scroll events. No
// match gives an invalid value, one result field its plain value, and several a list in the order
// of resultFields. The search is exact and uses default options.
QVariant DataSet::lookup(const QString& keyFields, const QVariant& keyValues,
                         const QString& resultFields)
{
    requireActive();
    const std::vector<Field*> fields = fieldList(keyFields);
    const std::vector<Field*> results = fieldList(resultFields);
    const int index = findRow(fields, valueList(keyValues, int(fields.size())), {}, false);
    if (index < 0)
        return {};
    // While the scope lives, the fields read from the found row, so the values have to be taken
    // before it ends.
    ScanScope scope(*this, view_.at(index), DataSetState::Filter);
    if (results.size() == 1)
        return results.front()->value();
    QVariantList values;
    for (const Field* f : results)
        values << f->value();
    return values;
}

// ---------------------------------------------------------------- set-key searches

void DataSet::KeyBuffer::reset(size_t columns)
{
    // Assignment is tracked apart from the values, so a null set on purpose can still count as
    // part of a key.
    values.assign(columns, QVariant());
    assigned.assign(columns, false);
}

// Opens one of the key buffers for editing. With clear, its old values are dropped but its width
// stays; without it, editing goes on from the values of last time. After checkBrowseMode the
// dataset is browsing, which is why Browse is recorded as the state to return to.
void DataSet::enterSetKey(KeyKind kind, bool clear)
{
    requireActive();
    checkBrowseMode();
    if (clear)
        keys_[kind].reset(keys_[kind].values.size());
    editingKey_ = kind;
    stateBeforeKey_ = DataSetState::Browse;
    setState(DataSetState::SetKey);
}

void DataSet::setKey()
{
    enterSetKey(SearchKey, true);
}

void DataSet::editKey()
{
    enterSetKey(SearchKey, false);
}

// Counts the leading order fields that have been assigned and stops at the first gap. With an
// order on A, B, C and values for A and C, the result is 1, since C cannot narrow a search while B
// is open.
int DataSet::assignedKeyCount(const KeyBuffer& key) const
{
    int n = 0;
    for (const OrderKey& k : view_.order()) {
        if (size_t(k.slot) >= key.assigned.size() || !key.assigned[size_t(k.slot)])
            break;
        ++n;
    }
    return n;
}

QVariantList DataSet::keyValues(const KeyBuffer& key) const
{
    QVariantList values;
    const int n = assignedKeyCount(key);
    // The values come out in the sequence of the order, as lowerBound and compareKey take them,
    // not in slot sequence.
    for (int i = 0; i < n; ++i)
        values << key.values[size_t(view_.order()[size_t(i)].slot)];
    return values;
}

// Common start of gotoKey and gotoNearest: leaves set-key state and returns the usable part of the
// search key, which is empty when the first order field was not assigned.
QVariantList DataSet::startKeySearch()
{
    requireActive();
    if (!view_.ordered())
        throw DataSetError(
            QStringLiteral("Dataset '%1' has no active index for a key search").arg(name_));
    if (state_ == DataSetState::SetKey)
        setState(stateBeforeKey_);
    return keyValues(keys_[SearchKey]);
}

// Goes to the first record whose leading order fields equal the key. A key shorter than the order
// is enough: with one value for a two-field order, the second field is not compared. An empty key
// or no match returns false and leaves the cursor where it was.
bool DataSet::gotoKey()
{
    const QVariantList key = startKeySearch();
    const int n = int(key.size());
    if (n == 0)
        return false;
    fetchAllRows();
    const int at = view_.lowerBound(key, n);
    if (at < view_.count() && view_.compareKey(key, n, *view_.at(at)) == 0)
        return scrollTo(at);
    return false;
}

void DataSet::gotoNearest()
{
    const QVariantList key = startKeySearch();
    const int n = int(key.size());
    fetchAllRows();
    if (view_.count() == 0)
        return;
    // Without a key this is the first record. A key beyond the last record gives a position equal
    // to the count, which the next line limits: with 5 records, 5 becomes 4.
    const int at = n == 0 ? 0 : view_.lowerBound(key, n);
    scrollTo(std::min(at, view_.count() - 1));
}

// Writes values into the key being edited, one per leading field of the active order;
// leaves set-key state on an error.
void DataSet::applySearchKeyValues(const QVariantList& values)
{
    try {
        const auto& order = view_.order();
        // Surplus values are ignored and missing ones leave a shorter key: three values for an
        // order of two fields set two.
        for (int i = 0; i < values.size() && size_t(i) < order.size(); ++i) {
            for (Field* f : fields_) {
                if (f->fieldNo() == order[size_t(i)].slot && !f->isCalculated()) {
                    f->setValue(values.at(i));
                    break;
                }
            }
        }
    } catch (...) {
        cancel();
        throw;
    }
}

bool DataSet::findKey(const QVariantList& values)
{
    // setKey clears the buffer first, so values of an earlier, longer key cannot slip into this
    // search.
    setKey();
    applySearchKeyValues(values);
    return gotoKey();
}

void DataSet::findNearest(const QVariantList& values)
{
    setKey();
    applySearchKeyValues(values);
    gotoNearest();
}

// ---------------------------------------------------------------- ranges

void DataSet::setRangeStart()
{
    enterSetKey(RangeStartKey, true);
}

void DataSet::setRangeEnd()
{
    enterSetKey(RangeEndKey, true);
}

void DataSet::editRangeStart()
{
    enterSetKey(RangeStartKey, false);
}

void DataSet::editRangeEnd()
{
    enterSetKey(RangeEndKey, false);
}

// Takes the current start and end keys over into range_ and narrows the view to them. Later edits
// of the keys have no effect until this is called again. The cursor goes to the first record,
// because the old one may no longer be in the view.
void DataSet::applyRange()
{
    requireActive();
    if (state_ == DataSetState::SetKey)
        setState(stateBeforeKey_);
    checkBrowseMode();
    if (!view_.ordered())
        throw DataSetError(
            QStringLiteral("Dataset '%1' has no active index for a range").arg(name_));
    range_.applied = true;
    range_.start = keyValues(keys_[RangeStartKey]);
    range_.end = keyValues(keys_[RangeEndKey]);
    rebuildView();
    first();
}

// Does nothing when no range is applied. The key buffers are not cleared here, so applyRange can
// bring the same range back.
void DataSet::cancelRange()
{
    requireActive();
    checkBrowseMode();
    if (!range_.applied)
        return;
    range_ = Range();
    rebuildView();
    first();
}

// Start and end are separate keys and may differ in length. An empty list leaves that side open,
// because inRange skips a side without values.
void DataSet::setRange(const QVariantList& startValues, const QVariantList& endValues)
{
    setRangeStart();
    applySearchKeyValues(startValues);
    setRangeEnd();
    applySearchKeyValues(endValues);
    applyRange();
}

// Sets the range directly from values, without set-key state, key buffers or field objects. It
// does not rebuild the view, so the caller has to see to that. Unlike applySearchKeyValues, it
// rejects more values than the order has fields.
void DataSet::setRangeKeys(const QVariantList& startValues, const QVariantList& endValues)
{
    const auto& order = view_.order();
    auto stored = [&](const QVariantList& values) {
        if (size_t(values.size()) > order.size())
            throw DataSetError(
                QStringLiteral("Dataset '%1' is ordered by %2 field(s): a range of %3 cannot apply")
                    .arg(name_)
                    .arg(order.size())
                    .arg(values.size()));
        QVariantList key;
        for (int i = 0; i < values.size(); ++i) {
            const auto value = fieldvalue::toStored(order[size_t(i)].type, values.at(i));
            // A value that cannot be converted to the order field's type becomes null in the key.
            key << (value ? *value : QVariant());
        }
        return key;
    };
    // Both sides are converted before range_ is replaced, so an exception leaves the previous
    // range in force.
    Range range;
    range.applied = true;
    range.start = stored(startValues);
    range.end = stored(endValues);
    range_ = std::move(range);
}

// compareKey gives the position of the key relative to the row, and both ends are inclusive. In an
// ascending order with start 10 and end 20, a row of 20 compares as 0 and is in, while 21 makes
// the end key smaller and is out. Just the fields given are compared, so a one-value end of 20
// admits every row with 20 in that field.
bool DataSet::inRange(const Row& row) const
{
    if (!range_.applied)
        return true;
    const int start = int(range_.start.size());
    const int end = int(range_.end.size());
    return (start == 0 || view_.compareKey(range_.start, start, row) <= 0) &&
           (end == 0 || view_.compareKey(range_.end, end, row) >= 0);
}

// ---------------------------------------------------------------- bookmarks

Bookmark DataSet::bookmark() const
{
    Bookmark mark;
    if (!active() || !store_)
        return mark;
    // A record being inserted gets a null bookmark; during an edit the mark belongs to the row
    // under edit.
    const Row* row = state_ == DataSetState::Edit ? editedRow_ : currentRow();
    if (!row || state_ == DataSetState::Insert)
        return mark;
    mark.rowId = row->id;
    // The row id holds within one load of the data. The key fields and their stored values are
    // kept as well, so the record can be found after a reload.
    mark.generation = store_->generation();
    for (const Field* f : fields_) {
        if (f->inKey() && f->fieldNo() >= 0) {
            mark.keyFields << f->fieldName();
            mark.keyValues << row->values[size_t(f->fieldNo())];
        }
    }
    return mark;
}

bool DataSet::bookmarkValid(const Bookmark& mark) const
{
    if (mark.isNull() || !active() || !store_)
        return false;
    // Within the same load the id decides, and it is sought in the view: a row that a filter or
    // range hides does not count as valid.
    if (mark.generation == store_->generation()) {
        for (int i = 0; i < view_.count(); ++i)
            if (view_.at(i)->id == mark.rowId)
                return true;
        return false;
    }
    // After another load the old id means nothing, so without key fields there is no way back to
    // the record.
    if (mark.keyFields.isEmpty())
        return false;
    std::vector<Field*> fields;
    for (const QString& name : mark.keyFields) {
        Field* f = findField(name);
        if (!f || f->fieldNo() < 0)
            return false;
        fields.push_back(f);
    }
    // The search may fetch the remaining rows, hence the cast, but it does not move the cursor.
    return const_cast<DataSet*>(this)->findRow(fields, mark.keyValues, {}, true) >= 0;
}

// Finds the record as bookmarkValid does, by id within the same load and by key otherwise, but
// throws when it is gone instead of returning false.
void DataSet::gotoBookmark(const Bookmark& mark)
{
    requireActive();
    checkBrowseMode();
    int index = -1;
    if (!mark.isNull() && store_) {
        if (mark.generation == store_->generation()) {
            for (int i = 0; i < view_.count() && index < 0; ++i)
                if (view_.at(i)->id == mark.rowId)
                    index = i;
        } else if (!mark.keyFields.isEmpty()) {
            // Another load of the data: the key finds the record again.
            std::vector<Field*> fields;
            for (const QString& name : mark.keyFields)
                fields.push_back(&fieldByName(name));
            index = findRow(fields, mark.keyValues, {}, true);
        }
    }
    if (index < 0)
        throw DataSetError(QStringLiteral("Record not found in dataset '%1'").arg(name_));
    scrollTo(index);
}

// Orders two bookmarks by their position in the view. A null mark comes before any other, and two
// nulls are equal. A record not in the view keeps -1 and so comes before those that are: positions
// 2 and 5 give -1, while 2 and a hidden record give 1.
int DataSet::compareBookmarks(const Bookmark& a, const Bookmark& b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.generation == b.generation && a.rowId == b.rowId)
        return 0;
    int ia = -1;
    int ib = -1;
    for (int i = 0; i < view_.count(); ++i) {
        if (view_.at(i)->id == a.rowId)
            ia = i;
        if (view_.at(i)->id == b.rowId)
            ib = i;
    }
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// ---------------------------------------------------------------- other records

QVariant DataSet::storedValueAt(int recordIndex, const Field& field)
{
    if (!active() || recordIndex < 0 || recordIndex >= view_.count())
        return {};
    if (recordIndex == cursor_ && readsActiveRecord(state_, field))
        return field.storedValue();
    // The result is read while the scope points the fields at the other record; the cursor does
    // not move and no scroll events are raised.
    ScanScope scope(*this, view_.at(recordIndex), DataSetState::Filter);
    return field.storedValue();
}

QString DataSet::displayTextAt(int recordIndex, const Field& field)
{
    if (!active() || recordIndex < 0 || recordIndex >= view_.count())
        return {};
    if (recordIndex == cursor_ && readsActiveRecord(state_, field))
        return field.displayText();
    ScanScope scope(*this, view_.at(recordIndex), DataSetState::Filter);
    return field.displayText();
}

// An index outside the view counts as a failed condition.
bool DataSet::testAt(int recordIndex, const Expression& condition)
{
    if (!active() || recordIndex < 0 || recordIndex >= view_.count())
        return false;
    // A condition has no single field to check, so the current record is tested directly in browse
    // state too, without the exception for lookup fields in readsActiveRecord.
    if (recordIndex == cursor_ && (state_ == DataSetState::Edit || state_ == DataSetState::Browse))
        return condition.test();
    ScanScope scope(*this, view_.at(recordIndex), DataSetState::Filter);
    return condition.test();
}

UpdateStatus DataSet::updateStatusAt(int recordIndex) const
{
    // An index outside the view reports the same status as an unchanged record, so callers that
    // must tell them apart have to check the index first.
    if (!active() || recordIndex < 0 || recordIndex >= view_.count())
        return UpdateStatus::Unmodified;
    return view_.at(recordIndex)->status;
}

}  // namespace platform
