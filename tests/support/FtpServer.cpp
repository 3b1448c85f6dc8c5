#include "tests/support/FtpServer.h"

#include <QDir>
#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

#include "tests/support/Certificate.h"
#include "tests/support/Network.h"

namespace testsupport {
namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");  // Debian's, with its pyftpdlib

}  // namespace

FtpServer::FtpServer() : FtpServer(Options{}) {}

FtpServer::FtpServer(Options options) : options_(std::move(options))
{
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("root")))
        throw std::runtime_error("FtpServer: no temporary folder");
    port_ = freeLoopbackPort();
    QStringList arguments = {QStringLiteral(VARDECK_TEST_SUPPORT_DIR "/ftp_server.py"), "127.0.0.1",
                             QString::number(port_), root(), options_.user, options_.password};
    if (options_.tls) {
        makeSelfSignedCertificate(dir_.filePath("key.pem"), certificateFile());
        arguments << certificateFile() << dir_.filePath("key.pem");
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(dir_.filePath("server.log"));
    // The server must not outlive a test binary that crashes or is killed.
    process_->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_->start(kPython, arguments);
    if (!process_->waitForStarted(5000))
        throw std::runtime_error("FtpServer: python3 did not start");
    if (!waitForListening(port_, std::chrono::seconds(15))) {
        const QString output = log();
        stop();
        throw std::runtime_error(
            QStringLiteral("FtpServer: nothing listens on port %1; output:\n%2").arg(port_).arg(output).toStdString());
    }
}

FtpServer::~FtpServer()
{
    stop();
}

QString FtpServer::root() const
{
    return dir_.filePath(QStringLiteral("root"));
}

QString FtpServer::certificateFile() const
{
    return dir_.filePath(QStringLiteral("cert.pem"));
}

QString FtpServer::log() const
{
    QFile file(dir_.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void FtpServer::stop()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
    process_.reset();
}

}  // namespace testsupport
