#pragma once

#include <QTemporaryDir>

#include "tests/support/TestDatabase.h"

namespace testsupport {

// An SQLite file in a temporary folder: for tests where the engine does not matter.
class SqliteDatabase : public TestDatabase {
public:
    SqliteDatabase();
    ~SqliteDatabase() override;

protected:
    QSqlDatabase configure(const QString& connectionName) const override;

private:
    QTemporaryDir dir_;
};

}  // namespace testsupport
