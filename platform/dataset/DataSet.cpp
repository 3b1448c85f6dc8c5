/*
 * Runs the life, fields, value access, events and nesting of an in-memory dataset. open() takes
 * rows from openCursor(), which also binds fields to columns, then builds the view and lets the
 * details open. Field reads and writes go through storedValueOf() and setStoredValueOf(), which
 * choose the edit buffer, a key, the scanned row or the current row by state_. Changes pass
 * through dataEvent(), which first updates calculated values and nested details and then tells the
 * data sources. Details share the row store of their master's active record, so a master must be
 * open before its details and closes them before it drops its own rows.
 */
#include "platform/dataset/DataSet.h"

#include <algorithm>
#include <utility>

#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldFactory.h"
#include "platform/dataset/StateWatch.h"

namespace platform {

namespace {

// Which stored types a persistent field of another type may read without losing data.
bool compatible(FieldType fieldType, const FieldDef& def)
{
    // The relation is not symmetric: the field's type comes first, the column's second.
    if (fieldType == def.type || isDriverValueType(fieldType))
        return true;
    // Groups types that can stand in for each other. Memo is kept out of the text group and tested
    // before the binary types, so it gets a group of its own.
    auto family = [](FieldType t) {
        if (isTextType(t) && t != FieldType::Memo)
            return 1;
        if (t == FieldType::Memo)
            return 2;
        if (isBinaryType(t))
            return 3;
        if (isIntegerType(t))
            return 4;
        if (t == FieldType::Float || t == FieldType::Currency)
            return 5;
        if (isDateTimeType(t))
            return 6;
        if (t == FieldType::Boolean)
            return 7;
        // A type outside the groups gets its own number, well clear of 1 to 7, so it matches no
        // other type.
        return 100 + int(t);
    };
    const int f = family(fieldType);
    const int d = family(def.type);
    if (f == d)
        return true;
    // Only this direction holds for short texts: a text field reads a blob (f 1, d 3), but a blob
    // field over a text column (f 3, d 1) falls through to false.
    if ((f == 1 || f == 2) && (d == 1 || d == 2 || d == 3))
        return true;  // texts of any length, and text held in a blob
    if (f == 3 && d == 2)
        return true;
    if (f == 5 && d == 4)
        return true;  // a whole number read as a real or an amount
    if (f == 4 && d == 5 && def.precision == 0)
        return true;  // a NUMERIC(n,0) column read as an integer
    // A boolean fits in an integer. The reverse, f 7 with d 4, is refused because a number would
    // lose its value.
    if (f == 4 && d == 7)
        return true;
    return false;
}

}  // namespace

DataSet::DataSet(const QString& name) : name_(name) {}

// Unlinks both sides without closing this dataset, so its own close events do not fire. fields_
// goes last because the details still point at nested fields held in it.
DataSet::~DataSet()
{
    // Data sources outlive nothing they point at.
    for (DataSource* source : std::vector<DataSource*>(dataSources_))
        source->dataSetGone();
    if (dataSetField_)
        dataSetField_->detachDetail(this);
    if (nestedMaster_)
        std::erase(nestedMaster_->nestedDetails_, this);
    // Details are closed and cut loose but not deleted, since the dataset does not own them. The
    // loop uses a copy so that changes to the list during a close cannot upset it.
    for (DataSet* detail : std::vector<DataSet*>(nestedDetails_)) {
        detail->close();
        detail->nestedMaster_ = nullptr;
        if (detail->dataSetField_)
            detail->dataSetField_->detachDetail(detail);
        detail->dataSetField_ = nullptr;
    }
    buffer_.reset();
    fields_.clear();
}

// ---------------------------------------------------------------- life

void DataSet::open()
{
    // state_ stays Inactive until the view is ready, so active() alone would let a beforeOpen
    // handler start a second open. opening_ stops that.
    if (active() || opening_)
        return;
    opening_ = true;
    try {
        doBeforeOpen();
        // The inner block undoes what openCursor() and the later steps have set up. A throw from
        // doBeforeOpen() skips it, as there is nothing to undo yet, and just clears opening_.
        try {
            openCursor();
            compileOrder();
            compileFilter();
            beforeViewBuilt();
            rebuildView();
        } catch (...) {
            closeCursor();
            store_.reset();
            view_.clear();
            clearDefaultFields();
            throw;
        }
    } catch (...) {
        opening_ = false;
        throw;
    }
    // With 3 rows the cursor is 0, bof true and eof false; with none it is -1 and both flags are
    // true.
    cursor_ = view_.count() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = view_.count() == 0;
    state_ = DataSetState::Browse;
    modified_ = false;
    recalculate();
    opening_ = false;
    dataEvent(DataEvent::UpdateState, nullptr);
    // The master has to be active by now, because a detail's openCursor() throws otherwise.
    // Details open before doAfterOpen(), so its handler finds them ready.
    openNestedDetails();
    doAfterOpen();
    if (!isEmpty())
        doAfterScroll();
}

void DataSet::close()
{
    // closing_ keeps a beforeClose handler that calls close() from running the whole sequence
    // twice. If the handler throws, the dataset stays open and can be closed later.
    if (!active() || closing_)
        return;
    closing_ = true;
    try {
        doBeforeClose();
    } catch (...) {
        closing_ = false;
        throw;
    }
    // Details go first, while this dataset is still active and its rows still exist.
    closeNestedDetails();
    // An edit still pending at this point is dropped without being posted, and no cancel events
    // are raised.
    buffer_.reset();
    editedRow_ = nullptr;
    setState(DataSetState::Inactive);
    closeCursor();
    view_.clear();
    store_.reset();
    range_ = Range();
    cursor_ = -1;
    bof_ = eof_ = true;
    // Runs after the state is Inactive, so clearDefaultFields() sends no LayoutChange.
    clearDefaultFields();
    invalidateAggregates();
    closing_ = false;
    doAfterClose();
}

// Rows come from one of two places: a nested detail borrows its master's, anything else gets a
// fresh store of its own. In the second case missing column definitions are derived from the
// fields.
void DataSet::openCursor()
{
    if (dataSetField_) {
        DataSet* master = dataSetField_->dataSet();
        if (!master || !master->active())
            throw DataSetError(
                QStringLiteral("Cannot open nested dataset '%1': its master is not open")
                    .arg(name_));
        fieldDefs_ = *dataSetField_->childDefs();
        bindFields();
        // With no old store, nestedMasterChanged() takes its path for a new store. As opening_ is
        // set, it then only stores the pointer and leaves the view to open().
        store_.reset();
        nestedMasterChanged();
        return;
    }
    // Calculated, lookup and aggregate fields have no column, so they add no definition. The
    // definitions made here outlast a close.
    if (fieldDefs_.isEmpty()) {
        for (const Field* field : fields_) {
            if (field->fieldKind() != FieldKind::Data || field->dataType() == FieldType::Aggregate)
                continue;
            FieldDef& def = fieldDefs_.add(field->fieldName(), field->dataType(), field->size(),
                                           field->required());
            def.flags = field->providerFlags();
        }
    }
    if (fieldDefs_.isEmpty())
        throw DataSetError(QStringLiteral("Cannot open dataset '%1': it has no fields").arg(name_));
    bindFields();
    setRowStore(std::make_shared<RowStore>(fieldDefs_.count()));
}

void DataSet::closeCursor() {}

void DataSet::requireActive() const
{
    if (!active())
        throw DataSetError(
            QStringLiteral("Cannot perform this operation on a closed dataset '%1'").arg(name_));
}

void DataSet::requireBrowse(const char* operation) const
{
    // Checked first so that a closed dataset reports being closed, not being in the wrong mode.
    requireActive();
    if (state_ != DataSetState::Browse)
        throw DataSetError(QStringLiteral("Dataset '%1' is not in browse mode: cannot %2")
                               .arg(name_, QLatin1String(operation)));
}

void DataSet::setRowStore(std::shared_ptr<RowStore> store)
{
    store_ = std::move(store);
    if (store_)
        store_->setLogChanges(logChanges_);
    // Key buffers hold one slot per column, and setStoredValueOf() indexes them without a range
    // check, so they must follow the column count. Key values entered earlier are lost.
    for (KeyBuffer& key : keys_)
        key.reset(size_t(fieldDefs_.count()));
}

// ---------------------------------------------------------------- fields

Field* DataSet::findField(const QString& name) const
{
    return fields_.find(name);
}

Field& DataSet::fieldByName(const QString& name) const
{
    Field* field = fields_.find(name);
    if (!field)
        throw DataSetError(QStringLiteral("%1: Field '%2' not found").arg(name_, name));
    return *field;
}

Field* DataSet::addField(std::unique_ptr<Field> field)
{
    if (active())
        throw DataSetError(QStringLiteral("Cannot add field '%1' to the open dataset '%2'")
                               .arg(field->fieldName(), name_));
    if (field->fieldName().isEmpty())
        throw DataSetError(QStringLiteral("A field of dataset '%1' needs a name").arg(name_));
    if (fields_.find(field->fieldName()))
        throw DataSetError(QStringLiteral("Duplicate field name '%1' in dataset '%2'")
                               .arg(field->fieldName(), name_));
    // The count before the add is the new field's index. The final true marks the field
    // persistent, which is what keeps it across a close.
    field->attach(this, fields_.count(), true);
    return fields_.add(std::move(field));
}

Field* DataSet::createField(FieldType type, const QString& name, int size, FieldKind kind)
{
    std::unique_ptr<Field> field = createFieldOfType(type);
    field->setFieldName(name);
    // A size of 0 leaves the size the field type starts with.
    if (size > 0)
        field->setSize(size);
    if (kind != FieldKind::Data)
        field->setFieldKind(kind);
    return addField(std::move(field));
}

// The field object is destroyed on return, so pointers to it must not be used afterwards.
void DataSet::removeField(Field* field)
{
    if (active())
        throw DataSetError(
            QStringLiteral("Cannot remove a field of the open dataset '%1'").arg(name_));
    std::unique_ptr<Field> owned = fields_.take(field);
    if (owned)
        owned->detach();
    // Closes the gap in the numbering: with index 1 of three fields removed, the third moves from
    // 2 to 1. calcValues_ is addressed by this index.
    for (int i = 0; i < fields_.count(); ++i)
        fields_.at(i)->attach(this, i, fields_.at(i)->persistent());
}

void DataSet::clearFields()
{
    if (active())
        throw DataSetError(
            QStringLiteral("Cannot clear the fields of the open dataset '%1'").arg(name_));
    for (Field* f : fields_)
        f->detach();
    fields_.clear();
}

void DataSet::clearDefaultFields()
{
    // Collected first because take() changes the list that would otherwise be iterated.
    std::vector<Field*> defaults;
    for (Field* f : fields_)
        if (!f->persistent())
            defaults.push_back(f);
    if (defaults.empty())
        return;
    for (Field* f : defaults) {
        f->detach();
        // The returned owner is discarded, which destroys the field, so detach() has to come
        // before it.
        fields_.take(f);
    }
    for (int i = 0; i < fields_.count(); ++i)
        fields_.at(i)->attach(this, i, true);
    if (active())
        dataEvent(DataEvent::LayoutChange, nullptr);
}

// Ties each field to its column number, or to -1 when it has no column. One persistent data field
// is enough to switch off default fields for the whole dataset; persistent calculated fields alone
// do not, and default fields are then created beside them.
void DataSet::bindFields()
{
    bool persistentData = false;
    for (const Field* f : fields_)
        persistentData = persistentData || (f->persistent() && f->fieldKind() == FieldKind::Data);
    if (persistentData) {
        for (Field* f : fields_) {
            if (f->fieldKind() != FieldKind::Data) {
                f->setFieldNo(-1);
                continue;
            }
            const int slot = fieldDefs_.indexOf(f->fieldName());
            // A persistent data field without a column is an error, not an empty field, so a
            // renamed column shows up at open.
            if (slot < 0)
                throw DataSetError(
                    QStringLiteral("%1: Field '%2' not found").arg(name_, f->fieldName()));
            FieldDef& def = fieldDefs_.at(slot);
            // Nested rows are shared with the master as they were read: no other type.
            if (!compatible(f->dataType(), def) || (isNestedDetail() && f->dataType() != def.type))
                throw DataSetError(
                    QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                        .arg(f->fieldName(), fieldTypeName(f->dataType()),
                             fieldTypeName(def.type)));
            // Rows are stored as the field reads them; the loader converts on the way in.
            def.type = f->dataType();
            // This is the column's position in a row's values, which may differ from the field's
            // own index.
            f->setFieldNo(slot);
            if (auto* nested = dynamic_cast<DataSetField*>(f); nested && def.children)
                nested->setChildDefs(def.children, def.childTableName);
        }
    } else {
        for (Field* f : fields_)
            f->setFieldNo(-1);
        for (int i = 0; i < fieldDefs_.count(); ++i) {
            const FieldDef& def = fieldDefs_.at(i);
            std::unique_ptr<Field> field = createFieldOfType(def.type);
            field->setFieldName(def.name);
            if (def.size > 0 || isTextType(def.type))
                field->setSize(def.size);  // a text of unknown size has no limit
            field->setRequired(def.required);
            field->setReadOnly(def.readOnly);
            field->setProviderFlags(def.flags);
            field->setOrigin(def.origin);
            if (def.flags.testFlag(ProviderFlag::Hidden))
                field->setVisible(false);
            // A nested column without child definitions gets an empty list, because the detail's
            // openCursor() dereferences childDefs().
            if (auto* nested = dynamic_cast<DataSetField*>(field.get()))
                nested->setChildDefs(def.children ? def.children : std::make_shared<FieldDefs>(),
                                     def.childTableName);
            field->attach(this, fields_.count(), false);
            field->setFieldNo(i);
            fields_.add(std::move(field));
        }
        dataEvent(DataEvent::LayoutChange, nullptr);
    }
    // Nested rows sit in each row by the order of the nested columns among the columns.
    for (Field* f : fields_) {
        if (auto* nested = dynamic_cast<DataSetField*>(f)) {
            // For columns Id, Lines (nested), Name, Notes (nested), Lines gets 0 and Notes, at
            // column 3, gets 1.
            int ordinal = 0;
            for (int i = 0; i < f->fieldNo(); ++i)
                if (fieldDefs_.at(i).type == FieldType::DataSet)
                    ++ordinal;
            nested->setNestedIndex(f->fieldNo() < 0 ? -1 : ordinal);
        }
    }
    // Calculated values are sized by field and keys by column, as the two are indexed differently.
    calcValues_.assign(size_t(fields_.count()), QVariant());
    for (KeyBuffer& key : keys_)
        key.reset(size_t(fieldDefs_.count()));
    // Comes last because details are matched by name against the fields just bound.
    relinkNestedDetails();
}

QVariantList DataSet::fieldValues(const QString& names) const
{
    QVariantList values;
    for (Field* f : fieldList(names))
        values << f->value();
    return values;
}

std::vector<Field*> DataSet::fieldList(const QString& names) const
{
    // Keeps the order of the names and throws at the first unknown one, so a caller never gets a
    // shorter list than it asked for.
    std::vector<Field*> list;
    for (const QString& name : splitFieldNames(names))
        list.push_back(&fieldByName(name));
    return list;
}

std::vector<DataSetField*> DataSet::nestedFields() const
{
    std::vector<DataSetField*> nested;
    for (Field* f : fields_)
        if (auto* d = dynamic_cast<DataSetField*>(f))
            nested.push_back(d);
    return nested;
}

bool DataSet::hasCalculatedFields() const
{
    for (const Field* f : fields_)
        if (f->isCalculated())
            return true;
    return false;
}

// ---------------------------------------------------------------- record access

Row* DataSet::currentRow() const
{
    // The cursor is -1 when there is no record, and this check also covers a view that has shrunk
    // below it.
    if (cursor_ < 0 || cursor_ >= view_.count())
        return nullptr;
    return view_.at(cursor_);
}

// Returns a reference into the row, key or calculated values, which is why missing values use the
// member nullValue_ and not a temporary. The reference holds only until that storage changes.
const QVariant& DataSet::storedValueOf(const Field& field) const
{
    if (field.isCalculated()) {
        const size_t i = size_t(field.index());
        return i < calcValues_.size() ? calcValues_[i] : nullValue_;
    }
    const int slot = field.fieldNo();
    if (slot < 0)
        return nullValue_;
    const Row* row = nullptr;
    switch (state_) {
        case DataSetState::Edit:
        case DataSetState::Insert:
            row = buffer_.get();
            break;
        case DataSetState::SetKey: {
            const std::vector<QVariant>& key = keys_[editingKey_].values;
            return size_t(slot) < key.size() ? key[size_t(slot)] : nullValue_;
        }
        // During a scan or calculation the fields read the scanned row, so the cursor need not
        // move.
        case DataSetState::CalcFields:
        case DataSetState::Filter:
            row = scanRow_;
            break;
        case DataSetState::Browse:
            row = currentRow();
            break;
        case DataSetState::Inactive:
            return nullValue_;
    }
    // A row shorter than the column list reads as null in the columns it lacks.
    if (!row || size_t(slot) >= row->values.size())
        return nullValue_;
    return row->values[size_t(slot)];
}

QVariant DataSet::oldStoredValueOf(const Field& field) const
{
    const int slot = field.fieldNo();
    // Calculated fields and fields without a column keep no original, so the present value is
    // returned.
    if (slot < 0 || field.isCalculated())
        return storedValueOf(field);
    const Row* row = nullptr;
    switch (state_) {
        case DataSetState::Insert:
            return QVariant();
        case DataSetState::Edit:
            // Reads the stored row that the edit began from, since buffer_ already holds the typed
            // values.
            row = editedRow_;
            break;
        case DataSetState::CalcFields:
        case DataSetState::Filter:
            row = scanRow_;
            break;
        default:
            row = currentRow();
    }
    // A record inserted since the log began has no original, even when it is being edited again.
    if (!row || row->status == UpdateStatus::Inserted)
        return QVariant();
    const auto& values = row->originalValues();
    return size_t(slot) < values.size() ? values[size_t(slot)] : QVariant();
}

void DataSet::setStoredValueOf(Field& field, const QVariant& stored)
{
    switch (state_) {
        case DataSetState::CalcFields:
            // A calculation may run for any scanned row, so writing a data field from it is
            // refused.
            if (!field.isCalculated())
                throw DataSetError(QStringLiteral("Field '%1' cannot be modified while calculating")
                                       .arg(field.displayName()));
            calcValues_[size_t(field.index())] = stored;
            return;
        case DataSetState::SetKey:
            if (field.fieldNo() < 0)
                throw DataSetError(
                    QStringLiteral("Field '%1' is not part of a key").arg(field.displayName()));
            keys_[editingKey_].values[size_t(field.fieldNo())] = stored;
            // Kept apart from the value so that a null set on purpose still counts as part of the
            // key.
            keys_[editingKey_].assigned[size_t(field.fieldNo())] = true;
            dataEvent(DataEvent::FieldChange, &field);
            return;
        case DataSetState::Edit:
        case DataSetState::Insert:
            break;
        default:
            throw DataSetError(
                QStringLiteral("Dataset '%1' not in edit or insert mode").arg(name_));
    }
    if (field.readOnly())
        throw DataSetError(
            QStringLiteral("Field '%1' cannot be modified").arg(field.displayName()));
    if (field.isCalculated()) {
        calcValues_[size_t(field.index())] = stored;
        dataEvent(DataEvent::FieldChange, &field);
        return;
    }
    const int slot = field.fieldNo();
    if (slot < 0)
        throw DataSetError(
            QStringLiteral("Field '%1' cannot be modified").arg(field.displayName()));
    QVariant& cell = buffer_->values[size_t(slot)];
    // The new value is put in place before onValidate runs, so the handler reads it through the
    // field. The old one is kept to restore if the handler throws.
    QVariant previous = cell;
    cell = stored;
    if (field.onValidate) {
        try {
            field.onValidate(field);
        } catch (...) {
            // The handler may have ended the edit, so the buffer is checked and indexed again; the
            // reference taken above could be dangling.
            if (buffer_)
                buffer_->values[size_t(slot)] = previous;
            throw;
        }
    }
    // Set before onChange, so the handler already sees a modified record. The data event follows
    // it, so calculated fields include whatever the handler changed.
    modified_ = true;
    if (field.onChange)
        field.onChange(field);
    dataEvent(DataEvent::FieldChange, &field);
}

// ---------------------------------------------------------------- calculated fields

void DataSet::calculateInto(std::vector<QVariant>& target)
{
    for (const Field* f : fields_)
        if (f->isCalculated())
            target[size_t(f->index())] = QVariant();
    // The state is swapped directly, not through setState(), so listeners hear nothing of the
    // switch.
    const DataSetState saved = state_;
    state_ = DataSetState::CalcFields;
    calculating_ = true;
    try {
        // Lookups are filled before the event so that its handler can build on their values.
        for (const Field* f : fields_)
            if (f->fieldKind() == FieldKind::Lookup)
                target[size_t(f->index())] = f->lookupStoredValue();
        doOnCalcFields();
    } catch (...) {
        state_ = saved;
        calculating_ = false;
        throw;
    }
    state_ = saved;
    calculating_ = false;
}

void DataSet::recalculate()
{
    // calculating_ keeps a handler from starting a second pass inside the first.
    if (calculating_ || !hasCalculatedFields())
        return;
    Row* row = nullptr;
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        row = buffer_.get();
    else
        row = currentRow();
    // Emptied before the row is checked, so with no current record calculated fields read as null
    // and not as the last record's values.
    calcValues_.assign(size_t(fields_.count()), QVariant());
    if (!row)
        return;
    // A recalculation can happen inside a scan, so the scanned row is put back afterwards, also on
    // a throw.
    Row* savedScan = scanRow_;
    scanRow_ = row;
    try {
        calculateInto(calcValues_);
    } catch (...) {
        scanRow_ = savedScan;
        throw;
    }
    scanRow_ = savedScan;
}

DataSet::ScanScope::ScanScope(DataSet& dataSet, Row* row, DataSetState state)
    : dataSet_(dataSet), savedRow_(dataSet.scanRow_), savedState_(dataSet.state_)
{
    // Saving and recalculating cost a vector copy and an onCalcFields call for each scope, so both
    // are skipped when there is no row or no calculated field.
    const bool calc = row && dataSet.hasCalculatedFields();
    if (calc)
        savedCalc_ = dataSet.calcValues_;
    dataSet.scanRow_ = row;
    dataSet.state_ = state;
    if (calc && !dataSet.calculating_) {
        dataSet.calcValues_.assign(size_t(dataSet.fields_.count()), QVariant());
        const DataSetState outer = dataSet.state_;
        dataSet.calculateInto(dataSet.calcValues_);
        dataSet.state_ = outer;
    }
}

DataSet::ScanScope::~ScanScope()
{
    dataSet_.scanRow_ = savedRow_;
    dataSet_.state_ = savedState_;
    // Empty means the constructor saved nothing, and the current values are then left alone.
    if (!savedCalc_.empty())
        dataSet_.calcValues_ = std::move(savedCalc_);
}

// ---------------------------------------------------------------- events

void DataSet::doBeforeOpen()
{
    // Here and in the hooks below an unset event is skipped, because calling an empty
    // std::function throws.
    if (beforeOpen)
        beforeOpen(*this);
}
void DataSet::doAfterOpen()
{
    if (afterOpen)
        afterOpen(*this);
}
void DataSet::doBeforeClose()
{
    if (beforeClose)
        beforeClose(*this);
}
void DataSet::doAfterClose()
{
    if (afterClose)
        afterClose(*this);
}
void DataSet::doBeforeInsert()
{
    if (beforeInsert)
        beforeInsert(*this);
}
void DataSet::doAfterInsert()
{
    if (afterInsert)
        afterInsert(*this);
}
void DataSet::doBeforeEdit()
{
    if (beforeEdit)
        beforeEdit(*this);
}
void DataSet::doAfterEdit()
{
    if (afterEdit)
        afterEdit(*this);
}
void DataSet::doBeforePost()
{
    if (beforePost)
        beforePost(*this);
}
void DataSet::doAfterPost()
{
    if (afterPost)
        afterPost(*this);
}
void DataSet::doBeforeCancel()
{
    if (beforeCancel)
        beforeCancel(*this);
}
void DataSet::doAfterCancel()
{
    if (afterCancel)
        afterCancel(*this);
}
void DataSet::doBeforeDelete()
{
    if (beforeDelete)
        beforeDelete(*this);
}
void DataSet::doAfterDelete()
{
    if (afterDelete)
        afterDelete(*this);
}
void DataSet::doBeforeScroll()
{
    if (beforeScroll)
        beforeScroll(*this);
}
void DataSet::doAfterScroll()
{
    if (afterScroll)
        afterScroll(*this);
}
void DataSet::doOnNewRecord()
{
    if (onNewRecord)
        onNewRecord(*this);
}
void DataSet::doOnCalcFields()
{
    if (onCalcFields)
        onCalcFields(*this);
}

void DataSet::setState(DataSetState state)
{
    if (state_ == state)
        return;
    // The new state is in place before anyone is told, so listeners that ask for it get the new
    // one. Every real change also clears modified_; setting the same state again does not.
    const DataSetState before = std::exchange(state_, state);
    modified_ = false;
    dataEvent(DataEvent::UpdateState, nullptr);
    StateWatch::notify(*this, before, state);
}

void DataSet::dataEvent(DataEvent event, Field* field)
{
    switch (event) {
        case DataEvent::FieldChange:
            if (field && field->fieldKind() == FieldKind::Data)
                modified_ = true;
            // Done before the sources are told, so controls repaint with fresh calculated values.
            if (autoCalcFields_ && (state_ == DataSetState::Edit || state_ == DataSetState::Insert))
                recalculate();
            break;
        case DataEvent::DataSetChange:
            invalidateAggregates();
            syncNestedDetails();
            break;
        case DataEvent::DataSetScroll:
        // Moving to another master record changes which nested rows the details show.
        case DataEvent::UpdateState:
            syncNestedDetails();
            break;
        case DataEvent::CheckBrowseMode:
            // Open details settle their own edits along with the master's, while their rows still
            // belong to the same master record.
            for (DataSet* detail : linkedNestedDetails())
                if (detail->active())
                    detail->checkBrowseMode();
            break;
        default:
            break;
    }
    // Disabling controls holds back only the data sources; the calculated fields and details above
    // are kept up to date regardless.
    if (disableCount_ > 0) {
        if (event != DataEvent::UpdateRecord && event != DataEvent::CheckBrowseMode)
            pendingChange_ = true;
        return;
    }
    // A source may attach or detach during the call, so a copy is iterated.
    for (DataSource* source : std::vector<DataSource*>(dataSources_))
        source->dataEvent(event, field);
}

void DataSet::attachDataSource(DataSource* source)
{
    // A second attach is ignored, so a source hears each event once.
    if (std::find(dataSources_.begin(), dataSources_.end(), source) == dataSources_.end())
        dataSources_.push_back(source);
}

void DataSet::detachDataSource(DataSource* source)
{
    std::erase(dataSources_, source);
}

void DataSet::disableControls()
{
    // Calls nest, and only the outermost one records the state to compare with later.
    if (disableCount_++ == 0) {
        stateWhenDisabled_ = state_;
        pendingChange_ = false;
    }
}

void DataSet::enableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ > 0)
        return;
    // Only the net change is reported: Browse to Edit and back to Browse sends no UpdateState,
    // just the DataSetChange below. If the dataset was opened or closed meanwhile, UpdateState
    // alone is sent.
    if (stateWhenDisabled_ != state_)
        dataEvent(DataEvent::UpdateState, nullptr);
    if (stateWhenDisabled_ != DataSetState::Inactive && state_ != DataSetState::Inactive)
        dataEvent(DataEvent::DataSetChange, nullptr);
    pendingChange_ = false;
}

