#include "platform/dataset/FieldFactory.h"

#include "platform/dataset/AggregateField.h"
#include "platform/dataset/BlobFields.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DateTimeFields.h"
#include "platform/dataset/NumericFields.h"
#include "platform/dataset/TextFields.h"

namespace platform {

std::unique_ptr<Field> createFieldOfType(FieldType type)
{
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
            return std::make_unique<StringField>(type);
        case FieldType::Guid:
            return std::make_unique<GuidField>();
        case FieldType::Memo:
            return std::make_unique<MemoField>();
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::Bytes:
            return std::make_unique<BlobField>(type);
        case FieldType::SmallInt:
        case FieldType::Word:
        case FieldType::Integer:
        case FieldType::LargeInt:
        case FieldType::AutoInc:
            return std::make_unique<IntegerField>(type);
        case FieldType::Boolean:
            return std::make_unique<BooleanField>();
        case FieldType::Float:
            return std::make_unique<FloatField>();
        case FieldType::Currency:
            return std::make_unique<CurrencyField>();
        case FieldType::Date:
            return std::make_unique<DateField>();
        case FieldType::Time:
            return std::make_unique<TimeField>();
        case FieldType::DateTime:
            return std::make_unique<DateTimeField>();
        case FieldType::Aggregate:
            return std::make_unique<AggregateField>();
        case FieldType::DataSet:
            return std::make_unique<DataSetField>();
        case FieldType::Adt:
        case FieldType::Reference:
            return std::make_unique<Field>(type);  // the value as the driver reads it
        case FieldType::Unknown:
            break;
    }
    throw DataSetError(QStringLiteral("No field class for type %1").arg(fieldTypeName(type)));
}

}  // namespace platform
