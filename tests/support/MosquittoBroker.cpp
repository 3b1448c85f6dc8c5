#include "tests/support/MosquittoBroker.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QFile>
#include <QTextStream>
#include <chrono>
#include <csignal>
#include <stdexcept>

#include "tests/support/Network.h"

namespace testsupport {

MosquittoBroker::MosquittoBroker() : MosquittoBroker(Options{}) {}

MosquittoBroker::MosquittoBroker(Options options) : options_(std::move(options))
{
    if (!dir_.isValid())
        throw std::runtime_error("MosquittoBroker: no temporary folder");
    if (options_.port == 0)
        options_.port = freeLoopbackPort();
    writeConfig();
    start();
}

MosquittoBroker::~MosquittoBroker()
{
    stop();
}

QString MosquittoBroker::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(options_.port);
}

QString MosquittoBroker::log() const
{
    QFile file(dir_.filePath("mosquitto.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

qint64 MosquittoBroker::pid() const
{
    return process_ ? process_->processId() : 0;
}

bool MosquittoBroker::isRunning() const
{
    return process_ && process_->state() == QProcess::Running;
}

void MosquittoBroker::writeConfig()
{
    QFile config(dir_.filePath("mosquitto.conf"));
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("MosquittoBroker: cannot write its configuration");
    QTextStream out(&config);
    out << "listener " << options_.port << " 127.0.0.1\n"
        << "persistence false\n"
        << "log_dest file " << dir_.filePath("mosquitto.log") << "\n"
        << "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n"
        << "connection_messages true\n";
    // Run as root, mosquitto drops to its own user, which cannot read our private folder.
    if (geteuid() == 0)
        out << "user root\n";
    if (options_.user.isEmpty()) {
        out << "allow_anonymous true\n";
    } else {
        const QString passwords = dir_.filePath("passwords");
        QStringList create = {"-c"};
        for (const auto& [user, password] :
             QList<std::pair<QString, QString>>{{options_.user, options_.password}} +
                 options_.moreUsers) {
            QProcess tool;
            tool.start("mosquitto_passwd", create + QStringList{"-b", passwords, user, password});
            if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
                throw std::runtime_error("MosquittoBroker: mosquitto_passwd failed");
            create.clear();
        }
        out << "allow_anonymous false\npassword_file " << passwords << "\n";
    }
    if (!options_.acl.isEmpty()) {
        QFile acl(dir_.filePath("acl"));
        if (!acl.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            acl.write(options_.acl.toUtf8()) != options_.acl.toUtf8().size())
            throw std::runtime_error("MosquittoBroker: cannot write the ACL");
        out << "acl_file " << acl.fileName() << "\n";
    }
    if (!options_.extraConfig.isEmpty())
        out << options_.extraConfig << "\n";
}

void MosquittoBroker::start()
{
    if (isRunning())
        return;
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    if (!options_.environment.isEmpty())
        process_->setEnvironment(QProcess::systemEnvironment() + options_.environment);
    // The broker must not outlive a test binary that crashes or is killed.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start("mosquitto", {"-c", dir_.filePath("mosquitto.conf")});
    if (!process_->waitForStarted(5000))
        throw std::runtime_error("MosquittoBroker: mosquitto did not start (is it installed?)");
    if (!waitForListening(options_.port, std::chrono::seconds(10))) {
        kill();
        throw std::runtime_error(
            QStringLiteral("MosquittoBroker: nothing listens on port %1; log:\n%2")
                .arg(options_.port)
                .arg(log())
                .toStdString());
    }
}

void MosquittoBroker::stop()
{
    if (!isRunning())
        return;
    process_->terminate();
    if (!process_->waitForFinished(5000))
        kill();
    process_.reset();
}

void MosquittoBroker::kill()
{
    if (!process_)
        return;
    process_->kill();
    process_->waitForFinished(5000);
    process_.reset();
}

}  // namespace testsupport
