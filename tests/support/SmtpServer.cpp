#include "tests/support/SmtpServer.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTest>
#include <stdexcept>

#include "tests/support/Certificate.h"
#include "tests/support/Network.h"
#include "tests/support/PythonServer.h"

namespace testsupport {
namespace {

QByteArray decodeQuotedPrintable(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
            continue;
        }
        bool ok = false;
        const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
        if (ok) {
            out += static_cast<char>(byte);
            i += 2;
        } else {
            out += '=';
        }
    }
    return out;
}

}  // namespace

QByteArray SmtpServer::Mail::header(const QByteArray& name) const
{
    const qsizetype end = raw.indexOf("\n\n");
    const QList<QByteArray> lines = raw.left(end < 0 ? raw.size() : end).split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QByteArray value = line.mid(colon + 1).trimmed();
        while (i + 1 < lines.size() &&
               (lines[i + 1].startsWith(' ') || lines[i + 1].startsWith('\t')))
            value += ' ' + lines[++i].trimmed();
        return value;
    }
    return {};
}

QString SmtpServer::Mail::decodedText() const
{
    return QString::fromUtf8(decodeQuotedPrintable(QByteArray(raw).replace("\r\n", "\n")));
}

SmtpServer::SmtpServer() : SmtpServer(Options{}) {}

SmtpServer::SmtpServer(Options options) : options_(std::move(options))
{
    if (!dir_.isValid())
        throw std::runtime_error("SmtpServer: no temporary folder");
    port_ = options_.port != 0 ? options_.port : freeLoopbackPort();
    QStringList arguments = {"-m", "aiosmtpd", "-n", "-l",
                             QStringLiteral("127.0.0.1:%1").arg(port_)};
    if (options_.implicitTls || options_.startTls) {
        makeCertificate();
        arguments << (options_.implicitTls ? "--smtpscert" : "--tlscert") << certificateFile()
                  << (options_.implicitTls ? "--smtpskey" : "--tlskey") << dir_.filePath("key.pem");
    }
    const QString mailDir = dir_.filePath("mail");
    if (options_.user.isEmpty())
        arguments << "-c"
                  << "aiosmtpd.handlers.Mailbox" << mailDir;
    else
        arguments << "-c"
                  << "smtp_auth_mailbox.AuthMailbox" << mailDir << options_.user
                  << options_.password;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PYTHONPATH", QStringLiteral(VARDECK_TEST_SUPPORT_DIR));
    process_ = startPythonServer(QStringLiteral("SmtpServer"), arguments, port_,
                                 dir_.filePath(QStringLiteral("server.log")), environment);
}

SmtpServer::~SmtpServer()
{
    stop();
}

void SmtpServer::makeCertificate()
{
    makeSelfSignedCertificate(dir_.filePath("key.pem"), certificateFile());
}

QString SmtpServer::certificateFile() const
{
    return dir_.filePath("cert.pem");
}

QList<SmtpServer::Mail> SmtpServer::mails() const
{
    QList<Mail> found;
    const QDir newMail(dir_.filePath("mail/new"));
    for (const QFileInfo& file : newMail.entryInfoList(QDir::Files, QDir::Time | QDir::Reversed)) {
        QFile content(file.filePath());
        if (content.open(QIODevice::ReadOnly))
            found.append(Mail{content.readAll()});
    }
    return found;
}

bool SmtpServer::waitForMails(int count, std::chrono::milliseconds timeout) const
{
    return QTest::qWaitFor([&] { return mails().size() >= count; },
                           static_cast<int>(timeout.count()));
}

QString SmtpServer::log() const
{
    return serverLog(dir_.filePath(QStringLiteral("server.log")));
}

void SmtpServer::stop()
{
    stopPythonServer(process_);
}

}  // namespace testsupport
