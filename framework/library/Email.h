#pragma once

#include <QString>
#include <QStringList>

#include "framework/library/SecretText.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpClient.h"

namespace zol {

// The SSL/TLS versions the e-mail settings store as numbers.
enum TIdSSLVersion { sslvSSLv2, sslvSSLv23, sslvSSLv3, sslvTLSv1, sslvTLSv1_1, sslvTLSv1_2 };

// 0 TLSv1, 1 SSLv2, 2 SSLv23, 3 SSLv3; any other code SSLv2.
TIdSSLVersion IntToSSLVersion(int codigo);
// The inverse; TLSv1_1 and TLSv1_2 are stored as 1.
int SSLVersionToInt(TIdSSLVersion versao);

// How the settings reach the SMTP client. Port: the text as a number, 25 when it is not
// one (0 or out of range: no port). Authentication kind starting with "N": no
// authentication, and the connection is upgraded with STARTTLS only when the server
// offers it (the SSL flag is not looked at). Otherwise the credentials are sent, and
// never in clear: SSL flag "S" or "1" means TLS from the first byte, anything else a
// STARTTLS the server must offer. SSL 2 and 3 no longer exist: those settings negotiate
// the best version both sides share; TLSv1 accepts TLS 1.0 and later.
platform::SmtpSettings smtpSettingsFrom(const QString& servidor, const QString& porta,
                                        const QString& tipoAutenticacao, const QString& usuario,
                                        const SecretText& senha, const QString& ssl, int versaoSsl);

// The certificate authorities an SMTP server's certificate may be signed by besides the
// system's store: an installation's private authority, as a PEM file named
// "SmtpAuthorities.pem" beside the program. Read at each sending; without the file, the
// store alone (the default). Empty when there is none.
QString smtpCertificateAuthorities();

// The message identifier of a mail: CodigoGUID followed by the sender address from its
// "@" on (the whole address when it has none).
QString messageIdFor(const QString& remetente);

// Sends one message over SMTP. `mensagem` is a message with its MIME body already built
// (EditorEmail) or null for a message made here: the HTML body (CRs as "<br />") and one
// part per attachment. The POP arguments are accepted for the callers' sake; sending uses
// SMTP alone. Every failure is reported (shown in a box, or when `silencioso` stored in
// `erro`) and gives False; nothing is raised. A failed sending is offered again to the
// user while they answer "Sim". With `somenteTeste`, connects and authenticates only.
// The machine's network connection is checked first unless the server is this machine.
bool EnviaMailSistema(platform::MailMessage* mensagem, const QString& popServidor,
                      const QString& popPorta, const QString& popUsuario,
                      const SecretText& popSenha, const QString& remetenteEmail,
                      const QString& popSsl, int popVersaoSsl, const QString& remetenteNome,
                      const QString& smtpServidor, const QString& smtpPorta,
                      const QString& smtpTipoAutenticacao, const QString& smtpUsuario,
                      const SecretText& smtpSenha, const QString& smtpSsl, int smtpVersaoSsl,
                      const QString& destinatarios, const QString& assunto, const QString& corpo,
                      const QStringList* anexos, int reservado, bool silencioso, QString& erro,
                      bool somenteTeste);

// Sends a mail the way Xemail_UsarConfiguracaoQEPParaEnvio says:
//   0  the library's SMTP client after the editing step (EditorEmail); the copy goes to
//      xemail_POP_CONTA as well. 0 when sent or when the user gave up, -1 when sending
//      failed (the user has been told).
//   1  Outlook: there is no Outlook here; raises zol::Exception.
//   2  the mail client program with "-compose to='..',subject='..',attachment='..'"
//      (attachment 1, then each later non-empty one after ","); apostrophes inside the
//      values would end them, so the subject's become "’" and the others' are dropped.
//      0 when the program started, -1 (and a message) when it could not.
//   3  MAPI: there is no MAPI here; says so and returns -1, as when MAPI is missing.
//   any other value does nothing and returns 0.
int EnviarEMail(const QString& remetente, const QString& para, const QString& assunto,
                const QString& corpo, bool mostrar, const QString& anexo1 = {},
                const QString& anexo2 = {}, const QString& anexo3 = {}, const QString& anexo4 = {},
                const QString& anexo5 = {}, const QString& anexo6 = {}, const QString& anexo7 = {},
                const QString& anexo8 = {}, const QString& anexo9 = {}, const QString& anexo10 = {},
                const QString& programaEmail = {});

}  // namespace zol