// ---------------------------------------------------------------- nested details

void DataSet::setDataSetField(DataSetField* field)
{
    // Null is let through even when the field is already null, because a detail that lost its
    // field still has a master to leave.
    if (field == dataSetField_ && field)
        return;
    if (active())
        close();
    if (dataSetField_)
        dataSetField_->detachDetail(this);
    if (nestedMaster_)
        std::erase(nestedMaster_->nestedDetails_, this);
    dataSetField_ = field;
    nestedMaster_ = field ? field->dataSet() : nullptr;
    // The name is kept because the field object may be replaced at the next open, and
    // relinkNestedDetails() then finds the new one by it.
    nestedFieldName_ = field ? field->fieldName() : QString();
    if (!field)
        return;
    if (!nestedMaster_)
        throw DataSetError(
            QStringLiteral("Nested field '%1' belongs to no dataset").arg(field->fieldName()));
    nestedMaster_->nestedDetails_.push_back(this);
    field->attachDetail(this);
    // An open master does not open this detail by itself until its next open, so the detail is
    // opened here.
    if (nestedMaster_->active())
        open();
}

DataSet* DataSet::parentDataSet() const
{
    return nestedMaster_;
}

void DataSet::relinkNestedDetails()
{
    for (DataSet* detail : nestedDetails_) {
        // The result is null when no nested field has that name. The detail then stays registered
        // but unlinked, and gets another chance at the next bind.
        auto* field = dynamic_cast<DataSetField*>(findField(detail->nestedFieldName_));
        if (field == detail->dataSetField_)
            continue;
        if (detail->dataSetField_)
            detail->dataSetField_->detachDetail(detail);
        detail->dataSetField_ = field;
        if (field)
            field->attachDetail(detail);
    }
}

