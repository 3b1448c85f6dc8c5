#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <csignal>

#include "platform/systemd/ServiceApplication.h"
#include "tests/support/Files.h"

using namespace platform;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

ServiceDefinition vardeck(const QString& executable = "/opt/zol/vardeck")
{
    return {"ZOLVardeck", "ZOL Vardeck", "ZOL", executable};
}

// A unit folder and a systemctl of the test's own that records what it was asked.
class ServiceInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("units"));
        manager = {dir.filePath("units"), fakeSystemctl(0)};
    }
    QString fakeSystemctl(int exitCode)
    {
        const QString path = dir.filePath(QStringLiteral("systemctl%1").arg(exitCode));
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\necho 'saída de erro' >&2\n"
                                    "exit %2\n")
                         .arg(callsFile())
                         .arg(exitCode)
                         .toUtf8());
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        return path;
    }
    QString callsFile() const { return dir.filePath("calls"); }
    QStringList calls() const
    {
        if (!QFile::exists(callsFile()))
            return {};
        return QString::fromUtf8(testsupport::readFile(callsFile()))
            .split('\n', Qt::SkipEmptyParts);
    }
    QString unit(const char* name) const { return dir.filePath("units/") + name; }

    QTemporaryDir dir;
    ServiceManagerSettings manager;
};

TEST_F(ServiceInstallTest, InstallWritesTheUnitsAndEnablesThem)
{
    installService(vardeck(), manager);

    EXPECT_EQ(testsupport::readFile(unit("ZOLVardeck.service")),
              "[Unit]\n"
              "Description=ZOL Vardeck\n"
              "PartOf=zol.target\n"
              "Wants=network-online.target\n"
              "After=network-online.target\n"
              "\n"
              "[Service]\n"
              "Type=simple\n"
              "ExecStart=\"/opt/zol/vardeck\"\n"
              "KillSignal=SIGTERM\n"
              "NoNewPrivileges=yes\n"
              "PrivateTmp=yes\n"
              "ProtectSystem=full\n"
              "ProtectHome=yes\n"
              "ReadWritePaths=\"/opt/zol\"\n"
              "\n"
              "[Install]\n"
              "WantedBy=zol.target\n");
    EXPECT_EQ(testsupport::readFile(unit("zol.target")),
              "[Unit]\nDescription=ZOL\n\n[Install]\nWantedBy=multi-user.target\n");
    EXPECT_THAT(calls(), ElementsAre("daemon-reload", "enable zol.target ZOLVardeck.service"));
}

