#include "platform/mail/SmtpClient.h"

#include <curl/curl.h>

#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace platform {
namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Upload {
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* upload = static_cast<Upload*>(user);
    const qsizetype wanted = static_cast<qsizetype>(size * count);
    const qsizetype length = std::min(wanted, upload->data->size() - upload->offset);
    std::memcpy(buffer, upload->data->constData() + upload->offset, static_cast<size_t>(length));
    upload->offset += length;
    return static_cast<size_t>(length);
}

// What the server said, read from its replies. Only replies are looked at: the lines we
// send carry the credentials.
struct Dialogue {
    bool greeted = false;
    bool authOffered = false;
    bool authenticated = false;
    QByteArray lastReply;
};

int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* dialogue = static_cast<Dialogue*>(user);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    if (line.startsWith("220"))
        dialogue->greeted = true;
    else if (line.startsWith("250-AUTH") || line.startsWith("250 AUTH"))
        dialogue->authOffered = true;
    else if (line.startsWith("235"))
        dialogue->authenticated = true;
    if (!line.isEmpty())
        dialogue->lastReply = line;
    return 0;
}

bool isValidHost(const QString& host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    const bool ipv6 = host.contains(u':');
    for (QChar c : host) {
        const bool ok = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == u'.' || c == u'-' ||
                        c == u'_' || (ipv6 && c == u':');
        if (!ok)
            return false;
    }
    return true;
}

QString heloNameFor(const QString& configured)
{
    const QString name = configured.isEmpty() ? QSysInfo::machineHostName() : configured;
    return isValidHost(name) && !name.contains(u':') ? name : QStringLiteral("localhost");
}

long curlTlsVersion(TlsFloor floor)
{
    switch (floor) {
        case TlsFloor::Tls1_0:
            return CURL_SSLVERSION_TLSv1_0;
        case TlsFloor::Tls1_1:
            return CURL_SSLVERSION_TLSv1_1;
        case TlsFloor::Tls1_2:
            return CURL_SSLVERSION_TLSv1_2;
        case TlsFloor::Negotiate:
            break;
    }
    return CURL_SSLVERSION_DEFAULT;
}

QString describeFailure(CURLcode code, const char* detail, const Dialogue& dialogue,
                        const SmtpSettings& settings)
{
    QString text;
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_NOT_BUILT_IN:
            text = QStringLiteral("O envio por SMTP não está disponível nesta instalação.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            text = QStringLiteral("Servidor SMTP \"%1\" não encontrado.").arg(settings.host);
            break;
        case CURLE_COULDNT_CONNECT:
            text = QStringLiteral("Não foi possível conectar ao servidor SMTP %1:%2.")
                       .arg(settings.host)
                       .arg(settings.port);
            break;
        case CURLE_OPERATION_TIMEDOUT:
            text = QStringLiteral("O servidor SMTP não respondeu a tempo.");
            break;
        case CURLE_SSL_CONNECT_ERROR:
            text = QStringLiteral("Falha na negociação da conexão segura com o servidor SMTP.");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            text = QStringLiteral("O certificado do servidor SMTP não é confiável.");
            break;
        case CURLE_USE_SSL_FAILED:
            text = QStringLiteral("O servidor SMTP não oferece conexão segura (STARTTLS).");
            break;
        case CURLE_LOGIN_DENIED:
            text = QStringLiteral("O servidor SMTP recusou o usuário ou a senha.");
            break;
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            text = QStringLiteral("A conexão com o servidor SMTP foi interrompida.");
            break;
        case CURLE_WEIRD_SERVER_REPLY:
            text = QStringLiteral("Resposta inesperada do servidor SMTP.");
            break;
        default:
            text = QStringLiteral("Falha no diálogo com o servidor SMTP.");
            break;
    }
    const QString detailText = QString::fromUtf8(detail).trimmed();
    text += QStringLiteral(" [%1]").arg(
        detailText.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detailText);
    if (dialogue.lastReply.startsWith('4') || dialogue.lastReply.startsWith('5'))
        text +=
            QStringLiteral(" Resposta do servidor: %1").arg(QString::fromUtf8(dialogue.lastReply));
    return text;
}

}  // namespace

SmtpClient::SmtpClient(SmtpSettings settings) : m_settings(std::move(settings)) {}

bool SmtpClient::tlsAvailable()
{
    initialiseCurl();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return info && (info->features & CURL_VERSION_SSL);
}

