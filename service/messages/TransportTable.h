#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/core/DateTime.h"

namespace vardeck {

enum class TransportFieldType { String, Integer, Float, Boolean, DateTime };

QString transportFieldTypeName(TransportFieldType type);  // "string", "integer" ...
std::optional<TransportFieldType> transportFieldTypeFromName(const QString& name);

struct TransportColumn {
    QString name;
    TransportFieldType type = TransportFieldType::String;
    int size = 0;  // characters of a string column; 0 for the other types

    bool operator==(const TransportColumn&) const = default;
};

// The table that route and online-user lists travel in: named, typed, sized columns and
// rows of values. Values are held as QVariant: QString, qint64, double, bool, or a
// platform::TDateTime (double) for date-time columns; an invalid QVariant is null. A
// declared string size is a description for the readers, not a limit: values are kept
// whole, because a cut route text could no longer be read back.
class TransportTable {
public:
    using Row = QList<QVariant>;

    TransportTable() = default;
    explicit TransportTable(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    const QList<TransportColumn>& columns() const { return columns_; }
    void addColumn(const QString& name, TransportFieldType type, int size = 0);
    int columnIndex(const QString& name) const;  // -1 when absent; case ignored

    const QList<Row>& rows() const { return rows_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The row must have one value per column; throws std::invalid_argument otherwise.
    void appendRow(Row row);
    void removeLastRow() { rows_.removeLast(); }
    void clearRows() { rows_.clear(); }
    QVariant value(int row, const QString& column) const;

    bool operator==(const TransportTable&) const = default;

private:
    QString name_;
    QList<TransportColumn> columns_;
    QList<Row> rows_;
};

}  // namespace vardeck
