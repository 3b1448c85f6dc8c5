#include "platform/dataset/FieldDataLink.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace platform {

void FieldDataLink::setFieldName(const QString& name)
{
    if (name == fieldName_)
        return;
    fieldName_ = name;
    findField();
    reset();
}

void FieldDataLink::bind(DataSource* source)
{
    setDataSource(source);
    findField();
    reset();
}

bool FieldDataLink::canModify() const
{
    const DataSet* ds = dataSet();
    return !readOnly_ && field_ && !field_->readOnly() && ds && ds->canModify();
}

bool FieldDataLink::edit()
{
    if (!canModify())
        return false;
    if (!editing() && dataSource())
        dataSource()->edit();
    return editing();
}

void FieldDataLink::updateRecord()
{
    if (!modified_ || updating_)
        return;
    updating_ = true;
    try {
        if (field_ && onUpdateData)
            onUpdateData();
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
    modified_ = false;
}

void FieldDataLink::reset()
{
    modified_ = false;
    if (onDataChange)
        onDataChange();
}

void FieldDataLink::findField()
{
    DataSet* ds = dataSet();
    field_ = active() && ds && !fieldName_.isEmpty() ? ds->findField(fieldName_) : nullptr;
}

void FieldDataLink::activeChanged()
{
    findField();
    if (onActiveChange)
        onActiveChange();
    reset();
}

void FieldDataLink::recordChanged(Field* changed)
{
    if (updating_)
        return;
    if (!changed || changed == field_)
        reset();
}

void FieldDataLink::layoutChanged()
{
    findField();
    reset();
}

void FieldDataLink::editingChanged()
{
    if (!editing())
        modified_ = false;
    if (onEditingChange)
        onEditingChange();
}

void FieldDataLink::updateData()
{
    updateRecord();
}

}  // namespace platform
