#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/DataSetTypes.h"

namespace platform {

class DataSet;
class DataSource;

// One column of a dataset's records, read and written through the dataset's active
// record: the current row in browse state, the edit buffer while editing or inserting,
// the key buffer in set-key state, the row being calculated or filtered in those states.
// Subclasses fix the type and how values read and write as text.
class Field {
public:
    explicit Field(FieldType type, FieldKind kind = FieldKind::Data);
    virtual ~Field();
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

    // Identity and layout.
    const QString& fieldName() const { return name_; }
    void setFieldName(const QString& name);
    FieldType dataType() const { return type_; }
    FieldKind fieldKind() const { return kind_; }
    void setFieldKind(FieldKind kind);
    // Worked out for every record that is read rather than stored with it: calculated and
    // lookup fields.
    bool isCalculated() const
    {
        return kind_ == FieldKind::Calculated || kind_ == FieldKind::InternalCalc ||
               kind_ == FieldKind::Lookup;
    }
    DataSet* dataSet() const { return dataSet_; }
    int index() const { return index_; }   // position among the dataset's fields
    int fieldNo() const { return slot_; }  // column in the stored rows; -1 for fields not stored
    int size() const { return size_; }
    void setSize(int size);

    // Presentation and rules.
    QString displayLabel() const { return label_.isEmpty() ? name_ : label_; }
    void setDisplayLabel(const QString& label) { label_ = label; }
    QString displayName() const { return displayLabel(); }
    const QString& displayFormat() const { return displayFormat_; }
    void setDisplayFormat(const QString& format) { displayFormat_ = format; }
    const QString& editFormat() const { return editFormat_; }
    void setEditFormat(const QString& format) { editFormat_ = format; }
    bool required() const { return required_; }
    void setRequired(bool required) { required_ = required; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool visible() const { return visible_; }
    void setVisible(bool visible);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int displayWidth() const { return displayWidth_ > 0 ? displayWidth_ : defaultDisplayWidth(); }
    void setDisplayWidth(int width) { displayWidth_ = width; }
    // Column name in the database when it differs from the field name.
    const QString& origin() const { return origin_; }
    void setOrigin(const QString& origin) { origin_ = origin; }
    bool persistent() const { return persistent_; }

    ProviderFlags providerFlags() const { return flags_; }
    void setProviderFlags(ProviderFlags flags) { flags_ = flags; }
    bool inWhere() const { return flags_.testFlag(ProviderFlag::InWhere); }
    void setInWhere(bool on) { flags_.setFlag(ProviderFlag::InWhere, on); }
    bool inKey() const { return flags_.testFlag(ProviderFlag::InKey); }
    void setInKey(bool on) { flags_.setFlag(ProviderFlag::InKey, on); }
    bool inUpdate() const { return flags_.testFlag(ProviderFlag::InUpdate); }
    void setInUpdate(bool on) { flags_.setFlag(ProviderFlag::InUpdate, on); }

    // Lookup fields (kind Lookup): the value of lookupResultField in the record of
    // lookupDataSet whose lookupKeyFields equal this record's keyFields (";"-separated lists
    // of one length). Null when no record matches, a key is null, or the lookup dataset is
    // closed or gone. Writing one while editing copies the matching record's lookup keys
    // into keyFields.
    DataSet* lookupDataSet() const;
    void setLookupDataSet(DataSet* dataSet);
    const QString& lookupKeyFields() const { return lookupKeyFields_; }
    void setLookupKeyFields(const QString& names) { lookupKeyFields_ = names; }
    const QString& lookupResultField() const { return lookupResultField_; }
    void setLookupResultField(const QString& name) { lookupResultField_ = name; }
    const QString& keyFields() const { return keyFields_; }
    void setKeyFields(const QString& names) { keyFields_ = names; }
    // For the engine: the lookup value of the active record, in stored form.
    QVariant lookupStoredValue() const;
    void assignLookup(const QVariant& value);

    // Events. onValidate runs with the new value already readable and may throw to refuse
    // it (the old value comes back); onChange runs after the value is stored.
    std::function<void(Field&)> onValidate;
    std::function<void(Field&)> onChange;
    // Replaces the text shown (display true) or edited (display false).
    std::function<void(Field&, QString& text, bool display)> onGetText;
    // Replaces how an edited text becomes the value.
    std::function<void(Field&, const QString& text)> onSetText;

    // Values of the active record.
    virtual bool isNull() const;
    QVariant value() const;  // null is an invalid QVariant; Currency reads as a double
    void setValue(const QVariant& value);
    void clear() { setValue(QVariant()); }
    QVariant oldValue() const;  // before the record's pending changes; null for an inserted record
    QVariant newValue() const { return value(); }
    bool changed() const;  // the value differs from the original one

    virtual QString asString() const;
    virtual void setAsString(const QString& text);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value) { setValue(QVariant(qlonglong(value))); }
    int asInteger() const;
    void setAsInteger(int value) { setValue(QVariant(qlonglong(value))); }
    double asFloat() const;
    void setAsFloat(double value) { setValue(QVariant(value)); }
    bool asBoolean() const;
    void setAsBoolean(bool value) { setValue(QVariant(value)); }
    TDateTime asDateTime() const;
    void setAsDateTime(TDateTime value);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray& value) { setValue(QVariant(value)); }
    // Amounts exactly, in ten-thousandths (12.5 is 125000).
    qint64 asCurrencyUnits() const;
    void setAsCurrencyUnits(qint64 units);
    Currency asCurrency() const { return Currency::fromUnits(asCurrencyUnits()); }
    void setAsCurrency(Currency value) { setAsCurrencyUnits(value.units()); }

    QString text() const;         // the text an editor starts from
    QString displayText() const;  // the text a grid or label shows
    void setText(const QString& text);
    // The texts of a stored value that need not be the active record's (grids).
    QString formatStored(const QVariant& stored, bool display) const;

    // Stored form of a value, or a DataSetError naming the field when it does not fit.
    QVariant storedFrom(const QVariant& value) const;
    // Raw access to the active record's stored value (no conversion).
    virtual const QVariant& storedValue() const;
    void setStoredValue(const QVariant& stored);

    // For the engine: a field belongs to one dataset.
    void attach(DataSet* dataSet, int index, bool persistent);
    void detach();
    void setFieldNo(int slot) { slot_ = slot; }

protected:
    virtual QString textOf(const QVariant& stored, bool display) const;
    virtual void checkValue(const QVariant& stored) const;  // size, range
    virtual int defaultDisplayWidth() const { return 10; }
    [[noreturn]] void fail(const QString& what) const;

private:
    FieldType type_;
    FieldKind kind_;
    QString name_;
    QString label_;
    QString displayFormat_;
    QString editFormat_;
    QString origin_;
    std::unique_ptr<DataSource> lookupSource_;  // follows the lookup dataset's life
    QString lookupKeyFields_;
    QString lookupResultField_;
    QString keyFields_;
    DataSet* dataSet_ = nullptr;
    int index_ = -1;
    int slot_ = -1;
    int size_ = 0;
    int tag_ = 0;
    int displayWidth_ = 0;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool persistent_ = false;
    ProviderFlags flags_ = ProviderFlag::InUpdate | ProviderFlag::InWhere;
};

}  // namespace platform
