#include "platform/dataset/SqlReconnect.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <utility>

#include "platform/dataset/SqlDriver.h"
#include "platform/dataset/SqlTransactions.h"

namespace platform::sqlreconnect {

namespace {

QHash<QString, std::function<void()>>& reconnecting()
{
    static QHash<QString, std::function<void()>> connections;
    return connections;
}

// Connections whose restored step is running: a loss during it is not restored again.
QSet<QString>& restoring()
{
    static QSet<QString> names;
    return names;
}

}  // namespace

void enable(const QString& connectionName, std::function<void()> restored)
{
    reconnecting().insert(connectionName, std::move(restored));
}

void disable(const QString& connectionName)
{
    reconnecting().remove(connectionName);
}

bool restoreAfter(const QString& connectionName, const QSqlError& error)
{
    const auto entry = reconnecting().constFind(connectionName);
    if (entry == reconnecting().constEnd() || restoring().contains(connectionName)
        || sqltransaction::active(connectionName) || !QSqlDatabase::contains(connectionName))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!sqldriver::isConnectionLost(sqldriver::engineOf(db), error))
        return false;
    db.close();
    if (!db.open())
        return false;
    // Copied: the restored step may turn reconnection off or on for this very name.
    const std::function<void()> restored = entry.value();
    if (restored) {
        restoring().insert(connectionName);
        try {
            restored();
        } catch (...) {
            restoring().remove(connectionName);
            throw;
        }
        restoring().remove(connectionName);
    }
    return true;
}

}  // namespace platform::sqlreconnect
