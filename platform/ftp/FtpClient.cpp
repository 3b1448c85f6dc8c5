#include "platform/ftp/FtpClient.h"

#include <curl/curl.h>

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <mutex>

namespace platform {
namespace {

void initialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What one transfer reads from or writes to, and how far it got.
struct Transfer {
    QIODevice* source = nullptr;
    QIODevice* sink = nullptr;
    QByteArray* text = nullptr;
    bool upload = false;
    bool writeFailed = false;
    const FtpClient::Progress* progress = nullptr;
};

size_t readSource(char* buffer, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 read = transfer->source->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

size_t writeSink(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const qint64 length = static_cast<qint64>(size * count);
    if (transfer->text) {
        transfer->text->append(data, length);
        return size * count;
    }
    if (!transfer->sink || transfer->sink->write(data, length) != length) {
        transfer->writeFailed = true;
        return 0;
    }
    return size * count;
}

int reportProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                   curl_off_t upNow)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (!transfer->progress || !*transfer->progress)
        return 0;
    const bool ok = transfer->upload ? (*transfer->progress)(true, upTotal, upNow)
                                     : (*transfer->progress)(false, downTotal, downNow);
    return ok ? 0 : 1;
}

QString describe(CURLcode code, const char* detail, const FtpSettings& settings,
                 const char* operation)
{
    QString text;
    switch (code) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_NOT_BUILT_IN:
            text = QStringLiteral("O FTP não está disponível nesta instalação.");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            text = QStringLiteral("Servidor FTP \"%1\" não encontrado.").arg(settings.host);
            break;
        case CURLE_COULDNT_RESOLVE_PROXY:
            text = QStringLiteral("Proxy \"%1\" não encontrado.").arg(settings.proxyHost);
            break;
        case CURLE_COULDNT_CONNECT:
            text = QStringLiteral("Não foi possível conectar ao servidor FTP %1:%2.")
                       .arg(settings.host)
                       .arg(settings.port);
            break;
        case CURLE_OPERATION_TIMEDOUT:
            text = QStringLiteral("O servidor FTP não respondeu a tempo.");
            break;
        case CURLE_SSL_CONNECT_ERROR:
            text = QStringLiteral("Falha na negociação da conexão segura com o servidor FTP.");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
            text = QStringLiteral("O certificado do servidor FTP não é confiável.");
            break;
        case CURLE_USE_SSL_FAILED:
            text = QStringLiteral("O servidor FTP não oferece conexão segura (AUTH TLS).");
            break;
        case CURLE_LOGIN_DENIED:
            text = QStringLiteral("O servidor FTP recusou o usuário ou a senha.");
            break;
        case CURLE_REMOTE_FILE_NOT_FOUND:
            text = QStringLiteral("Arquivo não encontrado no FTP.");
            break;
        case CURLE_REMOTE_ACCESS_DENIED:
            text = QStringLiteral("Acesso negado pelo servidor FTP.");
            break;
        case CURLE_QUOTE_ERROR:
            text = QStringLiteral("O servidor FTP recusou o comando.");
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            text = QStringLiteral("Transferência cancelada.");
            break;
        case CURLE_READ_ERROR:
        case CURLE_WRITE_ERROR:
            text = QStringLiteral("Falha ao ler ou gravar o arquivo local.");
            break;
        default:
            text = QStringLiteral("Falha no diálogo com o servidor FTP.");
            break;
    }
    const QString detailText = QString::fromUtf8(detail).trimmed();
    return text + QStringLiteral(" (%1) [%2]")
                      .arg(QString::fromLatin1(operation),
                           detailText.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code))
                                                : detailText);
}

// A path goes into FTP commands as it is: a line break would start a command of its own.
void checkPath(const QString& path)
{
    if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')) ||
        path.contains(QChar(0)))
        throw FtpError(QStringLiteral("Nome inválido para o FTP: \"%1\"").arg(path.simplified()));
}

}  // namespace

