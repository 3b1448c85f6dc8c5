#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

namespace platform {

// Installing or removing the service failed; the message says which step and why.
class ServiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ServiceDefinition {
    QString Name;            // "ZOLVardeck": the unit is "ZOLVardeck.service"
    QString DisplayName;     // the unit's description
    QString LoadOrderGroup;  // "ZOL": the unit belongs to "zol.target"
    QString ExecutablePath;  // absolute; the service runs it without arguments
    QString User;            // the account the service runs as; empty: systemd's (root)
};

// Where installation acts. The environment variables VARDECK_SYSTEMD_UNIT_DIR and
// VARDECK_SYSTEMCTL replace the defaults, for packaging and for tests that must not touch
// the real system.
struct ServiceManagerSettings {
    QString UnitFolder = QStringLiteral("/etc/systemd/system");
    QString Systemctl = QStringLiteral("systemctl");  // a program, run without a shell

    static ServiceManagerSettings fromEnvironment();
};

QString serviceUnitFileName(const ServiceDefinition& definition);  // "ZOLVardeck.service"
QString groupTargetFileName(const ServiceDefinition& definition);  // "zol.target"
QString serviceUnitText(const ServiceDefinition& definition);
QString groupTargetText(const ServiceDefinition& definition);

// Writes the unit (and the group's target when missing), reloads systemd and enables both,
// so the service starts with the system.
void installService(const ServiceDefinition& definition, const ServiceManagerSettings& manager);
// Stops and disables the service and removes its unit; the group's target stays for the
// other services of the group.
void uninstallService(const ServiceDefinition& definition, const ServiceManagerSettings& manager);

// The service application frame. From the command line it installs ("/install", with
// "--user NAME" for the account the service is to run as), uninstalls ("/uninstall"; "-"
// works as well as "/", any letter case) or serves: runs in
// the foreground, calls OnStart in the main thread once the event loop runs and OnStop in
// the main thread on the first SIGTERM or SIGINT, then ends with exit code 0. A start or
// stop that throws is reported on standard error and ends with exit code 1.
class ServiceApplication {
public:
    explicit ServiceApplication(
        ServiceDefinition definition,
        ServiceManagerSettings manager = ServiceManagerSettings::fromEnvironment());

    std::function<void()> OnStart;
    std::function<void()> OnStop;

    // Needs a QCoreApplication. The arguments follow the program path, as in argv[1..].
    int Run(const QStringList& arguments);

private:
    int serve();

    ServiceDefinition definition_;
    ServiceManagerSettings manager_;
};

}  // namespace platform