SmtpOutcome SmtpClient::send(const MailMessage& message) const
{
    const QByteArray data = renderMail(message);
    return perform(&message.fromAddress, &message.recipients, &data);
}

SmtpOutcome SmtpClient::checkLogin() const
{
    return perform(nullptr, nullptr, nullptr);
}

SmtpOutcome SmtpClient::perform(const QString* from, const QStringList* recipients,
                                const QByteArray* data) const
{
    SmtpOutcome outcome;
    if (!isValidHost(m_settings.host)) {
        outcome.error = QStringLiteral("Servidor SMTP inválido: \"%1\".").arg(m_settings.host);
        return outcome;
    }
    if (m_settings.port == 0) {
        outcome.error = QStringLiteral("Porta SMTP inválida.");
        return outcome;
    }
    if (from && !isPlainMailAddress(*from)) {
        outcome.error = QStringLiteral("Endereço do remetente inválido: \"%1\".").arg(*from);
        return outcome;
    }
    if (recipients) {
        if (recipients->isEmpty()) {
            outcome.error = QStringLiteral("Nenhum destinatário informado.");
            return outcome;
        }
        for (const QString& recipient : *recipients) {
            if (!isPlainMailAddress(recipient)) {
                outcome.error =
                    QStringLiteral("Endereço de destinatário inválido: \"%1\".").arg(recipient);
                return outcome;
            }
        }
    }

    initialiseCurl();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) {
        outcome.error = QStringLiteral("Não foi possível iniciar o cliente SMTP.");
        return outcome;
    }
    CURL* handle = curl.get();
    const bool implicitTls = m_settings.security == SmtpSecurity::ImplicitTls;
    const QString host =
        m_settings.host.contains(u':') ? u'[' + m_settings.host + u']' : m_settings.host;
    const QByteArray url =
        QStringLiteral("%1://%2:%3/%4")
            .arg(implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp"), host)
            .arg(m_settings.port)
            .arg(heloNameFor(m_settings.heloName))
            .toUtf8();
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    const long timeoutMs = static_cast<long>(std::max<qint64>(m_settings.replyTimeout.count(), 1));
    const long timeoutSeconds = std::max<long>((timeoutMs + 999) / 1000, 1);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);

    curl_easy_setopt(
        handle, CURLOPT_USE_SSL,
        m_settings.security == SmtpSecurity::StartTlsWhenOffered ? CURLUSESSL_TRY : CURLUSESSL_ALL);
    curl_easy_setopt(handle, CURLOPT_SSLVERSION, curlTlsVersion(m_settings.tlsFloor));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    const QByteArray authorities = m_settings.extraCertificateAuthorities.toLocal8Bit();
    if (!authorities.isEmpty())
        curl_easy_setopt(handle, CURLOPT_CAINFO,
                         authorities.constData());  // the system folder stays trusted

    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    if (m_settings.authenticate) {
        curl_easy_setopt(handle, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
    }

    Dialogue dialogue;
    curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);  // feeds watchReplies; nothing is printed
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);

    std::unique_ptr<curl_slist, ListDeleter> recipientList;
    QByteArray mailFrom;
    Upload upload;
    if (data) {
        mailFrom = '<' + from->toUtf8() + '>';
        curl_easy_setopt(handle, CURLOPT_MAIL_FROM, mailFrom.constData());
        curl_slist* list = nullptr;
        for (const QString& recipient : *recipients) {
            const QByteArray address = '<' + recipient.toUtf8() + '>';
            list = curl_slist_append(list, address.constData());
        }
        recipientList.reset(list);
        curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, list);
        upload.data = data;
        curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(handle, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
        curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data->size()));
    } else {
        curl_easy_setopt(handle, CURLOPT_CONNECT_ONLY, 1L);
    }

    const CURLcode code = curl_easy_perform(handle);
    outcome.connected = dialogue.greeted;
    outcome.authenticated = dialogue.authenticated;
    if (code != CURLE_OK) {
        outcome.error = describeFailure(code, detail, dialogue, m_settings);
        return outcome;
    }
    if (!data && m_settings.authenticate && !dialogue.authenticated) {
        outcome.error = dialogue.authOffered
                            ? QStringLiteral("O servidor SMTP não confirmou a autenticação.")
                            : QStringLiteral("O servidor SMTP não oferece autenticação.");
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace platform
