#pragma once

#include <QString>
#include <QStringList>
#include <chrono>

#include "platform/mail/MailMessage.h"

namespace platform {

enum class SmtpSecurity {
    StartTlsWhenOffered,  // plain connection upgraded when the server offers STARTTLS
    StartTlsRequired,     // the server must offer STARTTLS, or nothing is said after EHLO
    ImplicitTls,          // TLS from the first byte ("smtps")
};

// The oldest protocol version the client accepts. SSL 2 and 3 are gone from OpenSSL:
// settings that asked for them negotiate the best version both sides share.
enum class TlsFloor { Negotiate, Tls1_0, Tls1_1, Tls1_2 };

struct SmtpSettings {
    QString host;
    quint16 port = 25;
    SmtpSecurity security = SmtpSecurity::StartTlsWhenOffered;
    TlsFloor tlsFloor = TlsFloor::Negotiate;
    bool authenticate = false;
    QString user;
    QString password;  // handed to the server only: never logged, never part of an error
    QString heloName;  // empty: this machine's name
    // Authorities trusted besides the system's store (a PEM file); certificates and host
    // names are always verified.
    QString extraCertificateAuthorities;
    std::chrono::milliseconds replyTimeout{10'000};  // per server reply
};

struct SmtpOutcome {
    bool ok = false;
    bool connected = false;      // the server greeted us
    bool authenticated = false;  // the server accepted the credentials
    QString error;               // Portuguese, with the server's last reply when there is one
};

// SMTP on libcurl. Each call opens its own connection, does its work and closes it; the
// calling thread waits for the whole dialogue.
class SmtpClient {
public:
    explicit SmtpClient(SmtpSettings settings);

    // Envelope from the message's sender and recipients, content renderMail(message).
    SmtpOutcome send(const MailMessage& message) const;
    // Connects, greets and, when asked to, authenticates; sends nothing. Succeeds with
    // authentication only when the server accepted the credentials.
    SmtpOutcome checkLogin() const;

    // Whether the library can speak TLS at all.
    static bool tlsAvailable();

private:
    SmtpOutcome perform(const QString* from, const QStringList* recipients,
                        const QByteArray* data) const;

    SmtpSettings m_settings;
};

}  // namespace platform
