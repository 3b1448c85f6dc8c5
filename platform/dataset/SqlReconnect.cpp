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

// Lost connections that could not be opened again at once: the step runs when one is.
QSet<QString>& pending()
{
    static QSet<QString> names;
    return names;
}

void runRestoredStep(const QString& connectionName)
{
    pending().remove(connectionName);
    // Copied: the step may turn reconnection off or on for this very name.
    const std::function<void()> restored = reconnecting().value(connectionName);
    if (!restored)
        return;
    restoring().insert(connectionName);
    try {
        restored();
    } catch (...) {
        restoring().remove(connectionName);
        throw;
    }
    restoring().remove(connectionName);
}

}  // namespace

void enable(const QString& connectionName, std::function<void()> restored)
{
    reconnecting().insert(connectionName, std::move(restored));
}

void disable(const QString& connectionName)
{
    reconnecting().remove(connectionName);
    pending().remove(connectionName);
}

bool restoreAfter(const QString& connectionName, const QSqlError& error)
{
    if (!reconnecting().contains(connectionName) || restoring().contains(connectionName) ||
        sqltransaction::active(connectionName) || !QSqlDatabase::contains(connectionName))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!sqldriver::isConnectionLost(sqldriver::engineOf(db), error))
        return false;
    db.close();
    if (!db.open()) {
        // The server is still away; whichever statement opens the connection later
        // runs the step (opened()).
        pending().insert(connectionName);
        return false;
    }
    runRestoredStep(connectionName);
    return true;
}

void restoreForLater(const QString& connectionName, const QSqlError& error)
{
    try {
        restoreAfter(connectionName, error);
    } catch (...) {
        pending().insert(connectionName);
    }
}

void opened(const QString& connectionName)
{
    if (pending().contains(connectionName) && !restoring().contains(connectionName))
        runRestoredStep(connectionName);
}

}  // namespace platform::sqlreconnect