TEST_F(ServiceInstallTest, ExecutablePathIsQuotedSoSystemdRunsExactlyIt)
{
    const ServiceDefinition odd = vardeck(R"(/opt/a b/100%/$HOME/"x"\vardeck)");
    EXPECT_THAT(serviceUnitText(odd).toStdString(),
                HasSubstr(R"(ExecStart="/opt/a b/100%%/$$HOME/\"x\"\\vardeck")"));
    // Outside a command line systemd expands specifiers only.
    EXPECT_THAT(serviceUnitText(odd).toStdString(),
                HasSubstr(R"(ReadWritePaths="/opt/a b/100%%/$HOME")"));
    // It reads no escapes there: a folder with quotes or backslashes is refused.
    EXPECT_THROW(installService(vardeck(R"(/opt/"x"/vardeck)"), manager), ServiceError);
    EXPECT_THROW(installService(vardeck(R"(/opt/a\b/vardeck)"), manager), ServiceError);
    EXPECT_THROW(installService(vardeck("relative/vardeck"), manager), ServiceError);
    EXPECT_THROW(installService(vardeck("/opt/x\nExecStartPre=/bin/rm"), manager), ServiceError);
    EXPECT_THROW(installService({"ZOL Vardeck", "x", "ZOL", "/opt/v"}, manager), ServiceError);
    EXPECT_THAT(calls(), ::testing::IsEmpty());
}

// Hardening that leaves the installation as it is: the service still writes beside its
// executable, in a home too, and runs as the account given to /install.
TEST_F(ServiceInstallTest, UnitIsHardenedAroundTheProgramFolderAndRunsAsTheGivenUser)
{
    ServiceApplication app(vardeck("/home/zol/vardeck"), manager);
    ASSERT_EQ(app.Run({"/install", "--user", "root"}), 0);
    const QByteArray text = testsupport::readFile(unit("ZOLVardeck.service"));
    EXPECT_THAT(text.toStdString(), HasSubstr("KillSignal=SIGTERM\nUser=root\nNoNewPrivileges=yes\n"
                                              "PrivateTmp=yes\nProtectSystem=full\n"
                                              "ProtectHome=read-only\n"
                                              "ReadWritePaths=\"/home/zol\"\n"));
    ASSERT_EQ(app.Run({"-install", "--USER=root"}), 0);
    EXPECT_THAT(testsupport::readFile(unit("ZOLVardeck.service")).toStdString(),
                HasSubstr("User=root\n"));
    ASSERT_EQ(app.Run({"/install"}), 0);
    EXPECT_THAT(testsupport::readFile(unit("ZOLVardeck.service")).toStdString(),
                ::testing::Not(HasSubstr("User=")));

    // A name systemd would not take, or an account that does not exist, installs nothing.
    QFile::remove(unit("ZOLVardeck.service"));
    for (const QStringList& arguments :
         {QStringList{"/install", "--user"}, QStringList{"/install", "--user", "bad user"},
          QStringList{"/install", "--user", "-root"}, QStringList{"/install", "--user=a;b"},
          QStringList{"/install", "--user", "root\nExecStartPre=/bin/rm"},
          QStringList{"/install", "--user", QString(33, 'a')},
          QStringList{"/install", "--user", "ninguem_zol_inexistente"}}) {
        EXPECT_EQ(app.Run(arguments), 1) << arguments.join(' ').toStdString();
        EXPECT_FALSE(QFile::exists(unit("ZOLVardeck.service")))
            << arguments.join(' ').toStdString();
    }
}

// systemd itself reads the unit: no unknown setting, no bad value, nothing it warns about.
TEST_F(ServiceInstallTest, SystemdFindsNothingWrongInTheUnit)
{
    const QString analyze = QStandardPaths::findExecutable("systemd-analyze");
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    // A real program in a folder with a blank and a percent sign.
    ASSERT_TRUE(QDir(dir.path()).mkpath("opt/zol 100%"));
    const QString program = dir.filePath("opt/zol 100%/vardeck");
    ASSERT_TRUE(QFile::copy("/bin/true", program));
    for (const QString& user : {QString(), QStringLiteral("root")}) {
        ServiceDefinition definition = vardeck(program);
        definition.User = user;
        installService(definition, manager);
        QProcess verify;
        verify.setProcessChannelMode(QProcess::MergedChannels);
        verify.start(analyze, {"verify", unit("ZOLVardeck.service")});
        ASSERT_TRUE(verify.waitForFinished(60'000));
        const QString said = QString::fromLocal8Bit(verify.readAll()).trimmed();
        EXPECT_EQ(verify.exitCode(), 0) << said.toStdString();
        EXPECT_EQ(said, QString()) << user.toStdString();
    }
}

TEST_F(ServiceInstallTest, ExistingGroupTargetIsLeftAsItIs)
{
    QFile target(unit("zol.target"));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.write("# another service's target\n");
    target.close();
    installService(vardeck(), manager);
    EXPECT_EQ(testsupport::readFile(unit("zol.target")), "# another service's target\n");
}

TEST_F(ServiceInstallTest, UninstallDisablesAndRemovesTheUnit)
{
    installService(vardeck(), manager);
    QFile::remove(callsFile());
    uninstallService(vardeck(), manager);

    EXPECT_FALSE(QFile::exists(unit("ZOLVardeck.service")));
    EXPECT_TRUE(QFile::exists(unit("zol.target")));
    EXPECT_THAT(calls(), ElementsAre("disable --now ZOLVardeck.service", "daemon-reload"));
    EXPECT_THROW(uninstallService(vardeck(), manager), ServiceError);  // no longer installed
}

TEST_F(ServiceInstallTest, FailuresOfSystemctlOrTheFolderReachTheCaller)
{
    manager.Systemctl = fakeSystemctl(3);
    try {
        installService(vardeck(), manager);
        FAIL() << "a failing systemctl passed for success";
    } catch (const ServiceError& e) {
        EXPECT_THAT(e.what(), HasSubstr("daemon-reload"));
        EXPECT_THAT(e.what(), HasSubstr("saída de erro"));
    }
    EXPECT_THROW(installService(vardeck(), {dir.filePath("nowhere"), fakeSystemctl(0)}),
                 ServiceError);
    EXPECT_THROW(installService(vardeck(), {dir.filePath("units"), dir.filePath("no-such")}),
                 ServiceError);
}

TEST_F(ServiceInstallTest, CommandLineSwitchesInstallAndUninstall)
{
    ServiceApplication app(vardeck(), manager);
    bool started = false;
    app.OnStart = [&] { started = true; };

    EXPECT_EQ(app.Run({"/install"}), 0);
    EXPECT_TRUE(QFile::exists(unit("ZOLVardeck.service")));
    EXPECT_EQ(app.Run({"-UNINSTALL"}), 0);
    EXPECT_FALSE(QFile::exists(unit("ZOLVardeck.service")));
    EXPECT_EQ(app.Run({"/Uninstall"}), 1);  // not installed: reported, non-zero
    EXPECT_FALSE(started);
}

TEST_F(ServiceInstallTest, EnvironmentChoosesFolderAndCommand)
{
    qputenv("VARDECK_SYSTEMD_UNIT_DIR", "/tmp/units");
    qputenv("VARDECK_SYSTEMCTL", "/tmp/fake-systemctl");
    const ServiceManagerSettings fromEnvironment = ServiceManagerSettings::fromEnvironment();
    qunsetenv("VARDECK_SYSTEMD_UNIT_DIR");
    qunsetenv("VARDECK_SYSTEMCTL");
    EXPECT_EQ(fromEnvironment.UnitFolder, "/tmp/units");
    EXPECT_EQ(fromEnvironment.Systemctl, "/tmp/fake-systemctl");
    EXPECT_EQ(ServiceManagerSettings::fromEnvironment().UnitFolder, "/etc/systemd/system");
    EXPECT_EQ(ServiceManagerSettings::fromEnvironment().Systemctl, "systemctl");
}

TEST(ServiceServe, StartsAtOnceAndStopsOnEitherSignalInTheMainThread)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        ServiceApplication app(vardeck(), {"/nonexistent", "/nonexistent"});
        QStringList events;
        app.OnStart = [&] {
            events << "start";
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            QTimer::singleShot(10, [signal] { std::raise(signal); });
        };
        app.OnStop = [&] {
            events << "stop";
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            std::raise(signal);  // a second signal while stopping changes nothing
        };
        EXPECT_EQ(app.Run({}), 0) << signal;
        EXPECT_THAT(events, ElementsAre("start", "stop")) << signal;

        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "the signal's handling is given back";
    }
}

TEST(ServiceServe, FailingStartOrStopEndsWithNonZero)
{
    ServiceApplication failingStart(vardeck(), {});
    bool stopped = false;
    failingStart.OnStart = [] { throw std::runtime_error("sem configuração"); };
    failingStart.OnStop = [&] { stopped = true; };
    EXPECT_EQ(failingStart.Run({}), 1);
    EXPECT_FALSE(stopped);

    ServiceApplication failingStop(vardeck(), {});
    failingStop.OnStart = [] { QTimer::singleShot(0, [] { std::raise(SIGTERM); }); };
    failingStop.OnStop = [] { throw std::runtime_error("erro ao parar"); };
    EXPECT_EQ(failingStop.Run({}), 1);
}

}  // namespace
