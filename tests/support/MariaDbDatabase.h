#pragma once

#include <QString>

#include "tests/support/TestDatabase.h"

namespace testsupport {

// The MariaDB server of this test binary: made in a temporary folder on first use
// (mariadb-install-db, then mariadbd on a free loopback port and a socket of its own) and
// stopped by its process id when the binary ends.
class MariaDbServer {
public:
    static MariaDbServer&
    instance();  // starts it; throws std::runtime_error when it does not come up

    const QString& socketPath() const { return socket_; }
    quint16 port() const { return port_; }
    const QString& user() const { return user_; }  // the operating system's user, by socket
    qint64 pid() const { return pid_; }
    QString log() const;

private:
    MariaDbServer();
    static void stopAtExit();

    QString folder_;
    QString socket_;
    QString user_;
    quint16 port_ = 0;
    qint64 pid_ = 0;
};

// A database of its own on the binary's MariaDB server, dropped afterwards.
class MariaDbDatabase : public TestDatabase {
public:
    MariaDbDatabase();
    ~MariaDbDatabase() override;

    const QString& schema() const { return schema_; }

protected:
    QSqlDatabase configure(const QString& connectionName) const override;

private:
    QString schema_;
};

}  // namespace testsupport
