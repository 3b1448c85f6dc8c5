#include "tests/support/FtpServer.h"

#include <QDir>
#include <stdexcept>

#include "tests/support/Certificate.h"
#include "tests/support/Network.h"
#include "tests/support/PythonServer.h"

namespace testsupport {

FtpServer::FtpServer() : FtpServer(Options{}) {}

FtpServer::FtpServer(Options options) : options_(std::move(options))
{
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("root")))
        throw std::runtime_error("FtpServer: no temporary folder");
    port_ = freeLoopbackPort();
    QStringList arguments = {QStringLiteral(VARDECK_TEST_SUPPORT_DIR "/ftp_server.py"),
                             "127.0.0.1",
                             QString::number(port_),
                             root(),
                             options_.user,
                             options_.password};
    if (options_.tls) {
        makeSelfSignedCertificate(dir_.filePath("key.pem"), certificateFile());
        arguments << certificateFile() << dir_.filePath("key.pem");
    }
    process_ = startPythonServer(QStringLiteral("FtpServer"), arguments, port_,
                                 dir_.filePath(QStringLiteral("server.log")));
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
    return serverLog(dir_.filePath(QStringLiteral("server.log")));
}

void FtpServer::stop()
{
    stopPythonServer(process_);
}

}  // namespace testsupport
