#include "platform/systemd/ServiceApplication.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>

#include "platform/systemd/StopSignals.h"

namespace platform {
namespace {

[[noreturn]] void fail(const QString& message)
{
    throw ServiceError(message.toStdString());
}

void checkUnitName(const QString& what, const QString& name)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_.@-]+$"));
    if (!valid.match(name).hasMatch())
        fail(QStringLiteral("%1 inválido para o systemd: \"%2\"").arg(what, name));
}

// systemd's strict rule for user names; the account must exist, or the service never starts.
void checkUser(const QString& user)
{
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z_][A-Za-z0-9_-]{0,31}$"));
    if (!valid.match(user).hasMatch())
        fail(QStringLiteral("Nome de usuário inválido para o serviço: \"%1\"").arg(user));
    if (!::getpwnam(user.toUtf8().constData()))
        fail(QStringLiteral("O usuário \"%1\" não existe neste sistema").arg(user));
}

void checkDefinition(const ServiceDefinition& d)
{
    checkUnitName(QStringLiteral("Nome de serviço"), d.Name);
    checkUnitName(QStringLiteral("Grupo de serviço"), d.LoadOrderGroup);
    if (!QFileInfo(d.ExecutablePath).isAbsolute() || d.ExecutablePath.contains(QLatin1Char('\n')) ||
        d.DisplayName.contains(QLatin1Char('\n')))
        fail(QStringLiteral("Caminho do executável inválido para o serviço: \"%1\"")
                 .arg(d.ExecutablePath));
    // The folder is named in the unit outside a command line, where systemd reads no escapes.
    const QString folder = QFileInfo(d.ExecutablePath).absolutePath();
    if (folder.contains(QLatin1Char('"')) || folder.contains(QLatin1Char('\\')))
        fail(QStringLiteral("A pasta do serviço não pode ter aspas nem barras invertidas: \"%1\"")
                 .arg(folder));
    if (!d.User.isEmpty())
        checkUser(d.User);
}

// systemd expands "%" specifiers everywhere and "$" variables in command lines.
QString escapeSpecifiers(QString text)
{
    return text.replace(QLatin1Char('%'), QLatin1String("%%"));
}

QString quoteCommandWord(QString word)
{
    word = escapeSpecifiers(word);
    word.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('$'), QLatin1String("$$"));
    return QLatin1Char('"') + word + QLatin1Char('"');
}

void writeUnit(const QString& path, const QString& text)
{
    QSaveFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ReadGroup | QFileDevice::ReadOther) ||
        !file.commit())
        fail(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()));
}

