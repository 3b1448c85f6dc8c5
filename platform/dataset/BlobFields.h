#pragma once

#include "platform/dataset/Field.h"

namespace platform {

// Binary contents (Blob, Graphic, Bytes). The display text names the type, as grids show
// such columns; asString reads the bytes as UTF-8.
class BlobField : public Field {
public:
    explicit BlobField(FieldType type = FieldType::Blob);
    int blobSize() const;

protected:
    QString textOf(const QVariant& stored, bool display) const override;
};

}  // namespace platform
