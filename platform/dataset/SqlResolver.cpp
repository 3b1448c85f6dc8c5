/*
 * Turns the changed rows of a store and of the stores nested in them into INSERT, UPDATE and
 * DELETE statements, and reads a single row again on request. apply() opens the connection, begins
 * or joins a transaction and hands the top level to applyLevel(), which calls applyRow() for each
 * row; applyRow() goes back to applyLevel() for nested rows. A refused statement is thrown as
 * Failed and becomes an entry in the outcome, while a lost connection or too many errors unwinds
 * to apply(), which undoes the work. engine_ must be set before SQL is built, because marks and
 * bound values depend on it.
 */
#include "platform/dataset/SqlResolver.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/SqlTransactions.h"

namespace platform {

// Raised for a statement the database refused and for refusals decided here, such as an UPDATE
// that found no row. applyRow() catches it and reports the row. Only a failure to set apply()'s
// own savepoint gets as far as apply().
struct SqlResolver::Failed {
    QString message;
    // The driver's native error code; empty when the refusal was decided here and not by the
    // database.
    QString code;
    QString sql;
};

// Kept apart from Failed so that the handlers in applyRow() and readByKey() let it pass up to
// apply(): with the connection gone there is no point in trying the next row.
struct SqlResolver::ConnectionLost {
    QString message;
};

namespace {

// Nested data sets and aggregates have no column of their own to write, and a negative slot has no
// place in the row's values.
bool writable(const ResolveColumn& c)
{
    return c.type != FieldType::DataSet && c.type != FieldType::Aggregate && c.slot >= 0;
}

// Blobs and raw bytes stay out of WHERE conditions, and for the same reason out of the columns
// read back after an INSERT, which are chosen with this test too.
bool comparable(const ResolveColumn& c)
{
    return writable(c) && !isBlobType(c.type) && c.type != FieldType::Bytes;
}

const QVariant& cell(const std::vector<QVariant>& values, const ResolveColumn& c)
{
    // Static because the function returns a reference. A slot past the end of the values reads as
    // this invalid QVariant, which the callers treat as NULL.
    static const QVariant null;
    return size_t(c.slot) < values.size() ? values[size_t(c.slot)] : null;
}

// Decides whether applyRow() needs a savepoint for the row, and whether applyLevel() must visit a
// row that has no change of its own.
bool hasNestedWork(const ResolveLevel& level, const Row& row)
{
    for (const ResolveLevel::Child& child : level.children) {
        const size_t k = size_t(child.nestedIndex);
        if (k >= row.nested.size() || !row.nested[k])
            continue;
        const RowStore& store = *row.nested[k];
        // A deleted row takes its live nested rows with it, so they count as work even when none
        // was changed; for other rows only nested changes count.
        if (row.status == UpdateStatus::Deleted ? store.liveCount() + store.ownChangeCount() > 0
                                                : store.changeCount() > 0)
            return true;
    }
    return false;
}

}  // namespace

SqlResolver::SqlResolver(const QString& connectionName, UpdateMode mode)
    : connectionName_(connectionName), mode_(mode)
{
}

SqlResolver::~SqlResolver() = default;

// Failures of single rows come back in the outcome. A lost connection, a failed commit or an
// unexpected exception is thrown instead, so a caller has to handle both.
ApplyOutcome SqlResolver::apply(const ResolveLevel& level, RowStore& store, int maxErrors,
                                quint64 attempt)
{
    outcome_ = ApplyOutcome();
    maxErrors_ = maxErrors;
    attempt_ = attempt;
    // Statements prepared by an earlier apply may belong to a connection that has been closed
    // since.
    prepared_.clear();
    QSqlDatabase db = sqldriver::openDatabase(connectionName_);
    engine_ = sqldriver::engineOf(db);

    // True when this call started the transaction and so must end it; false when the caller had
    // one open, which then must be left open.
    const bool own = sqltransaction::begin(connectionName_);
    bool marked = false;
    // Neither branch runs when setting the savepoint itself failed inside the caller's
    // transaction: nothing had been written yet. The prepared statements go first, so that none is
    // still in use when the work is rolled back.
    auto undo = [&] {
        prepared_.clear();
        if (own) {
            sqltransaction::rollback(connectionName_);
        } else if (marked) {
            QSqlQuery q(QSqlDatabase::database(connectionName_, false));
            q.exec(sqldriver::rollbackToSavepointSql(engine_, QStringLiteral("VARDECK_APPLY")));
        }
    };
    try {
        if (!own) {
            // Inside the caller's transaction: a mark to undo this apply alone.
            statement(sqldriver::savepointSql(engine_, QStringLiteral("VARDECK_APPLY")));
            marked = true;
        }
        applyLevel(level, store, nullptr, -1, QString());
    } catch (const TooManyErrors&) {
        // The failures stay in the outcome for the caller to show; the applied list is emptied
        // because those writes no longer exist.
        undo();
        outcome_.applied.clear();
        outcome_.rolledBack = true;
        return outcome_;
    } catch (const ConnectionLost& lost) {
        undo();
        throw DataSetError(QStringLiteral("Applying the changes of %1 failed and none was kept: %2")
                               .arg(level.table, lost.message));
    } catch (const Failed& failed) {
        undo();
        throw DataSetError(
            QStringLiteral("Applying the changes of %1 failed and none was kept: %2\n%3")
                .arg(level.table, failed.message, failed.sql));
    } catch (...) {
        // An exception from beforeUpdateRecord, for example, comes through here: the work is
        // undone and the exception goes on unchanged.
        undo();
        throw;
    }
    prepared_.clear();
    if (own) {
        try {
            sqltransaction::commit(connectionName_);
        } catch (const DataSetError& e) {
            throw DataSetError(
                QStringLiteral("Applying the changes of %1 failed and none was kept: %2")
                    .arg(level.table, e.message()));
        }
    } else {
        const QString release =
            sqldriver::releaseSavepointSql(engine_, QStringLiteral("VARDECK_APPLY"));
        if (!release.isEmpty()) {
            QSqlQuery q(QSqlDatabase::database(connectionName_, false));
            q.exec(release);
        }
    }
    return outcome_;
}

// masterRow, nestedIndex and nestedFieldName say where a nested row hangs and serve only the
// failure reports; the top level passes null, -1 and an empty name.
void SqlResolver::applyLevel(const ResolveLevel& level, RowStore& store, Row* masterRow,
                             int nestedIndex, const QString& nestedFieldName)
{
    std::vector<Row*> rows = store.changedRows();
    // An untouched master may have changed details. It is added here so that the walk reaches
    // them, though no statement is run for the master itself.
    for (const auto& row : store.rows())
        if (!row->removed && !row->inLog() && hasNestedWork(level, *row))
            rows.push_back(row);
    for (Row* row : rows)
        applyRow(level, store, *row, masterRow, nestedIndex, nestedFieldName);
}

// A deletion goes from the details up to the master, an insertion or a change from the master down
// to the details, so that a detail does not refer to a master that is missing. The result is false
// when this row's own statements were refused; its nested rows are then not attempted.
bool SqlResolver::applyRow(const ResolveLevel& level, RowStore& store, Row& row, Row* masterRow,
                           int nestedIndex, const QString& nestedFieldName)
{
    // Set before any statement, so a row that fails carries the number of this attempt as well.
    row.applyAttempt = attempt_;
    const UpdateStatus status = row.status;
    // An unmodified row, here only for its nested rows, counts as Modify if its savepoint fails.
    const UpdateKind kind = status == UpdateStatus::Inserted  ? UpdateKind::Insert
                            : status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                              : UpdateKind::Modify;
    // A row with nested rows is written with them or not at all.
    const bool group = hasNestedWork(level, row);
    ReadBack read;
    // savepoints_ is the nesting depth, which keeps open marks distinct: a top row with nested
    // work takes VARDECK_ROW0, a row below it that has nested work too takes VARDECK_ROW1, and the
    // next top row takes VARDECK_ROW0 again.
    const QString mark = QStringLiteral("VARDECK_ROW%1").arg(savepoints_);
    if (group) {
        try {
            statement(sqldriver::savepointSql(engine_, mark));
        } catch (const Failed& f) {
            fail({&store, &row, kind, f.message, f.code, level.table, f.sql, masterRow, nestedIndex,
                  nestedFieldName});
            return false;
        }
        // Counted only once the savepoint exists, so the early return above has nothing to take
        // back.
        ++savepoints_;
    }
    try {
        if (status != UpdateStatus::Unmodified && beforeUpdateRecord)
            beforeUpdateRecord(kind, level.table);
        switch (status) {
            case UpdateStatus::Deleted: {
                // The details go first, since a foreign key could refuse the master's DELETE while
                // they exist. If the master is then refused, the savepoint brings them back.
                for (const ResolveLevel::Child& child : level.children) {
                    const size_t k = size_t(child.nestedIndex);
                    if (k < row.nested.size() && row.nested[k])
                        deleteNested(child.level.front(), *row.nested[k]);
                }
                QString sql = QStringLiteral("DELETE FROM %1").arg(level.table);
                QVariantList values;
                whereClause(level, row, sql, values);
                run(sql, values, true);
                break;
            }
            case UpdateStatus::Inserted: {
                QStringList names;
                QStringList marks;
                QVariantList values;
                for (const ResolveColumn& c : level.columns) {
                    // A null is left out of the INSERT, not written as NULL, which lets the
                    // database fill in its default or a generated key.
                    const QVariant& v = cell(row.values, c);
                    if (!writable(c) || !c.flags.testFlag(ProviderFlag::InUpdate) || !v.isValid())
                        continue;
                    names << c.name;
                    marks << sqldriver::mark(engine_, c.type);
                    values << sqldriver::boundValue(engine_, c.type, v);
                }
                if (names.isEmpty())
                    throw Failed{
                        QStringLiteral("The new row of %1 has no value to write").arg(level.table),
                        {},
                        {}};
                QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(level.table, names.join(QStringLiteral(", ")),
                                       marks.join(QStringLiteral(", ")));
                // Filled in step with readNames: result column i belongs to readable[i], here and
                // in readByKey().
                std::vector<const ResolveColumn*> readable;
                QStringList readNames;
                for (const ResolveColumn& c : level.columns)
                    if (comparable(c)) {
                        readable.push_back(&c);
                        readNames << c.name;
                    }
                const bool returning = !readable.empty() && insertReturns();
                if (returning)
                    sql += QStringLiteral(" RETURNING ") + readNames.join(QStringLiteral(", "));
                // This refers to an entry of prepared_. Another run() with new SQL may move the
                // entries, so whatever is needed from the INSERT has to be taken before that.
                QSqlQuery& insert = run(sql, values, false);
                read.row = &row;
                if (returning) {
                    if (insert.next())
                        for (size_t i = 0; i < readable.size(); ++i)
                            read.values.emplace_back(
                                readable[i]->slot,
                                fieldvalue::fromDriver(readable[i]->type, insert.value(int(i))));
                    // Frees the result but keeps the statement prepared for the next row with the
                    // same columns.
                    insert.finish();
                } else if (!readable.empty()) {
                    readByKey(level, row, insert, readable, read);
                }
                break;
            }
            case UpdateStatus::Modified: {
                QStringList sets;
                QVariantList values;
                const auto& original = row.originalValues();
                for (const ResolveColumn& c : level.columns) {
                    if (!writable(c) || !c.flags.testFlag(ProviderFlag::InUpdate))
                        continue;
                    const QVariant& now = cell(row.values, c);
                    // Only real differences are written, so a column changed and then set back to
                    // its original value is not sent.
                    if (fieldvalue::equal(c.type, now, cell(original, c)))
                        continue;
                    sets << QStringLiteral("%1 = %2").arg(c.name, sqldriver::mark(engine_, c.type));
                    values << sqldriver::boundValue(engine_, c.type, now);
                }
                // When no column differs no UPDATE runs, yet the row still counts as applied
                // below.
                if (!sets.isEmpty()) {
                    QString sql = QStringLiteral("UPDATE %1 SET %2")
                                      .arg(level.table, sets.join(QStringLiteral(", ")));
                    // The WHERE values are appended after the SET values because binding goes by
                    // position: "SET A = ? WHERE K = ?" needs the new A first, then the original
                    // K.
                    whereClause(level, row, sql, values);
                    run(sql, values, true);
                }
                break;
            }
            case UpdateStatus::Unmodified:
                break;
        }
    } catch (const Failed& f) {
        // Takes back what ran since the mark, such as details deleted before the master's own
        // DELETE was refused.
        if (group) {
            --savepoints_;
            try {
                statement(sqldriver::rollbackToSavepointSql(engine_, mark));
            } catch (const Failed&) {
                // The failed statement already undid itself; nothing else ran.
            }
        }
        fail({&store, &row, kind, f.message, f.code, level.table, f.sql, masterRow, nestedIndex,
              nestedFieldName});
        return false;
    }
    if (status != UpdateStatus::Deleted) {
        for (const ResolveLevel::Child& child : level.children) {
            const size_t k = size_t(child.nestedIndex);
            if (k < row.nested.size() && row.nested[k])
                applyLevel(child.level.front(), *row.nested[k], &row, child.nestedIndex,
                           child.fieldName);
        }
    }
    if (group) {
        --savepoints_;
        const QString release = sqldriver::releaseSavepointSql(engine_, mark);
        if (!release.isEmpty()) {
            try {
                statement(release);
            } catch (const Failed&) {
                // A mark that cannot be released only lives until the transaction ends.
            }
        }
    }
    // Nested rows were added during the calls above, so they stand before their master in the
    // list.
    if (status != UpdateStatus::Unmodified)
        outcome_.applied.emplace_back(&store, &row);
    if (!read.values.empty())
        outcome_.readBack.push_back(std::move(read));
    return true;
}

// Works from the deepest level up, for a master that is being deleted. A refusal here is thrown to
// applyRow() and reported against that master, not against the nested row.
void SqlResolver::deleteNested(const ResolveLevel& level, RowStore& store)
{
    for (const auto& row : store.rows()) {
        // An inserted row was never written to the database, so there is nothing to delete.
        if (row->removed || row->status == UpdateStatus::Inserted)
            continue;
        for (const ResolveLevel::Child& child : level.children) {
            const size_t k = size_t(child.nestedIndex);
            if (k < row->nested.size() && row->nested[k])
                deleteNested(child.level.front(), *row->nested[k]);
        }
        QString sql = QStringLiteral("DELETE FROM %1").arg(level.table);
        QVariantList values;
        whereClause(level, *row, sql, values);
        // A row already marked deleted may be gone from the table, so finding none is accepted; a
        // row still live in the store must be found.
        run(sql, values, row->status != UpdateStatus::Deleted);
    }
}

// Picks the columns whose original values identify the row. With key ID and a changed NAME,
// WhereKeyOnly gives ID, WhereChanged gives ID and NAME, and WhereAll gives every comparable
// column flagged InWhere. Without a key column the first two fall back to the WhereAll list.
std::vector<const ResolveColumn*> SqlResolver::whereColumns(const ResolveLevel& level,
                                                            const Row& row) const
{
    std::vector<const ResolveColumn*> keys;
    std::vector<const ResolveColumn*> all;
    std::vector<const ResolveColumn*> changed;
    const auto& original = row.originalValues();
    for (const ResolveColumn& c : level.columns) {
        if (!comparable(c))
            continue;
        if (c.flags.testFlag(ProviderFlag::InKey))
            keys.push_back(&c);
        if (c.flags.testFlag(ProviderFlag::InWhere)) {
            all.push_back(&c);
            if (!fieldvalue::equal(c.type, cell(row.values, c), cell(original, c)))
                changed.push_back(&c);
        }
    }
    switch (mode_) {
        case UpdateMode::WhereKeyOnly:
            return keys.empty() ? all : keys;
        case UpdateMode::WhereChanged:
            if (keys.empty())
                return all;
            // A changed key column is in the list already and must not be added twice.
            for (const ResolveColumn* c : changed)
                if (std::find(keys.begin(), keys.end(), c) == keys.end())
                    keys.push_back(c);
            return keys;
        case UpdateMode::WhereAll:
            return all;
    }
    return all;
}

void SqlResolver::whereClause(const ResolveLevel& level, const Row& row, QString& sql,
                              QVariantList& values) const
{
    const auto columns = whereColumns(level, row);
    // Without a condition the statement would reach every row of the table, so it is refused
    // before it is run.
    if (columns.empty())
        throw Failed{
            QStringLiteral("No column identifies the rows of %1").arg(level.table), {}, sql};
    const auto& original = row.originalValues();
    QStringList conditions;
    for (const ResolveColumn* c : columns) {
        const QVariant& v = cell(original, *c);
        // In SQL "= NULL" is never true, so a null needs IS NULL and binds no value. The text
        // therefore differs between rows with and without nulls, and each form is prepared
        // separately.
        if (!v.isValid()) {
            conditions << QStringLiteral("%1 IS NULL").arg(c->name);
        } else {
            conditions << QStringLiteral("%1 = %2").arg(c->name, sqldriver::mark(engine_, c->type));
            values << sqldriver::boundValue(engine_, c->type, v);
        }
    }
    sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// Firebird gives the new row's values back from the INSERT itself. MariaDB understands
// INSERT ... RETURNING too, but through Qt's driver such a statement neither reports a
// refused row nor hands its values back: there the row is read again by its key.
bool SqlResolver::insertReturns() const
{
    return engine_ == sqldriver::Engine::Firebird;
}

// Reads the new row again by its key; a single key column the INSERT left empty is the one
// the database generated. A row that cannot be found so is left as it was written.
void SqlResolver::readByKey(const ResolveLevel& level, const Row& row, QSqlQuery& insert,
                            const std::vector<const ResolveColumn*>& readable, ReadBack& read)
{
    std::vector<const ResolveColumn*> keys;
    for (const ResolveColumn& c : level.columns)
        if (comparable(c) && c.flags.testFlag(ProviderFlag::InKey))
            keys.push_back(&c);
    if (keys.empty())
        return;
    QStringList conditions;
    QVariantList values;
    for (const ResolveColumn* key : keys) {
        QVariant v = cell(row.values, *key);
        if (!v.isValid()) {
            // The driver reports a single generated value, so with several key columns it could
            // not be told which one it belongs to. It is asked for here, before the SELECT goes
            // through run().
            const QVariant generated = keys.size() == 1 ? insert.lastInsertId() : QVariant();
            // Leaving now keeps the read-back empty, and applyRow() then adds none to the outcome.
            if (!generated.isValid() || generated.isNull())
                return;
            v = fieldvalue::fromDriver(key->type, generated);
        }
        conditions << QStringLiteral("%1 = %2").arg(key->name, sqldriver::mark(engine_, key->type));
        values << sqldriver::boundValue(engine_, key->type, v);
    }
    QStringList names;
    for (const ResolveColumn* c : readable)
        names << c->name;
    try {
        QSqlQuery& select = run(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                    .arg(names.join(QStringLiteral(", ")), level.table,
                                         conditions.join(QStringLiteral(" AND "))),
                                values, false);
        if (select.next())
            for (size_t i = 0; i < readable.size(); ++i)
                read.values.emplace_back(
                    readable[i]->slot,
                    fieldvalue::fromDriver(readable[i]->type, select.value(int(i))));
        select.finish();
    } catch (const Failed&) {
        // The row is written; only its read-back failed.
    }
}

// Keeps one prepared statement per SQL text, so rows that write the same columns share it. The
// values must match the marks in number and order. The returned query stays owned by prepared_.
QSqlQuery& SqlResolver::run(const QString& sql, const QVariantList& values, bool mustTouchRow)
{
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        // The false keeps Qt from opening a closed connection again here: a fresh one would not
        // have the transaction this work belongs to.
        QSqlQuery query(QSqlDatabase::database(connectionName_, false));
        // A row read back (RETURNING, or by its key) keeps its amounts exact.
        sqldriver::readDecimalsExactly(query, engine_);
        if (!query.prepare(sql)) {
            const QSqlError error = query.lastError();
            if (sqldriver::isConnectionLost(engine_, error))
                throw ConnectionLost{sqldriver::messageOf(error)};
            throw Failed{sqldriver::messageOf(error), error.nativeErrorCode(), sql};
        }
        it = prepared_.insert(sql, query);
    }
    QSqlQuery& query = it.value();
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec()) {
        const QSqlError error = query.lastError();
        if (sqldriver::isConnectionLost(engine_, error))
            throw ConnectionLost{sqldriver::messageOf(error)};
        throw Failed{sqldriver::messageOf(error), error.nativeErrorCode(), sql};
    }
    // Zero means that the original values no longer match any row. Qt gives -1 when the driver
    // cannot tell the number, and that passes.
    if (mustTouchRow && query.numRowsAffected() == 0)
        throw Failed{QStringLiteral("Record not found or changed by another user"), {}, sql};
    return query;
}

