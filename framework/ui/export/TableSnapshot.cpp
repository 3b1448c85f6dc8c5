/*
 * Reads table snapshots for the writers and converts stored field values for them. Dataset values
 * become typed ones first, and those become plain text when unformatted data is asked for.
 * Formatted reads bypass that conversion and return the texts held in the snapshot.
 */
#include "framework/ui/export/TableSnapshot.h"

#include <QDate>
#include <QDateTime>

#include "platform/core/DateTime.h"
#include "platform/dataset/FieldValue.h"

namespace zol {

QStringList TableSnapshot::header(bool formatted) const
{
    QStringList names;
    for (const Column& c : columns)
        names << (formatted ? c.caption : c.fieldName);
    return names;
}

QString TableSnapshot::cell(std::size_t row, int column, bool formatted) const
{
    // The row index must be in range, as it is not checked. A column the row has no entry for
    // reads as empty.
    return formatted ? rows[row].texts.value(column) : rawText(rows[row].values.value(column));
}

bool isNumeric(platform::FieldType type)
{
    return platform::isIntegerType(type) || type == platform::FieldType::Float ||
           type == platform::FieldType::Currency;
}

QVariant exportValue(platform::FieldType type, const QVariant& stored)
{
    if (!stored.isValid())
        return {};
    // Tested before the date-time types so that a plain date comes out as a QDate, without a time
    // of day.
    if (type == platform::FieldType::Date)
        return platform::toQDate(stored.toDouble());
    if (platform::isDateTimeType(type))
        return platform::toQDateTime(stored.toDouble());
    return platform::fieldvalue::toExternal(type, stored);
}

QString rawText(const QVariant& value)
{
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODate);
    // Fifteen significant digits keep binary noise out: 0.1 stays 0.1, not 0.10000000000000001.
    // From 1e15 on, the form is exponential.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QStringList TableSnapshot::spanCells(std::size_t spanRow) const
{
    // Starts with an empty cell per column, so callers can index the result by column. A span
    // whose first column lies outside the table is dropped, and a row of spans that does not exist
    // throws from at().
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << QString();
    for (const Span& span : spanRows.at(spanRow))
        if (span.firstColumn >= 0 && span.firstColumn < columnCount())
            cells[span.firstColumn] = span.caption;
    return cells;
}

TableSnapshot TableSnapshot::recordsOnly() const
{
    // The footer is simply not copied, which leaves it empty, the mark for no footer.
    TableSnapshot t;
    t.name = name;
    t.columns = columns;
    t.spanRows = spanRows;
    for (const Row& row : rows)
        if (!row.isGroup())
            t.rows.push_back(row);
    return t;
}

}  // namespace zol
