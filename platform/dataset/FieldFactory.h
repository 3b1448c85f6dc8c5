#pragma once

#include <memory>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class Field;

// The field class that holds values of a type (StringField for String, DateField for
// Date, and so on).
std::unique_ptr<Field> createFieldOfType(FieldType type);

}  // namespace platform
