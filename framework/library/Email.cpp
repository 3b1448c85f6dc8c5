#include "framework/library/Email.h"

#include <QFileInfo>
#include <QProcess>

#include "framework/library/Codes.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/MachineFacts.h"
#include "framework/library/MailEditor.h"
#include "framework/library/Messages.h"
#include "platform/core/AppPaths.h"

namespace zol {
namespace {

platform::TlsFloor tlsFloorFor(TIdSSLVersion versao)
{
    switch (versao) {
        case sslvTLSv1:
            return platform::TlsFloor::Tls1_0;
        case sslvTLSv1_1:
            return platform::TlsFloor::Tls1_1;
        case sslvTLSv1_2:
            return platform::TlsFloor::Tls1_2;
        case sslvSSLv2:
        case sslvSSLv23:
        case sslvSSLv3:
            break;
    }
    return platform::TlsFloor::Negotiate;
}

bool isThisMachine(const QString& servidor)
{
    const QString host = servidor.trimmed().toLower();
    return host == u"localhost" || host.startsWith(QStringLiteral("127.")) || host == u"::1";
}

const QString kFalhaComunicacao = QStringLiteral(
    "Falha na comunicação com o servidor de email SMTP, não foi possivel fazer o envio de email.");

}  // namespace

TIdSSLVersion IntToSSLVersion(int codigo)
{
    switch (codigo) {
        case 0:
            return sslvTLSv1;
        case 2:
            return sslvSSLv23;
        case 3:
            return sslvSSLv3;
        default:
            return sslvSSLv2;
    }
}

int SSLVersionToInt(TIdSSLVersion versao)
{
    switch (versao) {
        case sslvTLSv1:
            return 0;
        case sslvSSLv23:
            return 2;
        case sslvSSLv3:
            return 3;
        case sslvSSLv2:
        case sslvTLSv1_1:
        case sslvTLSv1_2:
            break;
    }
    return 1;
}

platform::SmtpSettings smtpSettingsFrom(const QString& servidor, const QString& porta,
                                        const QString& tipoAutenticacao, const QString& usuario,
                                        const SecretText& senha, const QString& ssl, int versaoSsl)
{
    platform::SmtpSettings settings;
    settings.host = servidor.trimmed();
    bool numero = false;
    const int valor = porta.trimmed().toInt(&numero);
    settings.port = !numero ? 25 : (valor > 0 && valor <= 65535 ? static_cast<quint16>(valor) : 0);
    settings.user = usuario;
    settings.password = senha.reveal();
    settings.tlsFloor = tlsFloorFor(IntToSSLVersion(versaoSsl));
    settings.extraCertificateAuthorities = smtpCertificateAuthorities();
    if (tipoAutenticacao.startsWith(u'N', Qt::CaseInsensitive)) {
        settings.authenticate = false;
        settings.security = platform::SmtpSecurity::StartTlsWhenOffered;
    } else {
        settings.authenticate = true;
        settings.security = (ssl == u"S" || ssl == u"1") ? platform::SmtpSecurity::ImplicitTls
                                                         : platform::SmtpSecurity::StartTlsRequired;
    }
    return settings;
}

QString smtpCertificateAuthorities()
{
    const QString arquivo = platform::executableFolder() + QStringLiteral("SmtpAuthorities.pem");
    return QFileInfo::exists(arquivo) ? arquivo : QString();
}

QString messageIdFor(const QString& remetente)
{
    const qsizetype arroba = remetente.indexOf(u'@');
    return CodigoGUID() + (arroba < 0 ? remetente : remetente.mid(arroba));
}

bool EnviaMailSistema(platform::MailMessage* mensagem, const QString&, const QString&,
                      const QString&, const SecretText&, const QString& remetenteEmail,
                      const QString&, int, const QString& remetenteNome,
                      const QString& smtpServidor, const QString& smtpPorta,
                      const QString& smtpTipoAutenticacao, const QString& smtpUsuario,
                      const SecretText& smtpSenha, const QString& smtpSsl, int smtpVersaoSsl,
                      const QString& destinatarios, const QString& assunto, const QString& corpo,
                      const QStringList* anexos, int, bool silencioso, QString& erro,
                      bool somenteTeste)
{
    erro.clear();
    const auto reporta = [&](const QString& texto) {
        if (silencioso)
            erro = texto;
        else
            MsgInfo(texto, 396, 860);
    };

    try {
        if (!isThisMachine(smtpServidor) && !IsConnectedInternet()) {
            reporta(QStringLiteral(
                "Não há conexão de internet, não foi possivel fazer o envio de email."));
            return false;
        }

        platform::MailMessage propria;
        platform::MailMessage& email = mensagem ? *mensagem : propria;
        email.fromAddress = remetenteEmail;
        email.fromName = remetenteNome;
        email.recipients = platform::splitMailAddresses(destinatarios);
        email.priority = platform::MailPriority::Highest;
        email.subject = assunto;
        email.messageId = messageIdFor(remetenteEmail);
        if (!mensagem) {
            platform::MimePart html;
            html.contentType = "text/html";
            html.charset = "utf-8";
            html.contentId = "Mensagem.html";
            html.content = QString(corpo).replace(u'\r', QStringLiteral("<br />")).toUtf8();
            platform::MimePart misto;
            misto.contentType = "multipart/mixed";
            misto.parts.push_back(std::move(html));
            for (const QString& anexo : anexos ? *anexos : QStringList()) {
                QString motivo;
                std::optional<platform::MimePart> parte = platform::fileAttachment(anexo, &motivo);
                if (!parte)
                    throw Exception(motivo);
                parte->contentId = parte->fileName.toUtf8();
                misto.parts.push_back(std::move(*parte));
            }
            email.body = std::move(misto);
        }
        if (!somenteTeste) {
            if (email.recipients.isEmpty())
                throw Exception(QStringLiteral("Nenhum destinatário informado."));
            for (const QString& endereco : email.recipients + QStringList{email.fromAddress}) {
                if (!platform::isPlainMailAddress(endereco))
                    throw Exception(
                        QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(endereco));
            }
        }

        const platform::SmtpSettings settings =
            smtpSettingsFrom(smtpServidor, smtpPorta, smtpTipoAutenticacao, smtpUsuario, smtpSenha,
                             smtpSsl, smtpVersaoSsl);
        if (settings.security != platform::SmtpSecurity::StartTlsWhenOffered &&
            !platform::SmtpClient::tlsAvailable()) {
            reporta(QStringLiteral(
                "SSL da Autenticação Segura Falhou.\r\rPode ser uma instabilidade temporária na "
                "\rconexão de sua Internet.\r\rTente de novo agora ou mais tarde."));
            return false;
        }
        if (settings.host.isEmpty() || smtpSenha.isEmpty() || smtpUsuario.isEmpty() ||
            settings.port == 0) {
            reporta(kFalhaComunicacao);
            return false;
        }

        const platform::SmtpClient cliente(settings);
        platform::SmtpOutcome resultado = somenteTeste ? cliente.checkLogin() : cliente.send(email);
        if (!resultado.connected) {
            reporta(QStringLiteral("Erro: \r") + resultado.error);
            reporta(kFalhaComunicacao);
            return false;
        }
        if (somenteTeste) {
            if (!resultado.ok)
                reporta(QStringLiteral("Erro: \r") + resultado.error);
            return resultado.ok;
        }
        while (!resultado.ok) {
            reporta(QStringLiteral("Ocorreu um erro ao tentar enviar o email\r") + resultado.error);
            if (silencioso ||
                !MsgConfirmacao(QStringLiteral("Deseja tentar enviar novamente ?"), 396, 860))
                return false;
            resultado = cliente.send(email);
        }
        return true;
    } catch (const Exception& falha) {
        reporta(QStringLiteral("Erro no processo de envio de email\r") + falha.message());
    } catch (const std::exception& falha) {
        reporta(QStringLiteral("Erro no processo de envio de email\r") +
                QString::fromLocal8Bit(falha.what()));
    }
    return false;
}

int EnviarEMail(const QString&, const QString& para, const QString& assunto, const QString& corpo,
                bool mostrar, const QString& anexo1, const QString& anexo2, const QString& anexo3,
                const QString& anexo4, const QString& anexo5, const QString& anexo6,
                const QString& anexo7, const QString& anexo8, const QString& anexo9,
                const QString& anexo10, const QString& programaEmail)
{
    const QStringList todos = {anexo1, anexo2, anexo3, anexo4, anexo5,
                               anexo6, anexo7, anexo8, anexo9, anexo10};
    QStringList anexos;
    for (const QString& anexo : todos) {
        if (!anexo.isEmpty())
            anexos << anexo;
    }
    QString corpoHtml = corpo;
    corpoHtml.replace(u'\r', QStringLiteral("<br />"));
    if (!corpoHtml.trimmed().isEmpty())
        corpoHtml += QStringLiteral("<br />");

    switch (Xemail_UsarConfiguracaoQEPParaEnvio) {
        case 0: {
            QString destinatario = para;
            QString assuntoEditado = assunto;
            platform::MailMessage mensagem;
            if (!EditorEmail(destinatario, assuntoEditado, corpoHtml, mostrar, mensagem, anexos,
                             xemail_assinatura_email))
                return 0;
            QString erro;
            const bool enviado =
                EnviaMailSistema(&mensagem, xemail_POP_SERVIDOR, xemail_POP_PORTA, xemail_POP_CONTA,
                                 xemail_POP_SENHA, xemail_EMAIL, xemail_POP_AUTENTICACAO_SSL,
                                 xemail_POP_VersaoSSL, xemail_remetente, xemail_SMTP_SERVIDOR,
                                 xemail_SMTP_PORTA, xemail_SMTP_TIPO_AUTENTICACAO,
                                 xemail_SMTP_CONTA, xemail_SMTP_SENHA, xemail_SMTP_AUTENTICACAO_SSL,
                                 xemail_SMTP_VersaoSSL, destinatario + u';' + xemail_POP_CONTA,
                                 assuntoEditado, corpoHtml, &anexos, 0, false, erro, false);
            return enviado ? 0 : -1;
        }
        case 1:
            throw Exception(QStringLiteral(
                "O envio de e-mail pelo Outlook não está disponível neste sistema."));
        case 2: {
            const auto semApostrofo = [](QString texto) { return texto.remove(u'\''); };
            QString lista = semApostrofo(anexo1);
            for (const QString& anexo : todos.mid(1)) {
                if (!anexo.isEmpty())
                    lista += u',' + semApostrofo(anexo);
            }
            const QString composicao =
                QStringLiteral("to='%1',subject='%2',attachment='%3'")
                    .arg(semApostrofo(para), QString(assunto).replace(u'\'', u'\u2019'), lista);
            if (!QProcess::startDetached(programaEmail, {QStringLiteral("-compose"), composicao})) {
                MsgInfo(QStringLiteral("Não foi possível abrir o programa de e-mail \"%1\".")
                            .arg(programaEmail),
                        396, 860);
                return -1;
            }
            return 0;
        }
        case 3:
            MsgInfo(QStringLiteral("O envio de e-mail por MAPI não está disponível neste sistema."),
                    396, 860);
            return -1;
        default:
            return 0;
    }
}

}  // namespace zol
