#include "service/settings/RouterSettings.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <climits>

#include "platform/ini/IniFile.h"
#include "platform/secrets/SecretStore.h"

namespace vardeck {

namespace k = settings_keys;

ServiceFiles ServiceFiles::forExecutable(const QString& executablePath)
{
    const QFileInfo exe(executablePath);
    const QDir folder = exe.absoluteDir();
    const QString settings = folder.filePath(exe.completeBaseName() + QStringLiteral(".ini"));
    return {folder.path(), settings, platform::SecretStore::keyFileFor(settings),
            folder.filePath(QStringLiteral("Router.zol")), folder.filePath(QStringLiteral("Log"))};
}

RouterSettings readRouterSettings(const platform::IniFile& ini,
                                  const platform::SecretStore& secrets, bool markerPresent)
{
    const auto text = [&](const QString& key, const QString& defaultValue = QString()) {
        return ini.ReadString(k::kSecao, key, defaultValue);
    };
    RouterSettings s;
    s.Marcador = markerPresent;
    s.ConetarExternamente = ini.ReadBool(k::kSecao, k::kConetarExternamente, true);
    s.Host = text(k::kHost, s.Host);
    s.User = text(k::kUser, s.User);
    s.SHost = text(k::kSHost);
    s.SUser = text(k::kSUser);
    s.MHost = text(k::kMHost);
    s.MUser = text(k::kMUser);
    s.ExternoHost = text(k::kExternoHost);
    const auto limit = [&](const QString& key, int defaultValue, int highest) {
        const int value = ini.ReadInteger(k::kSecao, key, defaultValue);
        return value >= 0 && value <= highest ? value : defaultValue;
    };
    s.LogEspacoMinimoMB = limit(k::kLogEspacoMinimoMB, s.LogEspacoMinimoMB, INT_MAX);
    s.LogEspacoMinimoPercentual =
        limit(k::kLogEspacoMinimoPercentual, s.LogEspacoMinimoPercentual, 100);
    const auto positive = [&](const QString& key, int& value) {
        const int read = ini.ReadInteger(k::kSecao, key, value);
        if (read > 0)
            value = read;
    };
    positive(k::kLimiteCampoDescricao, s.Limites.CampoDescricao);
    positive(k::kLimiteRotasConexao, s.Limites.RotasConexao);
    positive(k::kLimiteBytesFila, s.Limites.BytesFila);
    positive(k::kLimiteLinhaLog, s.Limites.LinhaLog);
    if (markerPresent) {
        s.SPassword = secrets.reveal(text(k::kSPassword));
        s.MPassword = secrets.reveal(text(k::kMPassword));
    } else {
        s.Password = secrets.reveal(text(k::kPassword));
        if (s.ConetarExternamente)
            s.ExternoCredencial = secrets.reveal(text(k::kExternoCredencial));
    }
    return s;
}

double timeScaleFromEnvironment()
{
    bool ok = false;
    const double scale =
        QString::fromLocal8Bit(qgetenv(kTimeScaleVariable)).trimmed().toDouble(&ok);
    return ok && scale > 0 && scale <= 1 ? scale : 1.0;
}

RouterIntervals scaledIntervals(double scale)
{
    RouterIntervals intervals;
    if (!(scale > 0 && scale < 1))
        return intervals;
    const auto scaled = [scale](std::chrono::milliseconds& value) {
        value =
            std::chrono::milliseconds(std::max<qint64>(1, qint64(double(value.count()) * scale)));
    };
    scaled(intervals.Ping);
    scaled(intervals.Silencio);
    scaled(intervals.RespostaPing);
    scaled(intervals.Reconexao);
    scaled(intervals.Memoria);
    scaled(intervals.Reset);
    scaled(intervals.Comandos);
    scaled(intervals.ClienteReconexao);
    scaled(intervals.EspacoLog);
    scaled(intervals.AvisoLog);
    // Whole seconds, as MQTT counts them, and never below 5: a broker drops a client that says
    // nothing for one and a half keep-alives, which a busy test machine must not bring about.
    intervals.ClienteKeepAlive = std::chrono::seconds(
        std::max<qint64>(5, qint64(double(intervals.ClienteKeepAlive.count()) * scale)));
    return intervals;
}

ConnectionPlan planConnections(const RouterSettings& s)
{
    ConnectionPlan plan;
    if (s.Marcador) {
        plan.Connections.append({ConnectionRole::Slave, s.SHost, s.SUser, s.SPassword});
        if (!s.MHost.isEmpty() && !s.MUser.isEmpty() && !s.MPassword.isEmpty())
            plan.Connections.append({ConnectionRole::Master, s.MHost, s.MUser, s.MPassword});
        return plan;
    }
    plan.Connections.append({ConnectionRole::Slave, s.Host, s.User, s.Password});
    if (!s.ConetarExternamente)
        return plan;
    if (s.ExternoHost.isEmpty())
        plan.Warnings.append(
            QStringLiteral("Conexão externa não adicionada: \"%1\" está ligado, mas o endereço "
                           "do broker externo (\"%2\") não está configurado")
                .arg(k::kConetarExternamente, k::kExternoHost));
    else
        plan.Connections.append(
            {ConnectionRole::Master, s.ExternoHost, s.ExternoCredencial, s.ExternoCredencial});
    return plan;
}

bool isExternalBroker(const RouterSettings& settings, const QString& brokerHost)
{
    return !settings.ExternoHost.isEmpty() &&
           settings.ExternoHost.compare(brokerHost.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace vardeck