std::vector<DataSet*> DataSet::linkedNestedDetails() const
{
    // Returns a new list, so callers can open or update details while they go through it.
    std::vector<DataSet*> linked;
    for (DataSet* detail : nestedDetails_)
        if (detail->dataSetField_)
            linked.push_back(detail);
    return linked;
}

void DataSet::openNestedDetails()
{
    for (DataSet* detail : linkedNestedDetails())
        if (!detail->active())
            detail->open();
}

void DataSet::closeNestedDetails()
{
    for (DataSet* detail : nestedDetails_)
        detail->close();
}

void DataSet::syncNestedDetails()
{
    // While opening, the cursor is not placed yet, so there is no active record to take nested
    // rows from. open() sends UpdateState once it is.
    if (opening_)
        return;
    for (DataSet* detail : linkedNestedDetails())
        if (detail->active())
            detail->nestedMasterChanged();
}

void DataSet::nestedMasterChanged()
{
    DataSet* master = parentDataSet();
    std::shared_ptr<RowStore> store =
        master && dataSetField_ ? dataSetField_->storeOfActiveRecord() : nullptr;
    if (store == store_ && store_) {
        // Same rows, possibly changed by the master (an undo of its log): show them again,
        // unless a record is being typed into.
        if (state_ == DataSetState::Browse && !opening_) {
            Row* current = currentRow();
            rebuildView();
            // The record is found again by its address. If it is gone, the old position is used
            // within limits: cursor 4 with 3 rows left gives 2, and an empty view gives -1.
            const int index = current ? view_.indexOf(current) : -1;
            setCurrentIndex(index >= 0 ? index : std::min(std::max(cursor_, 0), view_.count() - 1));
            recalculate();
            dataEvent(DataEvent::DataSetChange, nullptr);
        }
        return;
    }
    // The pending edit belongs to the previous master record's rows, so it is dropped without
    // cancel events before the store is swapped.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        buffer_.reset();
        editedRow_ = nullptr;
        modified_ = false;
        state_ = DataSetState::Browse;
    }
    store_ = store;
    if (store_)
        store_->setLogChanges(logChanges_);
    if (opening_)
        return;  // open() builds the view
    rebuildView();
    // Different rows have no position to keep, so the detail starts at its first record.
    cursor_ = view_.count() > 0 ? 0 : -1;
    bof_ = true;
    eof_ = view_.count() == 0;
    recalculate();
    dataEvent(DataEvent::DataSetChange, nullptr);
}

}  // namespace platform
