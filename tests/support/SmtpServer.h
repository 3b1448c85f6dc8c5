#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

namespace testsupport {

// An aiosmtpd server of the test's own on a free 127.0.0.1 port, delivering into a maildir
// in a temporary folder. Started by the constructor, stopped by its process id in the
// destructor.
class SmtpServer {
public:
    struct Options {
        bool implicitTls = false;  // TLS from the first byte (a self-signed certificate)
        bool startTls = false;     // STARTTLS offered, and required before mail
        QString user;  // with a user: AUTH offered over TLS, only these credentials accepted
        QString password;
        quint16 port = 0;  // 0: pick a free one
    };

    // One delivered message as the server stored it ("\n" line ends).
    struct Mail {
        QByteArray raw;
        QByteArray header(const QByteArray& name) const;  // unfolded, first occurrence
        QByteArray mailFrom() const { return header("X-MailFrom"); }
        QByteArray rcptTo() const { return header("X-RcptTo"); }
        // The whole message with quoted-printable undone, as UTF-8 with "\n" line ends.
        QString decodedText() const;
    };

    SmtpServer();
    explicit SmtpServer(Options options);
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    quint16 port() const { return port_; }
    // The server's certificate, for the client to trust (TLS modes only).
    QString certificateFile() const;
    QList<Mail> mails() const;  // oldest first
    bool waitForMails(int count, std::chrono::milliseconds timeout) const;
    QString log() const;
    void stop();

private:
    void makeCertificate();

    Options options_;
    quint16 port_ = 0;
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
};

}  // namespace testsupport
