/*
 * Holds what differs between database engines, so that other code can work from an Engine value.
 * engineOf() derives it from the Qt driver name, and other functions use it to word savepoints,
 * recognise a lost connection and pass currency amounts. mark() and boundValue() belong together:
 * the text put into the statement and the value bound to it must come from the same engine and
 * type.
 */
#include "platform/dataset/SqlDriver.h"

#include "platform/core/Currency.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/SqlReconnect.h"

namespace platform::sqldriver {

Engine engineOf(const QSqlDatabase& db)
{
    const QString driver = db.driverName();
    if (driver == QLatin1String("QIBASE"))
        return Engine::Firebird;
    if (driver == QLatin1String("QMYSQL") || driver == QLatin1String("QMARIADB"))
        return Engine::MySql;
    if (driver == QLatin1String("QSQLITE"))
        return Engine::Sqlite;
    if (driver == QLatin1String("QODBC"))
        return Engine::SqlServer;  // ODBC sources are SQL Server for this system
    return Engine::Other;
}

// The name goes into the statement as it is, so it must be a plain identifier, and the rollback
// and release need the same one.
QString savepointSql(Engine engine, const QString& name)
{
    if (engine == Engine::SqlServer)
        return QStringLiteral("SAVE TRANSACTION %1").arg(name);
    return QStringLiteral("SAVEPOINT %1").arg(name);
}

QString rollbackToSavepointSql(Engine engine, const QString& name)
{
    if (engine == Engine::SqlServer)
        return QStringLiteral("ROLLBACK TRANSACTION %1").arg(name);
    return QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(name);
}

QString releaseSavepointSql(Engine engine, const QString& name)
{
    // There is no statement for releasing a savepoint here; the empty result means nothing is to
    // be run, and a caller has to check for it.
    if (engine == Engine::SqlServer)
        return {};
    if (engine == Engine::Sqlite)
        return QStringLiteral("RELEASE %1").arg(name);
    return QStringLiteral("RELEASE SAVEPOINT %1").arg(name);
}

bool isConnectionLost(Engine engine, const QSqlError& error)
{
    const QString code = error.nativeErrorCode();
    switch (engine) {
        case Engine::Sqlite:
            // A local file has no connection to lose; the driver files every failed step
            // (constraint violations included) as a connection error.
            return false;
        case Engine::MySql:
            // Client errors: server gone away, lost connection, lost at reading the reply.
            return code == QLatin1String("2006") || code == QLatin1String("2013") ||
                   code == QLatin1String("2055");
        case Engine::Firebird: {
            // The driver reports the SQL code; the network and shutdown errors all read as -902.
            if (code == QLatin1String("-902"))
                return true;
            // Errors that carry another code are recognised by their text.
            const QString text = error.databaseText();
            return text.contains(QLatin1String("connection lost"), Qt::CaseInsensitive) ||
                   text.contains(QLatin1String("Error writing data to the connection"),
                                 Qt::CaseInsensitive) ||
                   text.contains(QLatin1String("Error reading data from the connection"),
                                 Qt::CaseInsensitive);
        }
        case Engine::SqlServer:
            return code.startsWith(QLatin1String("08")) ||
                   error.type() == QSqlError::ConnectionError;
        default:
            return error.type() == QSqlError::ConnectionError;
    }
}

QString messageOf(const QSqlError& error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.driverText().trimmed() : database;
}

// Amounts are stored as whole ten-thousandths: 12.34 is bound as 123400 and the multiplication in
// the statement brings back 12.34. With a bare ? the amount would be written 10000 times too
// large.
QString mark(Engine engine, FieldType type)
{
    if (type == FieldType::Currency && engine == Engine::Firebird)
        return QStringLiteral("(CAST(? AS BIGINT) * 0.0001)");
    return QStringLiteral("?");
}

QVariant boundValue(Engine engine, FieldType type, const QVariant& stored)
{
    if (type != FieldType::Currency)
        return fieldvalue::toDriver(type, stored);
    switch (engine) {
        case Engine::Firebird:
            return stored.isValid() ? QVariant(stored.toLongLong())
                                    : QVariant(QMetaType::fromType<qlonglong>());
        case Engine::MySql:
        case Engine::SqlServer: {
            // Checked first, since toLongLong() of an invalid value gives 0 and a null amount
            // would be written as zero.
            if (!stored.isValid())
                return QVariant(QMetaType::fromType<QString>());
            FormatSettings point;
            point.decimalSeparator = QLatin1Char('.');
            return currencyToString(Currency::fromUnits(stored.toLongLong()), point);
        }
        default:
            return fieldvalue::toDriver(type, stored);
    }
}

// HighPrecision asks Qt to hand decimals over as text instead of as a double. It has to be set
// before the query is executed.
void readDecimalsExactly(QSqlQuery& query, Engine engine)
{
    if (engine != Engine::Firebird)
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

DataSetError statementError(const QSqlError& error, const QString& sql)
{
    return DataSetError(QStringLiteral("%1\n%2").arg(messageOf(error), sql));
}

QSqlDatabase openDatabase(const QString& connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        throw DataSetError(QStringLiteral("No database connection named '%1'").arg(connectionName));
    // The false stops Qt from opening the connection by itself, so that a failed open() is
    // reported here with its cause and sqlreconnect is told of a successful one.
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    if (!db.isOpen()) {
        if (!db.open())
            throw DataSetError(QStringLiteral("Cannot open the database of connection '%1': %2")
                                   .arg(connectionName, messageOf(db.lastError())));
        sqlreconnect::opened(connectionName);
    }
    return db;
}

}  // namespace platform::sqldriver
