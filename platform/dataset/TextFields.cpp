#include "platform/dataset/TextFields.h"

namespace platform {

StringField::StringField(FieldType type) : Field(type)
{
    setSize(20);
}

void StringField::checkValue(const QVariant& stored) const
{
    if (size() > 0 && stored.isValid() && stored.toString().size() > size())
        fail(QStringLiteral("Value of %1 characters is too long for field '%2' of size %3")
                 .arg(stored.toString().size())
                 .arg(fieldName())
                 .arg(size()));
}

int StringField::defaultDisplayWidth() const
{
    return size() > 0 ? size() : 20;
}

GuidField::GuidField() : StringField(FieldType::Guid)
{
    setSize(38);
}

MemoField::MemoField() : Field(FieldType::Memo) {}

}  // namespace platform
