#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <stdexcept>

#include "tests/support/FirebirdDatabase.h"
#include "tests/support/MariaDbDatabase.h"
#include "tests/support/SqliteDatabase.h"

namespace testsupport {

namespace {
std::atomic<int> nextConnection{1};
}

QString engineName(TestDatabase::Engine engine)
{
    switch (engine) {
        case TestDatabase::Engine::Sqlite:
            return QStringLiteral("SQLite");
        case TestDatabase::Engine::Firebird:
            return QStringLiteral("Firebird");
        case TestDatabase::Engine::MariaDb:
            return QStringLiteral("MariaDB");
    }
    return {};
}

QList<TestDatabase::Engine> allTestEngines()
{
    return {TestDatabase::Engine::Sqlite, TestDatabase::Engine::Firebird,
            TestDatabase::Engine::MariaDb};
}

std::unique_ptr<TestDatabase> createTestDatabase(TestDatabase::Engine engine)
{
    switch (engine) {
        case TestDatabase::Engine::Sqlite:
            return std::make_unique<SqliteDatabase>();
        case TestDatabase::Engine::Firebird:
            return std::make_unique<FirebirdDatabase>();
        case TestDatabase::Engine::MariaDb:
            return std::make_unique<MariaDbDatabase>();
    }
    return nullptr;
}

TestDatabase::TestDatabase(Engine engine, const QString& prefix)
    : engine_(engine), connectionName_(QStringLiteral("%1_%2").arg(prefix).arg(nextConnection++))
{
}

TestDatabase::~TestDatabase() = default;

QString TestDatabase::engineName() const
{
    return testsupport::engineName(engine_);
}

QSqlDatabase TestDatabase::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

void TestDatabase::openConnection()
{
    QSqlDatabase db = configure(connectionName_);
    if (!db.open())
        throw std::runtime_error(QStringLiteral("%1: cannot open the test database: %2")
                                     .arg(engineName(), db.lastError().text())
                                     .toStdString());
}

QString TestDatabase::openSecondConnection()
{
    const QString name = QStringLiteral("%1_second_%2").arg(connectionName_).arg(nextConnection++);
    QSqlDatabase db = configure(name);
    if (!db.open())
        throw std::runtime_error(QStringLiteral("%1: cannot open a second connection: %2")
                                     .arg(engineName(), db.lastError().text())
                                     .toStdString());
    extraConnections_ << name;
    return name;
}

void TestDatabase::closeConnections()
{
    for (const QString& name : extraConnections_ + QStringList{connectionName_}) {
        if (!QSqlDatabase::contains(name))
            continue;
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    extraConnections_.clear();
}

void TestDatabase::execute(const QString& statement) const
{
    QSqlQuery query(database());
    if (!query.exec(statement))
        throw std::runtime_error(QStringLiteral("%1: %2\n%3")
                                     .arg(engineName(), query.lastError().text(), statement)
                                     .toStdString());
}

void TestDatabase::executeScript(const QString& script) const
{
    for (const QString& statement : splitScript(script))
        execute(statement);
}

QVariant TestDatabase::scalar(const QString& select) const
{
    QSqlQuery query(database());
    if (!query.exec(select))
        throw std::runtime_error(QStringLiteral("%1: %2\n%3")
                                     .arg(engineName(), query.lastError().text(), select)
                                     .toStdString());
    return query.next() ? query.value(0) : QVariant();
}

QStringList splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    auto flush = [&] {
        const QString statement = current.trimmed();
        current.clear();
        if (statement.isEmpty())
            return;
        const auto match = setTerm.match(statement);
        if (match.hasMatch())
            terminator = match.captured(1);
        else
            statements << statement;
    };
    const int n = script.size();
    int i = 0;
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n && !(script.at(j) == c && !(j + 1 < n && script.at(j + 1) == c)))
                j += script.at(j) == c ? 2 : 1;
            current += script.mid(i, j + 1 - i);
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && script.at(i + 1) == QLatin1Char('-')) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j;
        } else if (c == QLatin1Char('/') && i + 1 < n && script.at(i + 1) == QLatin1Char('*')) {
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (script.mid(i, terminator.size()) == terminator) {
            flush();
            i += terminator.size();
        } else {
            current += c;
            ++i;
        }
    }
    flush();
    return statements;
}

}  // namespace testsupport
