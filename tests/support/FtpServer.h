#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A pyftpdlib server of the test's own (ftp_server.py) on a free 127.0.0.1 port, serving a
// folder of a temporary directory to one user with write access; a failed login is
// answered at once. Started by the constructor, stopped
// by its process id in the destructor.
class FtpServer {
public:
    struct Options {
        QString user = QStringLiteral("anexos");
        QString password = QStringLiteral("senha-de-teste");
        bool tls = false;  // AUTH TLS required on control and data (a self-signed certificate)
    };

    FtpServer();
    explicit FtpServer(Options options);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    quint16 port() const { return port_; }
    const Options& options() const { return options_; }
    QString root() const;             // the served folder
    QString certificateFile() const;  // TLS only: the server's certificate, for the client to trust
    QString log() const;
    void stop();

private:
    Options options_;
    quint16 port_ = 0;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace testsupport
