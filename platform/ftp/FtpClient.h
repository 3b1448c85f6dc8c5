#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace platform {

enum class FtpSecurity {
    None,            // plain FTP only
    TlsWhenOffered,  // AUTH TLS when the server offers it, plain FTP otherwise
    TlsRequired,     // explicit FTPS: a server without TLS is refused
    ImplicitTls,     // TLS from the first byte ("ftps", usually port 990)
};

struct FtpSettings {
    QString host;
    quint16 port = 21;
    QString user;
    QString password;  // handed to the server only: never logged, never part of an error
    // Active mode (false) is honoured only where it cannot leak: libcurl before 8.0 opens
    // an active data connection without TLS even after PROT P, so there a connection that
    // may use TLS keeps to passive mode.
    bool passive = true;
    FtpSecurity security = FtpSecurity::TlsWhenOffered;
    // Authorities trusted besides the system's store (a PEM file); certificates and host
    // names are always verified.
    QString extraCertificateAuthorities;
    QString proxyHost;  // empty: no proxy; otherwise an HTTP proxy the control and data connections
                        // tunnel through
    quint16 proxyPort = 0;
    QString proxyUser;
    QString proxyPassword;
    std::chrono::milliseconds timeout{30'000};  // per server reply, and for a stalled transfer
};

// A failed FTP operation: a Portuguese message with the library's detail, never a credential.
class FtpError : public std::runtime_error {
public:
    explicit FtpError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// FTP on libcurl. connect() logs in and keeps the control connection open for the calls
// that follow until disconnect(); a call while disconnected connects for itself. Paths
// are relative to the login folder, "/"-separated. Every call blocks the calling thread.
class FtpClient {
public:
    // During a transfer: whether it is an upload, the bytes expected (0 when unknown) and
    // those moved so far. Returning false aborts the transfer.
    using Progress = std::function<bool(bool upload, qint64 total, qint64 done)>;

    explicit FtpClient(FtpSettings settings);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    const FtpSettings& settings() const { return m_settings; }
    // Whether data connections are active under these settings with this libcurl.
    static bool activeModeUsed(const FtpSettings& settings);
    void setSettings(FtpSettings settings);  // takes effect at the next connect

    void connect();
    void disconnect();
    bool connected() const;

    // The folder's listing: names only, or the server's detailed lines.
    QStringList list(const QString& folder, bool namesOnly);
    void makeDirectory(const QString& path);
    void removeFile(const QString& path);
    void upload(const QString& localFile, const QString& remotePath);
    void download(const QString& remotePath, const QString& localFile);

    Progress onProgress;

private:
    struct Handle;
    void perform(const QString& path, const QStringList& commands, bool noBody,
                 const char* operation);
    QByteArray url(const QString& path) const;

    FtpSettings m_settings;
    std::unique_ptr<Handle> m_handle;
};

}  // namespace platform
