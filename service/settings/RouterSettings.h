#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>

namespace platform {
class IniFile;
class SecretStore;
}  // namespace platform

namespace vardeck {

// Section and keys of the settings file.
namespace settings_keys {
inline const QString kSecao = QStringLiteral("Mensageria");
inline const QString kConetarExternamente = QStringLiteral("cConetarExternamente");
inline const QString kHost = QStringLiteral("cHost");
inline const QString kUser = QStringLiteral("cUser");
inline const QString kPassword = QStringLiteral("cPassword");
inline const QString kSHost = QStringLiteral("cSHost");
inline const QString kSUser = QStringLiteral("cSUser");
inline const QString kSPassword = QStringLiteral("cSPassword");
inline const QString kMHost = QStringLiteral("cMHost");
inline const QString kMUser = QStringLiteral("cMUser");
inline const QString kMPassword = QStringLiteral("cMPassword");
// The external broker belongs to the installation: nothing of it is built in.
inline const QString kExternoHost = QStringLiteral("cExternoHost");
inline const QString kExternoCredencial = QStringLiteral("cExternoCredencial");
// Free space the day log leaves on its disk: below the larger of the two, received messages
// are no longer written to it.
inline const QString kLogEspacoMinimoMB = QStringLiteral("cLogEspacoMinimoMB");
inline const QString kLogEspacoMinimoPercentual = QStringLiteral("cLogEspacoMinimoPercentual");
// Bounds against faulty or hostile clients (RouterLimits).
inline const QString kLimiteCampoDescricao = QStringLiteral("cLimiteCampoDescricao");
inline const QString kLimiteRotasConexao = QStringLiteral("cLimiteRotasConexao");
inline const QString kLimiteBytesFila = QStringLiteral("cLimiteBytesFila");
inline const QString kLimiteLinhaLog = QStringLiteral("cLimiteLinhaLog");

}  // namespace settings_keys

// Where the service keeps its files: all beside the executable.
struct ServiceFiles {
    QString ExecutableFolder;
    QString SettingsFile;  // the executable's name with ".ini"
    QString KeyFile;       // the key of the protected passwords, next to the settings file
    QString MarkerFile;    // "Router.zol": its presence selects the slave-and-master settings
    QString LogFolder;     // "Log": day log and ping files

    static ServiceFiles forExecutable(const QString& executablePath);
};

// Bounds on what clients can make the router hold, far beyond what an installation reaches:
// they only stop a faulty or hostile client. A setting that is not a number above 0 keeps the
// default.
struct RouterLimits {
    int CampoDescricao = 1024;         // characters of each text of an announced description
    int RotasConexao = 250'000;        // routes one connection may hold
    int BytesFila = 64 * 1024 * 1024;  // bytes a connection holds for a slow broker
    int LinhaLog = 1024 * 1024;        // characters of a message in the day log
};

// The settings as the router uses them, passwords already opened.
struct RouterSettings {
    bool Marcador = false;  // "Router.zol" present
    bool ConetarExternamente = true;
    QString Host = QStringLiteral("localhost");
    QString User = QStringLiteral("zol_mensageria");
    QString Password;  // written by the installation; no built-in default
    QString SHost, SUser, SPassword;
    QString MHost, MUser, MPassword;
    QString ExternoHost, ExternoCredencial;
    int LogEspacoMinimoMB = 1024;       // megabytes of 1024 × 1024 bytes; 0: no limit in size
    int LogEspacoMinimoPercentual = 5;  // of the disk's size; 0: no limit in share
    RouterLimits Limites;
};

// Reads section "Mensageria"; a free-space limit out of range keeps its default. Only the passwords
// of the chosen mode are opened, so a stale protected value of the other mode does not stop the
// service. Throws platform::IniFileError or platform::SecretError.
RouterSettings readRouterSettings(const platform::IniFile& ini,
                                  const platform::SecretStore& secrets, bool markerPresent);

// The router's intervals. The defaults are the production values.
struct RouterIntervals {
    std::chrono::milliseconds Ping{10'000};          // the router's own ping tick
    std::chrono::milliseconds Silencio{100'000};     // a connection this quiet is pinged
    std::chrono::milliseconds RespostaPing{30'000};  // an unanswered ping drops the connection
    std::chrono::milliseconds Reconexao{30'000};     // retries after a lost connection
    std::chrono::milliseconds Memoria{30'000};       // the memory line
    std::chrono::milliseconds Reset{1'000};          // "resetarclients" runs this much later
    std::chrono::milliseconds Comandos{
        1'000};  // table walks of a burst of commands: one per interval
    std::chrono::seconds ClienteKeepAlive{120};          // the MQTT clients' keep-alive
    std::chrono::milliseconds ClienteReconexao{30'000};  // the MQTT clients' own retries
    std::chrono::milliseconds EspacoLog{1'000};  // the log's free space is looked at this often
    std::chrono::milliseconds AvisoLog{60'000};  // reminders of a short disk, write failures
};

// For tests only: the environment variable VARDECK_TIME_SCALE, a factor greater than 0 and at
// most 1, multiplies every interval of the router, so that a test of the executable sees its
// 10, 30 and 100-second timers run in a fraction of that (the MQTT keep-alive stays at least
// 5 seconds). Unset, unreadable or out of range, it is 1: production never sets it.
inline constexpr char kTimeScaleVariable[] = "VARDECK_TIME_SCALE";
double timeScaleFromEnvironment();
RouterIntervals scaledIntervals(double scale);

enum class ConnectionRole { Slave, Master };

struct ConnectionSetting {
    ConnectionRole Role;
    QString Host;
    QString User;
    QString Password;
};

struct ConnectionPlan {
    QList<ConnectionSetting> Connections;  // in the order they are added
    QStringList Warnings;                  // why a connection the settings ask for is missing
};

// With the marker: the slave broker, and the master broker when host, user and password are
// all set. Without it: the local broker, and the external broker when connecting externally
// is on and its endpoint is configured (its credential is both user and password).
ConnectionPlan planConnections(const RouterSettings& settings);

// The external broker's traffic is not written to the log.
bool isExternalBroker(const RouterSettings& settings, const QString& brokerHost);

}  // namespace vardeck
