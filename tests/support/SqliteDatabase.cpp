#include "tests/support/SqliteDatabase.h"

namespace testsupport {

SqliteDatabase::SqliteDatabase() : TestDatabase(Engine::Sqlite, QStringLiteral("sqlite"))
{
    openConnection();
}

SqliteDatabase::~SqliteDatabase()
{
    closeConnections();
}

QSqlDatabase SqliteDatabase::configure(const QString& connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(dir_.filePath(QStringLiteral("test.sqlite")));
    return db;
}

}  // namespace testsupport
