#include "framework/ui/tablemodel/DataSetTableModel.h"

#include <QDateTime>

#include "platform/core/DateTime.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {

using platform::DataSetState;
using platform::Field;

class DataSetTableModel::Link final : public platform::DataLink {
public:
    explicit Link(DataSetTableModel& model) : model_(model) {}

protected:
    void activeChanged() override { model_.refresh(); }
    void recordChanged(Field* field) override { model_.recordChanged(field); }
    void dataSetChanged() override { model_.refresh(); }
    void dataSetScrolled() override { model_.scrolled(); }
    void layoutChanged() override { model_.refresh(); }
    void editingChanged() override
    {
        model_.refresh();
        emit model_.stateChanged();
    }

private:
    DataSetTableModel& model_;
};

DataSetTableModel::DataSetTableModel(QObject* parent)
    : QAbstractTableModel(parent), link_(std::make_unique<Link>(*this))
{
}

DataSetTableModel::~DataSetTableModel() = default;

platform::DataSource* DataSetTableModel::dataSource() const
{
    return link_->dataSource();
}

void DataSetTableModel::setDataSource(platform::DataSource* source)
{
    link_->setDataSource(source);
    refresh();
}

platform::DataSet* DataSetTableModel::dataSet() const
{
    return link_->dataSource() ? link_->dataSet() : nullptr;
}

void DataSetTableModel::setColumns(const std::vector<Column>& columns)
{
    columns_ = columns;
    refresh();
}

int DataSetTableModel::addColumn(const Column& column)
{
    columns_.push_back(column);
    refresh();
    return int(columns_.size()) - 1;
}

void DataSetTableModel::adoptShownColumns()
{
    // An edit by index refers to the columns shown, which may be the dataset's own.
    if (columns_.empty())
        columns_ = effective_;
}

void DataSetTableModel::removeColumn(int column)
{
    adoptShownColumns();
    if (column < 0 || column >= int(columns_.size()))
        return;
    columns_.erase(columns_.begin() + column);
    refresh();
}

void DataSetTableModel::setColumn(int column, const Column& value)
{
    adoptShownColumns();
    if (column < 0 || column >= int(columns_.size()))
        return;
    columns_[column] = value;
    if (column < int(effective_.size())) {
        effective_[column] = value;
        fields_[column] =
            dataSet() && dataSet()->active() ? dataSet()->findField(value.fieldName) : nullptr;
    }
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column));
}

