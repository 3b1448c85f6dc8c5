#include "platform/dataset/DateTimeFields.h"

#include "platform/core/DateTimeFormat.h"

namespace platform {

DateTimeField::DateTimeField(FieldType type) : Field(type) {}

QString DateTimeField::textOf(const QVariant& stored, bool display) const
{
    if (!stored.isValid())
        return {};
    const TDateTime value = stored.toDouble();
    const QString& format = display ? displayFormat() : QString();
    if (!format.isEmpty())
        return formatDateTime(format, value);
    switch (dataType()) {
        case FieldType::Date:
            return formatDateTime(formatSettings().shortDateFormat, value);
        case FieldType::Time:
            return formatDateTime(formatSettings().longTimeFormat, value);
        default:
            return formatDateTime(QStringLiteral("c"), value);
    }
}

DateField::DateField() : DateTimeField(FieldType::Date) {}

TimeField::TimeField() : DateTimeField(FieldType::Time) {}

}  // namespace platform
