#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <functional>

#include "platform/dataset/ResolveTypes.h"
#include "platform/dataset/SqlDriver.h"

namespace platform {

// Writes the changed rows of a delta to the database: INSERT of the values given (and what
// the database set in the new row read back: RETURNING on Firebird, a read by key
// elsewhere), UPDATE of the changed columns only, DELETE; UPDATE and DELETE find the row by
// the original values of its WHERE columns (key columns, or as the update mode says). Everything
// runs in one transaction (or inside the caller's, behind a savepoint): what the database refuses
// is reported row by row; a lost connection undoes everything and throws.
class SqlResolver {
public:
    SqlResolver(const QString& connectionName, UpdateMode mode);
    ~SqlResolver();

    // maxErrors < 0: no limit, the rows that went in are kept. Otherwise more errors than
    // that undo the whole apply (outcome.rolledBack).
    ApplyOutcome apply(const ResolveLevel& level, RowStore& store, int maxErrors, quint64 attempt);

    // Reads a row again by the original values of its key; false when it is gone.
    bool refresh(const ResolveLevel& level, Row& row);

    std::function<void(UpdateKind kind, const QString& table)> beforeUpdateRecord;

private:
    struct Failed;
    struct ConnectionLost;
    struct TooManyErrors {};

    void applyLevel(const ResolveLevel& level, RowStore& store, Row* masterRow, int nestedIndex,
                    const QString& nestedFieldName);
    void deleteNested(const ResolveLevel& level, RowStore& store);
    bool applyRow(const ResolveLevel& level, RowStore& store, Row& row, Row* masterRow,
                  int nestedIndex, const QString& nestedFieldName);
    QSqlQuery& run(const QString& sql, const QVariantList& values, bool mustTouchRow);
    bool insertReturns() const;
    void readByKey(const ResolveLevel& level, const Row& row, QSqlQuery& insert,
                   const std::vector<const ResolveColumn*>& readable, ReadBack& read);
    void statement(const QString& sql);
    void whereClause(const ResolveLevel& level, const Row& row, QString& sql,
                     QVariantList& values) const;
    std::vector<const ResolveColumn*> whereColumns(const ResolveLevel& level, const Row& row) const;
    void fail(ApplyFailure failure);

    QString connectionName_;
    UpdateMode mode_;
    sqldriver::Engine engine_ = sqldriver::Engine::Other;
    QHash<QString, QSqlQuery> prepared_;
    ApplyOutcome outcome_;
    int maxErrors_ = -1;
    quint64 attempt_ = 0;
    int savepoints_ = 0;
};

}  // namespace platform
