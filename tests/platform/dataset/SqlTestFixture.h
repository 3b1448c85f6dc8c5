#pragma once

#include <gmock/gmock.h>

#include <QSqlQuery>
#include <memory>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestDatabase.h"

namespace datasettest {

using testsupport::TestDatabase;

// Column types that differ between the engines.
inline QString timestampType(TestDatabase::Engine e)
{
    return e == TestDatabase::Engine::MariaDb ? QStringLiteral("DATETIME")
                                              : QStringLiteral("TIMESTAMP");
}
inline QString memoType(TestDatabase::Engine e)
{
    return e == TestDatabase::Engine::Firebird ? QStringLiteral("BLOB SUB_TYPE TEXT")
                                               : QStringLiteral("TEXT");
}
inline QString blobType(TestDatabase::Engine e)
{
    return e == TestDatabase::Engine::MariaDb ? QStringLiteral("LONGBLOB") : QStringLiteral("BLOB");
}

// One test database per test, of the engine the parameter names, with a table of
// customers: CODIGO (key), NOME, SALDO (amount), NASC (date), ALTERADO (date-time), OBS
// (long text), FOTO (binary).
class SqlTest : public testing::TestWithParam<TestDatabase::Engine> {
protected:
    void SetUp() override
    {
        db = testsupport::createTestDatabase(GetParam());
        const auto e = GetParam();
        db->execute(
            QStringLiteral(
                "CREATE TABLE CLIENTES (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                "SALDO NUMERIC(15,2), NASC DATE, ALTERADO %1, OBS %2, FOTO %3)")
                .arg(timestampType(e), memoType(e), blobType(e)));
    }
    void TearDown() override
    {
        client.reset();
        provider.reset();
        query.reset();
        db.reset();
    }

    bool engineIs(TestDatabase::Engine e) const { return GetParam() == e; }

    // A table VALORES of amounts of four decimals: CODIGO (key), V, a DECIMAL(19,4) on MariaDB
    // (which holds more than the currency type) and a NUMERIC(18,4) elsewhere (no more).
    void createAmounts()
    {
        db->execute(
            QStringLiteral("CREATE TABLE VALORES (CODIGO INTEGER NOT NULL PRIMARY KEY, V %1)")
                .arg(engineIs(TestDatabase::Engine::MariaDb) ? "DECIMAL(19,4)" : "NUMERIC(18,4)"));
    }

    void insertCustomers(const QStringList& rows)
    {
        for (const QString& row : rows) {
            const QStringList p = row.split(QLatin1Char('|'));
            db->execute(
                QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, SALDO) VALUES (%1, '%2', %3)")
                    .arg(p.value(0), p.value(1), p.value(2, QStringLiteral("0"))));
        }
    }

    // A client dataset over "SELECT ... FROM CLIENTES" through a provider.
    platform::ClientDataSet& openCustomers(
        const QString& sql = QStringLiteral("SELECT * FROM CLIENTES ORDER BY CODIGO"))
    {
        query = std::make_unique<platform::Query>(QStringLiteral("qryClientes"));
        query->setConnectionName(db->connectionName());
        query->setSql(sql);
        provider = std::make_unique<platform::DataSetProvider>(QStringLiteral("prvClientes"));
        provider->setDataSet(query.get());
        client = std::make_unique<platform::ClientDataSet>(QStringLiteral("cdsClientes"));
        client->setProvider(provider.get());
        client->open();
        return *client;
    }

    // What the table holds now, as "CODIGO|NOME|SALDO" lines in key order, read on the
    // test's own connection.
    QStringList tableRows(const QString& connection = QString())
    {
        QSqlQuery q(QSqlDatabase::database(connection.isEmpty() ? db->connectionName() : connection,
                                           false));
        q.exec(QStringLiteral("SELECT CODIGO, NOME, SALDO FROM CLIENTES ORDER BY CODIGO"));
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3")
                        .arg(q.value(0).toString(), q.value(1).toString(),
                             QString::number(q.value(2).toDouble()));
        return rows;
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<platform::Query> query;
    std::unique_ptr<platform::DataSetProvider> provider;
    std::unique_ptr<platform::ClientDataSet> client;
};

inline std::string engineParamName(const testing::TestParamInfo<TestDatabase::Engine>& info)
{
    return testsupport::engineName(info.param).toStdString();
}

}  // namespace datasettest
