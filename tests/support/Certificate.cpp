#include "tests/support/Certificate.h"

#include <QProcess>
#include <stdexcept>

namespace testsupport {

void makeSelfSignedCertificate(const QString& keyFile, const QString& certificateFile)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start("openssl",
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-keyout", keyFile, "-out", certificateFile, "-days", "1", "-subj",
                   "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        throw std::runtime_error("openssl could not make a certificate: " +
                                 openssl.readAll().toStdString());
}

}  // namespace testsupport
