#pragma once

#include <QString>
#include <functional>

#include "platform/dataset/DataSource.h"

namespace platform {

class Field;

// The link of a control bound to one field: it finds the field whenever the dataset opens
// or its fields change, tells the control when to show the field's value again and when to
// write what the user typed, and puts the dataset into edit state when the user starts.
class FieldDataLink : public DataLink {
public:
    const QString& fieldName() const { return fieldName_; }
    void setFieldName(const QString& name);
    // Binds to another data source and finds the field in its dataset.
    void bind(DataSource* source);
    Field* field() const { return field_; }  // null while inactive or when the field is absent

    // The control's own read-only flag; the link also refuses edits of a read-only field or
    // dataset.
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    bool canModify() const;

    // What a control calls when the user starts to change its value: true when the field
    // may now be written (the dataset is editing, or was put into edit state).
    bool edit();
    void modified() { modified_ = true; }
    bool isModified() const { return modified_; }
    // The control's value goes into the field now, when the user changed it.
    void updateRecord();
    // The control shows the field's value again and forgets the user's change.
    void reset();

    std::function<void()> onDataChange;    // show the field's value
    std::function<void()> onUpdateData;    // write the control's value into field()
    std::function<void()> onActiveChange;  // the dataset opened or closed
    std::function<void()> onEditingChange;

protected:
    void activeChanged() override;
    void recordChanged(Field* changed) override;
    void layoutChanged() override;
    void editingChanged() override;
    void updateData() override;

private:
    void findField();

    QString fieldName_;
    Field* field_ = nullptr;
    bool readOnly_ = false;
    bool modified_ = false;
    bool updating_ = false;
};

}  // namespace platform
