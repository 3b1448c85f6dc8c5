#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <utility>

namespace testsupport {

// A mosquitto broker of the test's own on a free 127.0.0.1 port, from a generated
// configuration. Started by the constructor, stopped by its process id in the destructor.
class MosquittoBroker {
public:
    struct Options {
        QString user;  // with a user, anonymous clients are refused
        QString password;
        quint16 port = 0;                              // 0: pick a free one
        QString extraConfig;                           // further lines, e.g. a bridge
        QList<std::pair<QString, QString>> moreUsers;  // further accounts: user, password
        QString acl;  // the text of an acl_file; empty: every account may use every topic
        QStringList environment;  // "NAME=value" added to the broker's environment
    };

    MosquittoBroker();
    explicit MosquittoBroker(Options options);
    ~MosquittoBroker();
    MosquittoBroker(const MosquittoBroker&) = delete;
    MosquittoBroker& operator=(const MosquittoBroker&) = delete;

    quint16 port() const { return options_.port; }
    QString hostAndPort() const;  // "127.0.0.1:PORT", the form the router's host settings take
    QString log() const;          // what the broker wrote to its log so far
    qint64 pid() const;

    void start();  // on the same port as before; throws std::runtime_error when it does not come up
    void stop();   // SIGTERM, then SIGKILL if it lingers
    void kill();   // SIGKILL at once
    bool isRunning() const;

private:
    void writeConfig();

    Options options_;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace testsupport