void systemctl(const ServiceManagerSettings& manager, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(manager.Systemctl, arguments);
    const QString command = manager.Systemctl + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
    if (!process.waitForStarted(10'000))
        fail(QStringLiteral("Não foi possível executar \"%1\": %2")
                 .arg(command, process.errorString()));
    if (!process.waitForFinished(120'000)) {
        process.kill();
        process.waitForFinished(5'000);
        fail(QStringLiteral("\"%1\" não terminou").arg(command));
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(QStringLiteral("\"%1\" falhou (código %2): %3")
                 .arg(command)
                 .arg(process.exitCode())
                 .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
}

// The value of "--name VALUE" or "--name=VALUE" ("-" or "/" work as well as "--"); nothing
// when the switch is absent, an empty text when its value is missing.
std::optional<QString> switchValue(const QStringList& arguments, const QString& name)
{
    for (qsizetype k = 0; k < arguments.size(); ++k) {
        QString argument = arguments[k];
        if (argument.startsWith(QLatin1String("--")))
            argument.remove(0, 1);
        if (!argument.startsWith(QLatin1Char('/')) && !argument.startsWith(QLatin1Char('-')))
            continue;
        const QString rest = argument.mid(1);
        if (rest.compare(name, Qt::CaseInsensitive) == 0)
            return k + 1 < arguments.size() ? arguments[k + 1] : QString();
        if (rest.startsWith(name + QLatin1Char('='), Qt::CaseInsensitive))
            return rest.mid(name.size() + 1);
    }
    return std::nullopt;
}

bool hasSwitch(const QStringList& arguments, const QString& name)
{
    for (const QString& argument : arguments)
        if ((argument.startsWith(QLatin1Char('/')) || argument.startsWith(QLatin1Char('-'))) &&
            argument.mid(1).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void report(const char* what, const std::exception& e)
{
    std::fprintf(stderr, "%s: %s\n", what, e.what());
    std::fflush(stderr);
}

}  // namespace

ServiceManagerSettings ServiceManagerSettings::fromEnvironment()
{
    ServiceManagerSettings settings;
    const QString folder = qEnvironmentVariable("VARDECK_SYSTEMD_UNIT_DIR");
    const QString command = qEnvironmentVariable("VARDECK_SYSTEMCTL");
    if (!folder.isEmpty())
        settings.UnitFolder = folder;
    if (!command.isEmpty())
        settings.Systemctl = command;
    return settings;
}

QString serviceUnitFileName(const ServiceDefinition& definition)
{
    return definition.Name + QStringLiteral(".service");
}

QString groupTargetFileName(const ServiceDefinition& definition)
{
    return definition.LoadOrderGroup.toLower() + QStringLiteral(".target");
}

QString serviceUnitText(const ServiceDefinition& d)
{
    const QString target = groupTargetFileName(d);
    const QString folder = QFileInfo(d.ExecutablePath).absolutePath();
    // The service writes its log and its key beside the executable, so that folder stays
    // writable; a folder inside a home is seen read-only instead of hidden with the homes.
    const bool inAHome =
        QRegularExpression(QStringLiteral("^/(home|root|run/user)(/|$)")).match(folder).hasMatch();
    QString hardening;
    if (!d.User.isEmpty())
        hardening += QStringLiteral("User=%1\n").arg(d.User);
    hardening += QStringLiteral(
                     "NoNewPrivileges=yes\n"
                     "PrivateTmp=yes\n"
                     "ProtectSystem=full\n"
                     "ProtectHome=%1\n"
                     "ReadWritePaths=%2\n")
                     .arg(inAHome ? QStringLiteral("read-only") : QStringLiteral("yes"),
                          QLatin1Char('"') + escapeSpecifiers(folder) + QLatin1Char('"'));
    return QStringLiteral(
               "[Unit]\n"
               "Description=%1\n"
               "PartOf=%2\n"
               "Wants=network-online.target\n"
               "After=network-online.target\n"
               "\n"
               "[Service]\n"
               "Type=simple\n"
               "ExecStart=%3\n"
               "KillSignal=SIGTERM\n"
               "%4"
               "\n"
               "[Install]\n"
               "WantedBy=%2\n")
        .arg(escapeSpecifiers(d.DisplayName), target, quoteCommandWord(d.ExecutablePath),
             hardening);
}

QString groupTargetText(const ServiceDefinition& d)
{
    return QStringLiteral(
               "[Unit]\n"
               "Description=%1\n"
               "\n"
               "[Install]\n"
               "WantedBy=multi-user.target\n")
        .arg(escapeSpecifiers(d.LoadOrderGroup));
}

void installService(const ServiceDefinition& definition, const ServiceManagerSettings& manager)
{
    checkDefinition(definition);
    const QDir folder(manager.UnitFolder);
    if (!folder.exists())
        fail(QStringLiteral("A pasta de units do systemd não existe: \"%1\"")
                 .arg(manager.UnitFolder));
    const QString target = folder.filePath(groupTargetFileName(definition));
    if (!QFileInfo::exists(target))
        writeUnit(target, groupTargetText(definition));
    writeUnit(folder.filePath(serviceUnitFileName(definition)), serviceUnitText(definition));
    systemctl(manager, {QStringLiteral("daemon-reload")});
    systemctl(manager, {QStringLiteral("enable"), groupTargetFileName(definition),
                        serviceUnitFileName(definition)});
}

void uninstallService(const ServiceDefinition& definition, const ServiceManagerSettings& manager)
{
    checkDefinition(definition);
    const QString unit = QDir(manager.UnitFolder).filePath(serviceUnitFileName(definition));
    if (!QFileInfo::exists(unit))
        fail(QStringLiteral("O serviço \"%1\" não está instalado (\"%2\" não existe)")
                 .arg(definition.Name, unit));
    systemctl(manager, {QStringLiteral("disable"), QStringLiteral("--now"),
                        serviceUnitFileName(definition)});
    if (!QFile::remove(unit))
        fail(QStringLiteral("Não foi possível remover \"%1\"").arg(unit));
    systemctl(manager, {QStringLiteral("daemon-reload")});
}

ServiceApplication::ServiceApplication(ServiceDefinition definition, ServiceManagerSettings manager)
    : definition_(std::move(definition)), manager_(std::move(manager))
{
}

int ServiceApplication::Run(const QStringList& arguments)
{
    const bool install = hasSwitch(arguments, QStringLiteral("install"));
    if (install || hasSwitch(arguments, QStringLiteral("uninstall"))) {
        try {
            if (install) {
                ServiceDefinition definition = definition_;
                if (const auto user = switchValue(arguments, QStringLiteral("user"))) {
                    if (user->isEmpty())
                        fail(QStringLiteral("Falta o nome do usuário depois de --user"));
                    definition.User = *user;
                }
                installService(definition, manager_);
            } else
                uninstallService(definition_, manager_);
        } catch (const ServiceError& e) {
            report(install ? "Falha ao instalar o serviço" : "Falha ao desinstalar o serviço", e);
            return 1;
        }
        std::printf("Serviço \"%s\" %s.\n", qPrintable(definition_.Name),
                    install ? "instalado" : "desinstalado");
        std::fflush(stdout);
        return 0;
    }
    return serve();
}

int ServiceApplication::serve()
{
    StopSignals stopSignals;
    bool stopping = false;
    QSocketNotifier notifier(stopSignals.readEnd(), QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        stopSignals.drain();
        if (stopping)
            return;
        stopping = true;
        try {
            if (OnStop)
                OnStop();
        } catch (const std::exception& e) {
            report("Falha ao parar o serviço", e);
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, [&] {
        try {
            if (OnStart)
                OnStart();
        } catch (const std::exception& e) {
            report("Falha ao iniciar o serviço", e);
            stopping = true;
            QCoreApplication::exit(1);
        }
    });
    return QCoreApplication::exec();
}

}  // namespace platform
