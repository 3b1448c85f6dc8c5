#include "tests/support/RecordingSqlDriver.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

namespace testsupport {

void SqlRecording::answer(const QString& contains, const QStringList& columns,
                          const QList<QVariantList>& rows)
{
    answers_.append({contains, columns, rows, 0, {}});
}

void SqlRecording::answerRowsAffected(const QString& contains, int rowsAffected)
{
    answers_.append({contains, {}, {}, rowsAffected, {}});
}

void SqlRecording::fail(const QString& contains, const QString& error)
{
    answers_.append({contains, {}, {}, 0, error});
}

QStringList SqlRecording::texts() const
{
    QStringList list;
    for (const Statement& s : statements)
        list << s.sql;
    return list;
}

void SqlRecording::clear()
{
    statements.clear();
    transactions.clear();
}

const SqlRecording::Answer* SqlRecording::find(const QString& sql) const
{
    for (const Answer& a : answers_)
        if (sql.contains(a.contains, Qt::CaseInsensitive))
            return &a;
    return nullptr;
}

namespace {

class RecordingResult : public QSqlResult {
public:
    RecordingResult(const QSqlDriver* driver, std::shared_ptr<SqlRecording> recording)
        : QSqlResult(driver), recording_(std::move(recording))
    {
    }

protected:
    QVariant data(int i) override
    {
        if (at() < 0 || at() >= rows_.size() || i < 0 || i >= rows_.at(at()).size())
            return {};
        return rows_.at(at()).at(i);
    }
    bool isNull(int i) override { return !data(i).isValid() || data(i).isNull(); }
    bool reset(const QString& sql) override
    {
        setQuery(sql);
        return run(sql, {});
    }
    bool prepare(const QString& sql) override
    {
        setQuery(sql);
        return true;
    }
    bool exec() override { return run(lastQuery(), boundValues()); }
    bool fetch(int i) override
    {
        if (i < 0 || i >= rows_.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(rows_.size()) - 1); }
    int size() override { return isSelect() ? int(rows_.size()) : -1; }
    int numRowsAffected() override { return rowsAffected_; }
    QSqlRecord record() const override
    {
        QSqlRecord record;
        for (int c = 0; c < columns_.size(); ++c) {
            QMetaType type = QMetaType::fromType<QString>();
            for (const QVariantList& row : rows_)
                if (c < row.size() && row.at(c).isValid()) {
                    type = row.at(c).metaType();
                    break;
                }
            record.append(QSqlField(columns_.at(c), type));
        }
        return record;
    }

private:
    bool run(const QString& sql, const QVariantList& values)
    {
        recording_->statements.append({sql, values});
        columns_.clear();
        rows_.clear();
        rowsAffected_ = 0;
        setAt(QSql::BeforeFirstRow);
        if (const SqlRecording::Answer* a = recording_->find(sql)) {
            if (!a->error.isEmpty()) {
                setLastError(QSqlError(a->error, a->error, QSqlError::StatementError));
                setActive(false);
                return false;
            }
            columns_ = a->columns;
            rows_ = a->rows;
            rowsAffected_ = a->rowsAffected;
        }
        setSelect(!columns_.isEmpty());
        setActive(true);
        return true;
    }

    std::shared_ptr<SqlRecording> recording_;
    QStringList columns_;
    QList<QVariantList> rows_;
    int rowsAffected_ = 0;
};

class RecordingDriver : public QSqlDriver {
public:
    explicit RecordingDriver(std::shared_ptr<SqlRecording> recording)
        : recording_(std::move(recording))
    {
    }

    bool hasFeature(DriverFeature feature) const override
    {
        switch (feature) {
            case Transactions:
            case QuerySize:
            case BLOB:
            case Unicode:
            case PreparedQueries:
            case PositionalPlaceholders:
                return true;
            default:
                return false;
        }
    }
    bool open(const QString&, const QString&, const QString&, const QString&, int,
              const QString&) override
    {
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult* createResult() const override { return new RecordingResult(this, recording_); }
    QSqlRecord record(const QString& tableName) const override
    {
        QSqlRecord record;
        for (const auto& [table, columns] : recording_->tableColumns)
            if (table.compare(tableName, Qt::CaseInsensitive) == 0)
                for (const QString& column : columns)
                    record.append(QSqlField(column, QMetaType(QMetaType::QString)));
        return record;
    }
    bool beginTransaction() override
    {
        recording_->transactions << QStringLiteral("begin");
        return true;
    }
    bool commitTransaction() override
    {
        recording_->transactions << QStringLiteral("commit");
        return true;
    }
    bool rollbackTransaction() override
    {
        recording_->transactions << QStringLiteral("rollback");
        return true;
    }

private:
    std::shared_ptr<SqlRecording> recording_;
};

}  // namespace

QSqlDatabase addRecordingDatabase(const QString& connectionName,
                                  std::shared_ptr<SqlRecording> recording)
{
    return QSqlDatabase::addDatabase(new RecordingDriver(std::move(recording)), connectionName);
}

}  // namespace testsupport
