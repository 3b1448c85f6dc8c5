#include "platform/dataset/SqlTransactions.h"

#include <QSet>
#include <QSqlDatabase>

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/SqlDriver.h"
#include "platform/dataset/SqlReconnect.h"

namespace platform::sqltransaction {

namespace {
QSet<QString>& openTransactions()
{
    static QSet<QString> names;
    return names;
}
}  // namespace

bool begin(const QString& connectionName)
{
    if (openTransactions().contains(connectionName))
        return false;
    QSqlDatabase db = sqldriver::openDatabase(connectionName);
    if (!db.transaction() &&
        !(sqlreconnect::restoreAfter(connectionName, db.lastError()) && db.transaction()))
        throw DataSetError(QStringLiteral("Cannot start a transaction on connection '%1': %2")
                               .arg(connectionName, sqldriver::messageOf(db.lastError())));
    openTransactions().insert(connectionName);
    return true;
}

void commit(const QString& connectionName)
{
    if (!openTransactions().remove(connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.commit())
        throw DataSetError(QStringLiteral("Commit on connection '%1' failed: %2")
                               .arg(connectionName, sqldriver::messageOf(db.lastError())));
}

void rollback(const QString& connectionName)
{
    if (!openTransactions().remove(connectionName))
        return;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (db.isValid())
        db.rollback();
}

bool active(const QString& connectionName)
{
    return openTransactions().contains(connectionName);
}

void forget(const QString& connectionName)
{
    openTransactions().remove(connectionName);
}

}  // namespace platform::sqltransaction