struct FtpClient::Handle {
    CURL* curl = nullptr;
    char detail[CURL_ERROR_SIZE] = {};
    ~Handle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

FtpClient::FtpClient(FtpSettings settings) : m_settings(std::move(settings)) {}

FtpClient::~FtpClient() = default;

void FtpClient::setSettings(FtpSettings settings)
{
    m_settings = std::move(settings);
}

bool FtpClient::activeModeUsed(const FtpSettings& settings)
{
    if (settings.passive)
        return false;
    initialiseCurl();
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    return settings.security == FtpSecurity::None || (info && info->version_num >= 0x080000);
}

bool FtpClient::connected() const
{
    return m_handle != nullptr;
}

QByteArray FtpClient::url(const QString& path) const
{
    QString host = m_settings.host.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    QByteArray out = (m_settings.security == FtpSecurity::ImplicitTls ? "ftps://" : "ftp://") +
                     QUrl::toAce(host) + ':' + QByteArray::number(m_settings.port) + '/';
    if (out.contains("://:") || host.isEmpty())
        throw FtpError(QStringLiteral("Servidor FTP não informado."));
    out += QUrl::toPercentEncoding(path, "/");
    return out;
}

void FtpClient::connect()
{
    if (m_handle)
        return;
    initialiseCurl();
    auto handle = std::make_unique<Handle>();
    handle->curl = curl_easy_init();
    if (!handle->curl)
        throw FtpError(QStringLiteral("O FTP não está disponível nesta instalação."));
    CURL* c = handle->curl;
    const long timeoutMs = static_cast<long>(m_settings.timeout.count());
    const long timeoutSeconds = std::max(1L, timeoutMs / 1000);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Every path from the login folder: the connection never changes folder, so the
    // commands sent for folders and deletions mean the same on a reused connection.
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_USE_SSL,
                     m_settings.security == FtpSecurity::None             ? CURLUSESSL_NONE
                     : m_settings.security == FtpSecurity::TlsWhenOffered ? CURLUSESSL_TRY
                                                                          : CURLUSESSL_ALL);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_settings.extraCertificateAuthorities.isEmpty()) {
        const QByteArray authorities = QFile::encodeName(m_settings.extraCertificateAuthorities);
        curl_easy_setopt(
            c, CURLOPT_CAINFO,
            authorities.constData());  // copied by libcurl; the system folder stays trusted
    }
    const QByteArray user = m_settings.user.toUtf8();
    const QByteArray password = m_settings.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, user.isEmpty() ? "anonymous" : user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    if (activeModeUsed(m_settings))
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    if (!m_settings.proxyHost.trimmed().isEmpty()) {
        const QByteArray proxy = m_settings.proxyHost.trimmed().toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        curl_easy_setopt(c, CURLOPT_PROXYTYPE, CURLPROXY_HTTP);
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
        if (m_settings.proxyPort != 0)
            curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(m_settings.proxyPort));
        if (!m_settings.proxyUser.isEmpty()) {
            const QByteArray proxyUser = m_settings.proxyUser.toUtf8();
            const QByteArray proxyPassword = m_settings.proxyPassword.toUtf8();
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, handle->detail);
    m_handle = std::move(handle);
    try {
        perform(QString(), {}, true, "conectar");
    } catch (...) {
        m_handle.reset();
        throw;
    }
}

void FtpClient::disconnect()
{
    m_handle.reset();  // closes the control connection
}

void FtpClient::perform(const QString& path, const QStringList& commands, bool noBody,
                        const char* operation)
{
    CURL* c = m_handle->curl;
    const QByteArray address = url(path);
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    std::unique_ptr<curl_slist, ListDeleter> quote;
    for (const QString& command : commands)
        quote.reset(curl_slist_append(quote.release(), command.toUtf8().constData()));
    curl_easy_setopt(c, CURLOPT_QUOTE, quote.get());
    curl_easy_setopt(c, CURLOPT_NOBODY, noBody ? 1L : 0L);
    m_handle->detail[0] = '\0';
    const CURLcode code = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    if (code != CURLE_OK)
        throw FtpError(describe(code, m_handle->detail, m_settings, operation));
}

namespace {

// Connects for one call when the caller has not, and leaves the state as it found it.
struct Session {
    FtpClient& client;
    bool own;
    explicit Session(FtpClient& c) : client(c), own(!c.connected())
    {
        if (own)
            client.connect();
    }
    ~Session()
    {
        if (own)
            client.disconnect();
    }
};

void resetTransfer(CURL* c)
{
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, 0L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, nullptr);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(-1));
}

void prepareTransfer(CURL* c, Transfer& transfer)
{
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeSink);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readSource);
    curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
}

}  // namespace

QStringList FtpClient::list(const QString& folder, bool namesOnly)
{
    checkPath(folder);
    Session session(*this);
    QByteArray text;
    Transfer transfer;
    transfer.text = &text;
    CURL* c = m_handle->curl;
    prepareTransfer(c, transfer);
    curl_easy_setopt(c, CURLOPT_DIRLISTONLY, namesOnly ? 1L : 0L);
    QString path = folder;
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    try {
        perform(path, {}, false, "listar");
    } catch (...) {
        resetTransfer(c);
        throw;
    }
    resetTransfer(c);
    QStringList lines = QString::fromUtf8(text).split(QRegularExpression(QStringLiteral("\r?\n")),
                                                      Qt::SkipEmptyParts);
    return lines;
}

void FtpClient::makeDirectory(const QString& path)
{
    checkPath(path);
    Session session(*this);
    perform(QString(), {QStringLiteral("MKD ") + path}, true, "criar pasta");
}

void FtpClient::removeFile(const QString& path)
{
    checkPath(path);
    Session session(*this);
    perform(QString(), {QStringLiteral("DELE ") + path}, true, "apagar");
}

void FtpClient::upload(const QString& localFile, const QString& remotePath)
{
    checkPath(remotePath);
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        throw FtpError(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                           .arg(localFile, file.errorString()));
    Session session(*this);
    Transfer transfer;
    transfer.source = &file;
    transfer.upload = true;
    transfer.progress = &onProgress;
    CURL* c = m_handle->curl;
    prepareTransfer(c, transfer);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    try {
        perform(remotePath, {}, false, "enviar");
    } catch (...) {
        resetTransfer(c);
        throw;
    }
    resetTransfer(c);
}

void FtpClient::download(const QString& remotePath, const QString& localFile)
{
    checkPath(remotePath);
    // The file appears only whole: a failed download leaves the old one, or none.
    QSaveFile file(localFile);
    if (!file.open(QIODevice::WriteOnly))
        throw FtpError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(localFile, file.errorString()));
    Session session(*this);
    Transfer transfer;
    transfer.sink = &file;
    transfer.progress = &onProgress;
    CURL* c = m_handle->curl;
    prepareTransfer(c, transfer);
    try {
        perform(remotePath, {}, false, "baixar");
    } catch (...) {
        resetTransfer(c);
        file.cancelWriting();
        throw;
    }
    resetTransfer(c);
    if (!file.commit())
        throw FtpError(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                           .arg(localFile, file.errorString()));
}

}  // namespace platform
