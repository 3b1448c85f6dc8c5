#include "platform/dataset/AggregateField.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FloatFormat.h"

namespace platform {

AggregateField::AggregateField() : Field(FieldType::Aggregate, FieldKind::Aggregate)
{
    setProviderFlags({});
}

AggregateField::~AggregateField() = default;

void AggregateField::setExpression(const QString& expression)
{
    expression_ = expression;
    compiled_.reset();
    dirty_ = true;
}

void AggregateField::setAggregateActive(bool on)
{
    active_ = on;
    dirty_ = true;
}

bool AggregateField::isNull() const
{
    return !storedValue().isValid();
}

const QVariant& AggregateField::storedValue() const
{
    if (!dirty_)
        return cached_;
    cached_ = QVariant();
    DataSet* ds = dataSet();
    if (!active_ || !ds || !ds->active() || expression_.trimmed().isEmpty())
        return cached_;
    if (!compiled_)
        compiled_ = Expression::compile(expression_, *ds, Expression::Mode::Aggregate);
    cached_ = ds->evaluateAggregate(*compiled_);
    dirty_ = false;
    return cached_;
}

QString AggregateField::textOf(const QVariant& stored, bool display) const
{
    if (!stored.isValid())
        return {};
    if (stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::LongLong) {
        if (display && !displayFormat().isEmpty())
            return formatFloat(displayFormat(), stored.toDouble());
        if (stored.typeId() == QMetaType::Double)
            return fieldvalue::floatToString(stored.toDouble());
    }
    return stored.toString();
}

}  // namespace platform
