#include "service/messages/TransportTable.h"

#include <array>
#include <stdexcept>

namespace vardeck {
namespace {
constexpr std::array<const char*, 5> kTypeNames{"string", "integer", "float", "boolean",
                                                "datetime"};
}

QString transportFieldTypeName(TransportFieldType type)
{
    return QString::fromLatin1(kTypeNames.at(static_cast<std::size_t>(type)));
}

std::optional<TransportFieldType> transportFieldTypeFromName(const QString& name)
{
    for (std::size_t i = 0; i < kTypeNames.size(); ++i) {
        if (name == QLatin1String(kTypeNames[i]))
            return static_cast<TransportFieldType>(i);
    }
    return std::nullopt;
}

void TransportTable::addColumn(const QString& name, TransportFieldType type, int size)
{
    columns_.append({name, type, size});
    for (Row& row : rows_)
        row.append(QVariant());
}

int TransportTable::columnIndex(const QString& name) const
{
    for (qsizetype i = 0; i < columns_.size(); ++i) {
        if (columns_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void TransportTable::appendRow(Row row)
{
    if (row.size() != columns_.size())
        throw std::invalid_argument("row does not match the columns of the table");
    rows_.append(std::move(row));
}

QVariant TransportTable::value(int row, const QString& column) const
{
    const int index = columnIndex(column);
    if (row < 0 || row >= rows_.size() || index < 0)
        return {};
    return rows_[row][index];
}

}  // namespace vardeck
