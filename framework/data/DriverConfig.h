#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <utility>

#include "framework/data/Alias.h"
#include "platform/core/Hook.h"

namespace zol {

// The driver parameters of a connection as its alias configured them, in order. The
// password is kept apart, so that listing the parameters never shows it.
struct TDriverParams {
    QString DriverName;  // "FB", "MySQL", "Ora", "MSSQL", "ODBC"
    QList<std::pair<QString, QString>> Itens;
    SecretText Password;

    QString value(const QString& nome) const;  // empty when absent
};

TDriverParams montaParametrosDriver(const TAlias& alias);

// The Qt SQL connection of an alias, registered under `connectionName`:
//   tbInterbase  QIBASE: an empty host name means the embedded engine on the file
//                Path + DataBase; otherwise the server at HostName ("host" or "host/port").
//   tbMySQL      QMYSQL: HostName "host", "host:port" or a socket path; DataBase the schema;
//                rows matched (not rows changed) answer how many rows an UPDATE found.
//   tbSQLServer  QODBC through FreeTDS: server HostName, database DataBase.
//   tbODBC       QODBC on the data source named by HostName.
//   tbOracle     no driver on this system: an invalid connection whose opening fails with
//                a message that says so.
// Every value is placed in braces in ODBC connection strings, so that a ";" in a password
// cannot add attributes.
QSqlDatabase criaConexaoSql(const TAlias& alias, const QString& connectionName);

// The message of a connection that has no driver on this system.
QString mensagemSemDriver(TTipoBanco tipoBanco);

// Tests put another driver (a recording one) under the connections of every kind; empty:
// the drivers above.
using SqlConnectionFactory =
    std::function<QSqlDatabase(const TAlias& alias, const QString& connectionName)>;
platform::Hook<SqlConnectionFactory>& sqlConnectionFactoryHook();

}  // namespace zol
