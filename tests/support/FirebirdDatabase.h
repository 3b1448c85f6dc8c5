#pragma once

#include <QString>

#include "tests/support/TestDatabase.h"

namespace testsupport {

// A Firebird 3 database file run by the embedded engine inside the test process. The
// first one of a process prepares a folder of its own (firebird.conf with the embedded
// engine only and SuperClassic, so that several connections may share a file) and points
// FIREBIRD and FIREBIRD_LOCK at it before any connection is made; the folder goes when
// the process ends.
class FirebirdDatabase : public TestDatabase {
public:
    FirebirdDatabase();
    ~FirebirdDatabase() override;

    const QString& path() const { return path_; }

    // The process's Firebird folder, prepared on first use.
    static QString environmentFolder();
    // Creates an empty UTF-8 database file; throws std::runtime_error with Firebird's message.
    static void createDatabaseFile(const QString& path);

protected:
    QSqlDatabase configure(const QString& connectionName) const override;

private:
    QString path_;
};

}  // namespace testsupport
