#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include "platform/dataset/DataSetTypes.h"

namespace platform::sqldriver {

// What the dataset layer must know of each database engine, kept here and nowhere else.
enum class Engine { Firebird, MySql, SqlServer, Sqlite, Other };

Engine engineOf(const QSqlDatabase& db);

// Statements that mark, undo to and forget a point inside a transaction; empty when the
// engine has no such statement (SQL Server keeps no release).
QString savepointSql(Engine engine, const QString& name);
QString rollbackToSavepointSql(Engine engine, const QString& name);
QString releaseSavepointSql(Engine engine, const QString& name);

// True when the error says the connection to the server is gone, so that nothing more can
// be done on it (as opposed to a statement the server refused).
bool isConnectionLost(Engine engine, const QSqlError& error);

// The database's own message when it gave one, else the driver's.
QString messageOf(const QSqlError& error);

// The error a failed statement raises: that message, then the statement.
DataSetError statementError(const QSqlError& error, const QString& sql);

// The database behind a connection name; throws DataSetError when there is none or it
// cannot be opened.
QSqlDatabase openDatabase(const QString& connectionName);

}  // namespace platform::sqldriver
