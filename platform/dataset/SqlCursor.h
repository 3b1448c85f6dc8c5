#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Params.h"

namespace platform {

class RowStore;

// One SELECT on a connection, read forward: its column descriptions and its rows, in
// packets or all at once, straight into a row store.
class SqlCursor {
public:
    SqlCursor(const QString& connectionName, const QString& sql);
    ~SqlCursor();
    SqlCursor(const SqlCursor&) = delete;
    SqlCursor& operator=(const SqlCursor&) = delete;

    // Runs the statement with the parameters of the same names; throws DataSetError with
    // the database's message and the statement.
    void open(const Params& params);
    void close();
    bool isOpen() const { return open_; }
    bool atEnd() const { return atEnd_; }

    // Columns as the driver describes them; key columns flagged when the statement reads
    // one table whose primary key the driver reports.
    FieldDefs columnDefs() const;
    QStringList columnNames() const;
    // The table the rows come from: the first table after FROM (empty for a join of
    // several tables or when it cannot be read).
    QString tableName() const { return tableName_; }

    // Reads up to maxRows rows (all when negative). Column c goes to slot slotOfColumn[c]
    // (skipped when -1) converted to slotTypes[slot]. Returns the number read.
    int fetch(RowStore& store, const std::vector<int>& slotOfColumn,
              const std::vector<FieldType>& slotTypes, int maxRows);

    const QString& connectionName() const { return connectionName_; }
    const QString& sql() const { return sql_; }

private:
    QString connectionName_;
    QString sql_;
    QSqlQuery query_;
    QString tableName_;
    bool open_ = false;
    bool atEnd_ = true;
};

// The table a SELECT reads, when it reads exactly one.
QString tableOfSelect(const QString& sql);

// Column type of a driver's description of a column.
FieldType fieldTypeOfColumn(const QMetaType& type, int length, int precision);

}  // namespace platform
