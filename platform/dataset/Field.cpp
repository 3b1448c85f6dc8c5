#include "platform/dataset/Field.h"

#include <cmath>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/IndexDefs.h"

namespace platform {

Field::Field(FieldType type, FieldKind kind) : type_(type), kind_(kind)
{
    if (kind != FieldKind::Data)
        flags_ = {};
}

Field::~Field() = default;

void Field::setFieldName(const QString& name)
{
    if (dataSet_ && dataSet_->active())
        fail(QStringLiteral("Cannot rename field '%1' of an open dataset").arg(name_));
    name_ = name;
    if (dataSet_)
        const_cast<FieldList&>(dataSet_->fields()).rename(this);
}

void Field::setFieldKind(FieldKind kind)
{
    kind_ = kind;
    if (kind != FieldKind::Data)
        flags_ = {};
}

DataSet* Field::lookupDataSet() const
{
    return lookupSource_ ? lookupSource_->dataSet() : nullptr;
}

void Field::setLookupDataSet(DataSet* dataSet)
{
    if (!dataSet) {
        lookupSource_.reset();
        return;
    }
    if (!lookupSource_)
        lookupSource_ = std::make_unique<DataSource>();
    lookupSource_->setDataSet(dataSet);
}

namespace {

QVariant keyArgument(const QVariantList& values)
{
    return values.size() == 1 ? values.front() : QVariant(values);
}

}  // namespace

QVariant Field::lookupStoredValue() const
{
    DataSet* source = lookupDataSet();
    if (!source || !source->active() || !dataSet_ || keyFields_.isEmpty() ||
        lookupKeyFields_.isEmpty() || lookupResultField_.isEmpty())
        return {};
    const QVariantList keys = dataSet_->fieldValues(keyFields_);
    for (const QVariant& key : keys)
        if (!key.isValid())
            return {};
    const QVariant found = source->lookup(lookupKeyFields_, keyArgument(keys), lookupResultField_);
    return storedFrom(found);
}

void Field::assignLookup(const QVariant& value)
{
    DataSet* source = lookupDataSet();
    if (!source || !source->active() || !dataSet_)
        fail(QStringLiteral("Lookup field '%1' has no open lookup dataset").arg(displayName()));
    QVariant keys;
    if (value.isValid() && !value.isNull())
        keys = source->lookup(lookupResultField_, value, lookupKeyFields_);
    const QStringList names = splitFieldNames(keyFields_);
    const QVariantList values =
        keys.typeId() == QMetaType::QVariantList ? keys.toList() : QVariantList{keys};
    for (int i = 0; i < names.size(); ++i)
        dataSet_->fieldByName(names.at(i)).setValue(values.value(i));
}

void Field::setSize(int size)
{
    size_ = size;
}

void Field::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (dataSet_)
        dataSet_->notifyDataEvent(DataEvent::LayoutChange, nullptr);
}

void Field::attach(DataSet* dataSet, int index, bool persistent)
{
    dataSet_ = dataSet;
    index_ = index;
    persistent_ = persistent;
}

void Field::detach()
{
    dataSet_ = nullptr;
    index_ = -1;
    slot_ = -1;
}

void Field::fail(const QString& what) const
{
    throw DataSetError(what);
}

const QVariant& Field::storedValue() const
{
    static const QVariant null;
    return dataSet_ ? dataSet_->storedValueOf(*this) : null;
}

bool Field::isNull() const
{
    return !storedValue().isValid();
}

QVariant Field::value() const
{
    return fieldvalue::toExternal(type_, storedValue());
}

QVariant Field::storedFrom(const QVariant& value) const
{
    const auto stored = fieldvalue::toStored(type_, value);
    if (!stored && type_ == FieldType::Currency)
        fail(QStringLiteral("Campo '%1': %2").arg(displayName(), fieldvalue::currencyError(value)));
    if (!stored)
        fail(QStringLiteral("'%1' is not a valid value for field '%2' of type %3")
                 .arg(value.toString(), displayName(), fieldTypeName(type_)));
    checkValue(*stored);
    return *stored;
}

void Field::checkValue(const QVariant&) const {}

void Field::setStoredValue(const QVariant& stored)
{
    if (!dataSet_)
        fail(QStringLiteral("Field '%1' belongs to no dataset").arg(name_));
    dataSet_->setStoredValueOf(*this, stored);
}

void Field::setValue(const QVariant& value)
{
    if (kind_ == FieldKind::Lookup && dataSet_ &&
        (dataSet_->state() == DataSetState::Edit || dataSet_->state() == DataSetState::Insert)) {
        assignLookup(value);
        return;
    }
    setStoredValue(storedFrom(value));
}

QVariant Field::oldValue() const
{
    if (!dataSet_)
        return {};
    return fieldvalue::toExternal(type_, dataSet_->oldStoredValueOf(*this));
}