int DataSetTableModel::columnOfField(const QString& fieldName) const
{
    for (int c = 0; c < int(effective_.size()); ++c)
        if (effective_[c].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

QString DataSetTableModel::fieldNameAt(int column) const
{
    return column >= 0 && column < int(effective_.size()) ? effective_[column].fieldName
                                                          : QString();
}

Field* DataSetTableModel::fieldAt(int column) const
{
    return column >= 0 && column < int(fields_.size()) ? fields_[column] : nullptr;
}

void DataSetTableModel::setNewItemRow(bool on)
{
    if (on == newItemRow_)
        return;
    newItemRow_ = on;
    refresh();
}

bool DataSetTableModel::inserting() const
{
    platform::DataSet* ds = dataSet();
    return ds && ds->state() == DataSetState::Insert;
}

bool DataSetTableModel::insertRowShown() const
{
    platform::DataSet* ds = dataSet();
    return ds && ds->active() && (newItemRow_ || inserting());
}

int DataSetTableModel::recordRows() const
{
    platform::DataSet* ds = dataSet();
    return ds && ds->active() ? ds->recordCount() : 0;
}

bool DataSetTableModel::isInsertRow(int row) const
{
    return insertRowShown() && row == recordRows();
}

int DataSetTableModel::currentRow() const
{
    platform::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return -1;
    if (inserting())
        return recordRows();
    const int recNo = ds->recNo();
    return recNo > 0 ? recNo - 1 : -1;
}

void DataSetTableModel::moveTo(int row)
{
    platform::DataSet* ds = dataSet();
    if (!ds || !ds->active() || row < 0 || row == currentRow())
        return;
    if (row < recordRows()) {
        ds->setRecNo(row + 1);
    } else if (isInsertRow(row) && editable_) {
        ds->append();
    }
}

void DataSetTableModel::refresh()
{
    if (resetting_)
        return;
    resetting_ = true;
    // An edit that starts or a record that changes keeps the rows and columns: repainting
    // them keeps the view's current cell and any open editor.
    const std::vector<Column> before = effective_;
    const std::vector<Field*> fieldsBefore = fields_;
    resolveFields();
    bool same =
        before.size() == effective_.size() && fieldsBefore == fields_ && lastRows_ == rowCount();
    for (std::size_t c = 0; same && c < before.size(); ++c)
        same = before[c].fieldName == effective_[c].fieldName;
    if (same) {
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (rowCount() > 0)
            emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    } else {
        std::vector<Column> after = std::move(effective_);
        std::vector<Field*> fieldsAfter = std::move(fields_);
        effective_ = before;
        fields_ = fieldsBefore;
        beginResetModel();
        effective_ = std::move(after);
        fields_ = std::move(fieldsAfter);
        endResetModel();
    }
    lastRows_ = rowCount();
    resetting_ = false;
    // first() and last() report a change of the whole dataset rather than a scroll.
    if (currentRow() != lastCurrent_)
        scrolled();
}

void DataSetTableModel::resolveFields()
{
    platform::DataSet* ds = dataSet();
    effective_ = columns_;
    if (effective_.empty() && ds && ds->active()) {
        for (Field* f : ds->fields())
            if (f->visible())
                effective_.push_back(Column{f->fieldName()});
    }
    fields_.assign(effective_.size(), nullptr);
    if (ds && ds->active())
        for (std::size_t c = 0; c < effective_.size(); ++c)
            fields_[c] = ds->findField(effective_[c].fieldName);
}

void DataSetTableModel::recordChanged(Field* field)
{
    const int row = currentRow();
    if (row < 0 || row >= rowCount())
        return refresh();
    int first = 0;
    int last = columnCount() - 1;
    if (field) {
        const int c = columnOfField(field->fieldName());
        if (c < 0)
            return;
        first = last = c;
    }
    if (last >= first)
        emit dataChanged(index(row, first), index(row, last));
}

void DataSetTableModel::scrolled()
{
    // The row indicator moves with the record: the rows it left and reached are redrawn.
    const int row = currentRow();
    const int rows = rowCount();
    if (lastCurrent_ >= 0 && lastCurrent_ < rows)
        emit headerDataChanged(Qt::Vertical, lastCurrent_, lastCurrent_);
    if (row >= 0 && row < rows)
        emit headerDataChanged(Qt::Vertical, row, row);
    if (row == lastCurrent_)
        return;
    lastCurrent_ = row;
    emit currentRecordChanged(row);
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return recordRows() + (insertRowShown() ? 1 : 0);
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(effective_.size());
}

QString DataSetTableModel::displayText(int row, int column) const
{
    Field* field = fieldAt(column);
    if (!field)
        return {};
    if (isInsertRow(row))
        return inserting() ? field->displayText() : QString();
    return dataSet()->displayTextAt(row, *field);
}

QVariant DataSetTableModel::cellValue(int row, Field& field, int role) const
{
    platform::DataSet* ds = dataSet();
    QVariant stored;
    if (isInsertRow(row))
        stored = inserting() ? field.storedValue() : QVariant();
    else
        stored = ds->storedValueAt(row, field);
    if (role == StoredValueRole)
        return stored;
    // Editors start from typed values: dates as Qt dates, amounts as numbers.
    if (!stored.isValid())
        return {};
    switch (field.dataType()) {
        case platform::FieldType::Date:
            return platform::toQDate(stored.toDouble());
        case platform::FieldType::DateTime:
            return platform::toQDateTime(stored.toDouble());
        case platform::FieldType::Time:
            return platform::toQDateTime(stored.toDouble()).time();
        default:
            return platform::fieldvalue::toExternal(field.dataType(), stored);
    }
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    Field* field = fieldAt(index.column());
    switch (role) {
        case Qt::DisplayRole:
            return displayText(index.row(), index.column());
        case Qt::EditRole:
        case StoredValueRole:
            return field ? cellValue(index.row(), *field, role) : QVariant();
        case FieldNameRole:
            return effective_[index.column()].fieldName;
        case UpdateStatusRole:
            return isInsertRow(index.row()) ? int(platform::UpdateStatus::Inserted)
                                            : int(dataSet()->updateStatusAt(index.row()));
        case Qt::TextAlignmentRole: {
            const Qt::Alignment a = effective_[index.column()].alignment;
            if (a)
                return int(a | Qt::AlignVCenter);
            const bool number = field && (platform::isIntegerType(field->dataType()) ||
                                          field->dataType() == platform::FieldType::Float ||
                                          field->dataType() == platform::FieldType::Currency);
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        default:
            return {};
    }
}

bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Field* field = fieldAt(index.column());
    platform::DataSet* ds = dataSet();
    if (!field || !ds)
        return false;
    const QString name = field->fieldName();
    bool startedEdit = false;
    try {
        moveTo(index.row());
        if (ds->state() == DataSetState::Browse) {
            ds->edit();
            startedEdit = true;
        }
        // A move or a state change may have made the fields again.
        Field* target = ds->findField(name);
        if (!target)
            return false;
        if (value.typeId() == QMetaType::QString)
            target->setAsString(value.toString());
        else if (value.typeId() == QMetaType::QDate)
            target->setAsDateTime(platform::fromQDate(value.toDate()));
        else if (value.typeId() == QMetaType::QDateTime)
            target->setAsDateTime(platform::fromQDateTime(value.toDateTime()));
        else if (value.typeId() == QMetaType::QTime)
            target->setAsDateTime(
                platform::fromQDateTime(QDateTime(QDate(1899, 12, 30), value.toTime())));
        else
            target->setValue(value);
        return true;
    } catch (const platform::DataSetError& e) {
        if (onEditError)
            onEditError(e.message());
    } catch (const platform::SilentAbort&) {
    } catch (const std::exception& e) {
        if (onEditError)
            onEditError(QString::fromUtf8(e.what()));
    }
    // An edit this call started for a value that was refused leaves nothing behind.
    if (startedEdit && ds->state() == DataSetState::Edit && !ds->modified())
        ds->cancel();
    return false;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == Qt::DisplayRole)
            return isInsertRow(section)
                       ? QStringLiteral("*")
                       : (section == currentRow() ? QStringLiteral("▶") : QString());
        return {};
    }
    if (section < 0 || section >= int(effective_.size()))
        return {};
    const Column& c = effective_[section];
    if (role == Qt::DisplayRole) {
        if (!c.caption.isEmpty())
            return c.caption;
        Field* f = fieldAt(section);
        return f ? f->displayLabel() : c.fieldName;
    }
    if (role == Qt::ToolTipRole && !c.hint.isEmpty())
        return c.hint;
    if (role == FieldNameRole)
        return c.fieldName;
    return {};
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    Field* field = fieldAt(index.column());
    platform::DataSet* ds = dataSet();
    if (editable_ && field && ds && ds->canModify() && !field->readOnly() &&
        !field->isCalculated() && !effective_[index.column()].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

}  // namespace zol
