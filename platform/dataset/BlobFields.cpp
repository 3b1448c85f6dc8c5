#include "platform/dataset/BlobFields.h"

namespace platform {

BlobField::BlobField(FieldType type) : Field(type) {}

int BlobField::blobSize() const
{
    return isNull() ? 0 : int(storedValue().toByteArray().size());
}

QString BlobField::textOf(const QVariant& stored, bool display) const
{
    if (display)
        return QStringLiteral("(%1)").arg(
            dataType() == FieldType::Graphic ? QStringLiteral("GRAPHIC") : QStringLiteral("BLOB"));
    return stored.isValid() ? QString::fromUtf8(stored.toByteArray()) : QString();
}

}  // namespace platform
