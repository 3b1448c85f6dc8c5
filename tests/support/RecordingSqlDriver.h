#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>

namespace testsupport {

// A Qt SQL driver that runs nothing: it records every statement it is given (with the
// values bound to it) and answers from a script, so that the SQL sent to engines the tests
// cannot start (SQL Server, Oracle) can be checked as text.
class SqlRecording {
public:
    struct Statement {
        QString sql;
        QVariantList values;
    };
    struct Answer {
        QString contains;  // the first answer whose text the statement contains (any case)
        QStringList columns;
        QList<QVariantList> rows;
        int rowsAffected = 0;
        QString error;  // non-empty: the statement fails with this message
    };

    // Answers are tried in the order given; a statement none matches returns no rows.
    void answer(const QString& contains, const QStringList& columns,
                const QList<QVariantList>& rows);
    void answerRowsAffected(const QString& contains, int rowsAffected);
    void fail(const QString& contains, const QString& error);

    // The columns the driver reports for a table (QSqlDatabase::record), name compared
    // without regard to case; other tables have none.
    std::map<QString, QStringList> tableColumns;

    QList<Statement> statements;
    QStringList transactions;  // "begin", "commit", "rollback" in order

    QStringList texts() const;
    void clear();
    const Answer* find(const QString& sql) const;

private:
    QList<Answer> answers_;
};

// Registers a connection of that name on a recording driver.
QSqlDatabase addRecordingDatabase(const QString& connectionName,
                                  std::shared_ptr<SqlRecording> recording);

}  // namespace testsupport
