#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace testsupport {

// A database of one engine made for a test and dropped with it, reachable through a Qt SQL
// connection name. Firebird runs embedded in the test process (a file in a folder of the
// binary's own), MariaDB as one server per test binary in a temporary folder, SQLite as a
// file.
class TestDatabase {
public:
    enum class Engine { Sqlite, Firebird, MariaDb };

    virtual ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    Engine engine() const { return engine_; }
    QString engineName() const;
    const QString& connectionName() const { return connectionName_; }
    QSqlDatabase database() const;

    // Runs statements on the connection; throws std::runtime_error with the database's
    // message and the statement.
    void execute(const QString& statement) const;
    // Statements separated by ";" (or the terminator a "SET TERM" line sets), comments
    // and quoted texts respected.
    void executeScript(const QString& script) const;
    QVariant scalar(const QString& select) const;

    // Another connection to the same database, as a second user would have; closed with
    // the database.
    QString openSecondConnection();

protected:
    TestDatabase(Engine engine, const QString& connectionName);
    void addConnectionName(const QString& name) { extraConnections_ << name; }
    virtual QSqlDatabase configure(const QString& connectionName) const = 0;
    void openConnection();
    void closeConnections();

private:
    Engine engine_;
    QString connectionName_;
    QStringList extraConnections_;
};

std::unique_ptr<TestDatabase> createTestDatabase(TestDatabase::Engine engine);
QList<TestDatabase::Engine> allTestEngines();
QString engineName(TestDatabase::Engine engine);

// The statements of a script, split as executeScript splits them.
QStringList splitScript(const QString& script);

}  // namespace testsupport