bool Field::changed() const
{
    if (!dataSet_)
        return false;
    return !fieldvalue::equal(type_, storedValue(), dataSet_->oldStoredValueOf(*this));
}

QString Field::asString() const
{
    return textOf(storedValue(), false);
}

void Field::setAsString(const QString& text)
{
    // An empty text clears every field but a text one, which keeps the empty text.
    if (text.isEmpty() && !isTextType(type_)) {
        clear();
        return;
    }
    setValue(QVariant(text));
}

qint64 Field::asLargeInt() const
{
    const QVariant& v = storedValue();
    if (!v.isValid())
        return 0;
    if (type_ == FieldType::Currency)
        return std::llround(double(v.toLongLong()) / fieldvalue::kCurrencyScale);
    if (isTextType(type_)) {
        const auto n = fieldvalue::parseNumber(v.toString());
        if (!n)
            fail(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                     .arg(v.toString(), displayName()));
        return std::llround(*n);
    }
    if (v.typeId() == QMetaType::Double)
        return std::llround(v.toDouble());
    return v.toLongLong();
}

int Field::asInteger() const
{
    const qint64 n = asLargeInt();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        fail(QStringLiteral("Value %1 of field '%2' is out of the integer range")
                 .arg(n)
                 .arg(displayName()));
    return int(n);
}

double Field::asFloat() const
{
    const QVariant& v = storedValue();
    if (!v.isValid())
        return 0;
    if (type_ == FieldType::Currency)
        return double(v.toLongLong()) / fieldvalue::kCurrencyScale;
    if (isTextType(type_)) {
        const auto n = fieldvalue::parseNumber(v.toString());
        if (!n)
            fail(QStringLiteral("'%1' is not a valid floating point value for field '%2'")
                     .arg(v.toString(), displayName()));
        return *n;
    }
    return v.toDouble();
}

bool Field::asBoolean() const
{
    const QVariant& v = storedValue();
    if (!v.isValid())
        return false;
    if (isTextType(type_)) {
        const auto b = fieldvalue::toStored(FieldType::Boolean, v);
        if (!b || !b->isValid())
            fail(QStringLiteral("'%1' is not a valid boolean value for field '%2'")
                     .arg(v.toString(), displayName()));
        return b->toBool();
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    return v.toDouble() != 0;
}

TDateTime Field::asDateTime() const
{
    const QVariant& v = storedValue();
    if (!v.isValid())
        return 0;
    if (isDateTimeType(type_) || type_ == FieldType::Float)
        return v.toDouble();
    const auto d = fieldvalue::toStored(FieldType::DateTime, v);
    if (!d || !d->isValid())
        fail(QStringLiteral("'%1' is not a valid date and time for field '%2'")
                 .arg(v.toString(), displayName()));
    return d->toDouble();
}

void Field::setAsDateTime(TDateTime value)
{
    if (isTextType(type_)) {
        setValue(textOf(QVariant(value), false));
        return;
    }
    setValue(QVariant(value));
}

QByteArray Field::asBytes() const
{
    const QVariant& v = storedValue();
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

qint64 Field::asCurrencyUnits() const
{
    const QVariant& v = storedValue();
    if (!v.isValid())
        return 0;
    if (type_ == FieldType::Currency)
        return v.toLongLong();
    const auto c = fieldvalue::toStored(FieldType::Currency,
                                        isDateTimeType(type_) ? QVariant(v.toDouble()) : v);
    if (!c || !c->isValid())
        fail(QStringLiteral("'%1' is not a valid amount for field '%2'")
                 .arg(v.toString(), displayName()));
    return c->toLongLong();
}

void Field::setAsCurrencyUnits(qint64 units)
{
    if (type_ == FieldType::Currency) {
        const QVariant stored = QVariant(qlonglong(units));
        checkValue(stored);
        setStoredValue(stored);
        return;
    }
    setValue(QVariant(double(units) / fieldvalue::kCurrencyScale));
}

QString Field::textOf(const QVariant& stored, bool) const
{
    if (!stored.isValid())
        return {};
    switch (type_) {
        case FieldType::Float:
            return fieldvalue::floatToString(stored.toDouble());
        case FieldType::Currency:
            return fieldvalue::currencyToString(stored.toLongLong());
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::Bytes:
            return QString::fromUtf8(stored.toByteArray());
        default:
            return stored.toString();
    }
}

QString Field::formatStored(const QVariant& stored, bool display) const
{
    QString text = textOf(stored, display);
    if (onGetText)
        onGetText(const_cast<Field&>(*this), text, display);
    return text;
}

QString Field::text() const
{
    return formatStored(storedValue(), false);
}

QString Field::displayText() const
{
    return formatStored(storedValue(), true);
}

void Field::setText(const QString& text)
{
    if (onSetText)
        onSetText(*this, text);
    else
        setAsString(text);
}

}  // namespace platform
