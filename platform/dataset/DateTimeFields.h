#pragma once

#include "platform/dataset/Field.h"

namespace platform {

// Dates and times are TDateTime values; texts follow the regional formats unless a
// display format is set (same pattern language as formatDateTime).
class DateTimeField : public Field {
public:
    explicit DateTimeField(FieldType type = FieldType::DateTime);

protected:
    QString textOf(const QVariant& stored, bool display) const override;
    int defaultDisplayWidth() const override { return 18; }
};

class DateField : public DateTimeField {
public:
    DateField();

protected:
    int defaultDisplayWidth() const override { return 10; }
};

class TimeField : public DateTimeField {
public:
    TimeField();

protected:
    int defaultDisplayWidth() const override { return 8; }
};

}  // namespace platform