// Runs savepoint commands directly, outside prepared_, with the same split between a refusal and a
// lost connection as run().
void SqlResolver::statement(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(connectionName_, false));
    if (!query.exec(sql)) {
        const QSqlError error = query.lastError();
        if (sqldriver::isConnectionLost(engine_, error))
            throw ConnectionLost{sqldriver::messageOf(error)};
        throw Failed{sqldriver::messageOf(error), error.nativeErrorCode(), sql};
    }
}

void SqlResolver::fail(ApplyFailure failure)
{
    // Recorded before the limit is checked, so the error that ends the apply is reported too. With
    // maxErrors_ 0 the first failure throws, with 2 the third does, and with -1 none does.
    outcome_.failures.push_back(std::move(failure));
    if (maxErrors_ >= 0 && int(outcome_.failures.size()) > maxErrors_)
        throw TooManyErrors();
}

// Overwrites the row's current values with those in the database. It starts no transaction and
// keeps no prepared statement.
bool SqlResolver::refresh(const ResolveLevel& level, Row& row)
{
    // The row is found by its key alone: its other columns may be what changed.
    mode_ = UpdateMode::WhereKeyOnly;
    QSqlDatabase db = sqldriver::openDatabase(connectionName_);
    engine_ = sqldriver::engineOf(db);
    QStringList names;
    std::vector<const ResolveColumn*> read;
    // Takes blobs and bytes as well, unlike the read-back after an INSERT, which asks for
    // comparable columns only.
    for (const ResolveColumn& c : level.columns) {
        if (!writable(c))
            continue;
        names << c.name;
        read.push_back(&c);
    }
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(names.join(QStringLiteral(", ")), level.table);
    QVariantList values;
    try {
        whereClause(level, row, sql, values);
    } catch (const Failed& f) {
        // Failed is private to this class, so callers get the error type they can catch.
        throw DataSetError(f.message);
    }
    QSqlQuery query(db);
    // Both settings have to be made before the statement is prepared and run to have effect on its
    // result.
    query.setForwardOnly(true);
    sqldriver::readDecimalsExactly(query, engine_);
    if (!query.prepare(sql))
        throw sqldriver::statementError(query.lastError(), sql);
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        throw sqldriver::statementError(query.lastError(), sql);
    // The row keeps the values it had when it is no longer in the table.
    if (!query.next())
        return false;
    // Written straight by slot, so row.values must already be long enough for each column read.
    for (size_t i = 0; i < read.size(); ++i)
        row.values[size_t(read[i]->slot)] =
            fieldvalue::fromDriver(read[i]->type, query.value(int(i)));
    return true;
}

}  // namespace platform
