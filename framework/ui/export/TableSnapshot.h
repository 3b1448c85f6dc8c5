#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace zol {

// What an export writes of a table, taken once from a grid: its columns in the order shown
// and its records, each cell both as the user sees it and as a typed value. Writers read
// only this, so every grid exports through the same writers.
struct TableSnapshot {
    struct Column {
        QString fieldName;  // the field shown, or the column's own name when it shows none
        QString caption;
        platform::FieldType type = platform::FieldType::String;
    };
    struct Row {
        QStringList texts;    // as shown
        QVariantList values;  // numbers, QDate / QDateTime or texts; invalid for a null
        // A group row of a grouped grid: its caption in texts[0], the group's level (0 for
        // the first grouped column); -1 for a record.
        int groupLevel = -1;
        bool isGroup() const { return groupLevel >= 0; }
    };

    // A caption over several columns (a band of a banded view).
    struct Span {
        QString caption;
        int firstColumn = 0;
        int columnCount = 1;
    };

    QString name;
    std::vector<Column> columns;
    std::vector<Row> rows;
    // Rows of captions above the column captions, top row first; formatted exports write them.
    std::vector<std::vector<Span>> spanRows;
    // The footer as the grid shows it, a text per column (empty: no footer). Formatted
    // exports write it after the rows, as they write the group rows among them; unformatted
    // ones write the records alone.
    QStringList footer;

    int columnCount() const { return int(columns.size()); }
    // The header: the captions when formatted, the field names otherwise.
    QStringList header(bool formatted) const;
    // A cell: the text shown when formatted, the raw value otherwise.
    QString cell(std::size_t row, int column, bool formatted) const;
    // A row of spanning captions as cells: each caption in its first column, the columns it
    // spans after that empty.
    QStringList spanCells(std::size_t spanRow) const;
    // The same table with its records alone: no group rows, no footer.
    TableSnapshot recordsOnly() const;
};

// Numbers go to the right in tables and stay numbers in spreadsheets.
bool isNumeric(platform::FieldType type);
// The typed value of a dataset's stored one: dates as Qt dates, amounts as numbers.
QVariant exportValue(platform::FieldType type, const QVariant& stored);
// A value as unformatted data: dates in ISO form, numbers with all their digits.
QString rawText(const QVariant& value);

}  // namespace zol
