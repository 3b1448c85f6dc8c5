#pragma once

#include "platform/dataset/Field.h"

namespace platform {

// Text of at most size() characters (0: unlimited). A longer text is refused, not cut.
class StringField : public Field {
public:
    explicit StringField(FieldType type = FieldType::String);
    bool fixedChar() const { return dataType() == FieldType::FixedChar; }

protected:
    void checkValue(const QVariant& stored) const override;
    int defaultDisplayWidth() const override;
};

// A GUID as text in braces, 38 characters.
class GuidField : public StringField {
public:
    GuidField();
};

// Long text kept as a whole; its display text is the text itself.
class MemoField : public Field {
public:
    MemoField();

protected:
    int defaultDisplayWidth() const override { return 10; }
};

}  // namespace platform
