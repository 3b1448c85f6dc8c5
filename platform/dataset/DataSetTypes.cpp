#include "platform/dataset/DataSetTypes.h"

namespace platform {

QString fieldTypeName(FieldType type)
{
    switch (type) {
        case FieldType::Unknown:
            return QStringLiteral("Unknown");
        case FieldType::String:
            return QStringLiteral("String");
        case FieldType::FixedChar:
            return QStringLiteral("FixedChar");
        case FieldType::Guid:
            return QStringLiteral("Guid");
        case FieldType::Memo:
            return QStringLiteral("Memo");
        case FieldType::Blob:
            return QStringLiteral("Blob");
        case FieldType::Graphic:
            return QStringLiteral("Graphic");
        case FieldType::Bytes:
            return QStringLiteral("Bytes");
        case FieldType::SmallInt:
            return QStringLiteral("SmallInt");
        case FieldType::Word:
            return QStringLiteral("Word");
        case FieldType::Integer:
            return QStringLiteral("Integer");
        case FieldType::LargeInt:
            return QStringLiteral("LargeInt");
        case FieldType::AutoInc:
            return QStringLiteral("AutoInc");
        case FieldType::Boolean:
            return QStringLiteral("Boolean");
        case FieldType::Float:
            return QStringLiteral("Float");
        case FieldType::Currency:
            return QStringLiteral("Currency");
        case FieldType::Date:
            return QStringLiteral("Date");
        case FieldType::Time:
            return QStringLiteral("Time");
        case FieldType::DateTime:
            return QStringLiteral("DateTime");
        case FieldType::Aggregate:
            return QStringLiteral("Aggregate");
        case FieldType::DataSet:
            return QStringLiteral("DataSet");
        case FieldType::Adt:
            return QStringLiteral("ADT");
        case FieldType::Reference:
            return QStringLiteral("Reference");
    }
    return QStringLiteral("Unknown");
}

bool isTextType(FieldType type)
{
    return type == FieldType::String || type == FieldType::FixedChar || type == FieldType::Guid ||
           type == FieldType::Memo;
}

bool isBinaryType(FieldType type)
{
    return type == FieldType::Blob || type == FieldType::Graphic || type == FieldType::Bytes;
}

bool isIntegerType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Word || type == FieldType::Integer ||
           type == FieldType::LargeInt || type == FieldType::AutoInc;
}

bool isDateTimeType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::Time || type == FieldType::DateTime;
}

bool isBlobType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::Blob || type == FieldType::Graphic;
}

bool isDriverValueType(FieldType type)
{
    return type == FieldType::Adt || type == FieldType::Reference;
}

FieldType fieldTypeOf(QMetaType type)
{
    switch (type.id()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return FieldType::Integer;
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            return FieldType::LargeInt;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldType::Float;
        case QMetaType::Bool:
            return FieldType::Boolean;
        case QMetaType::QDate:
            return FieldType::Date;
        case QMetaType::QTime:
            return FieldType::Time;
        case QMetaType::QDateTime:
            return FieldType::DateTime;
        case QMetaType::QByteArray:
            return FieldType::Blob;
        default:
            return FieldType::String;
    }
}

}  // namespace platform
