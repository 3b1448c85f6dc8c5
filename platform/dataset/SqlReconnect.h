#pragma once

#include <QSqlError>
#include <QString>
#include <functional>

namespace platform::sqlreconnect {

// Automatic reconnection of a named connection (main thread only, like the connections). A
// statement that finds the connection lost while no transaction is open gets it opened
// again and lets its owner redo what a fresh connection needs (`restored`); a query that
// only reads or the start of a transaction then runs once more, a change is reported failed
// (the server may have run it). Inside a transaction the error goes up as it is: the server dropped
// the transaction's work, and only its owner can tell whether to do it again.
void enable(const QString& connectionName, std::function<void()> restored);
void disable(const QString& connectionName);

// For a statement that failed with `error`: true when the connection was lost, reconnection
// is on for it and it has been opened again, so the caller may run the statement once more.
bool restoreAfter(const QString& connectionName, const QSqlError& error);

// For a statement that must not run again: restores a lost connection for the statements
// that follow. Never throws, so that the caller reports its own error; a restored step that
// fails runs again the next time the connection is opened.
void restoreForLater(const QString& connectionName, const QSqlError& error);

// The connection was opened after being closed: when a loss found the server away and the
// connection could not be opened again then, the restored step runs now.
void opened(const QString& connectionName);

}  // namespace platform::sqlreconnect
