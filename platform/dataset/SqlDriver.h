#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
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

// How a value of a field type goes into a statement: the mark that stands for it and the
// value bound to that mark. Amounts (the currency type, counts of ten-thousandths) go exactly
// over the type's whole range: MariaDB and SQL Server take the decimal text
// ("-922337203685477.5808"); Firebird takes the count itself, scaled by the mark, since Qt's
// driver makes a real of any value bound to a column of decimals, exact only up to 900
// billion. SQLite keeps reals, and other engines get them. Every other type, and every type
// elsewhere, is "?" and fieldvalue::toDriver's value.
QString mark(Engine engine, FieldType type);
QVariant boundValue(Engine engine, FieldType type, const QVariant& stored);

// Asks the query's driver for decimals as the database writes them, so that amounts of the
// currency type's whole range are read exactly. Firebird's driver (Qt 6.4) makes a real of
// them first and writes that real's shortest text, which keeps less than the real: there
// they stay reals, exact up to 900 billion.
void readDecimalsExactly(QSqlQuery& query, Engine engine);

// The database behind a connection name; throws DataSetError when there is none or it
// cannot be opened.
QSqlDatabase openDatabase(const QString& connectionName);

}  // namespace platform::sqldriver
