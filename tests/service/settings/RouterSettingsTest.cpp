#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <climits>

#include "platform/ini/IniFile.h"
#include "platform/secrets/SecretStore.h"
#include "service/settings/RouterSettings.h"

using namespace vardeck;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// One expected connection as "role host user password".
QStringList describe(const ConnectionPlan& plan)
{
    QStringList out;
    for (const ConnectionSetting& c : plan.Connections)
        out << QStringLiteral("%1 %2 %3 %4")
                   .arg(c.Role == ConnectionRole::Slave ? "slave" : "master", c.Host, c.User,
                        c.Password);
    return out;
}

class RouterSettingsTest : public ::testing::Test {
protected:
    RouterSettingsTest()
        : files(ServiceFiles::forExecutable(dir.filePath("vardeck"))),
          ini(files.SettingsFile),
          secrets(files.KeyFile)
    {
    }
    void set(const QString& key, const QString& value)
    {
        ini.WriteString("Mensageria", key, value);
    }
    ConnectionPlan plan(bool marker)
    {
        return planConnections(readRouterSettings(ini, secrets, marker));
    }

    QTemporaryDir dir;
    ServiceFiles files;
    platform::IniFile ini;
    platform::SecretStore secrets;
};

TEST_F(RouterSettingsTest, FilesLieBesideTheExecutable)
{
    const ServiceFiles f = ServiceFiles::forExecutable("/opt/zol/vardeck");
    EXPECT_EQ(f.ExecutableFolder, "/opt/zol");
    EXPECT_EQ(f.SettingsFile, "/opt/zol/vardeck.ini");
    EXPECT_EQ(f.KeyFile, "/opt/zol/vardeck.key");
    EXPECT_EQ(f.MarkerFile, "/opt/zol/Router.zol");
    EXPECT_EQ(f.LogFolder, "/opt/zol/Log");
}

TEST_F(RouterSettingsTest, ExternalOffGivesOneLocalConnectionWithTheDefaults)
{
    set("cConetarExternamente", "0");
    EXPECT_THAT(describe(plan(false)), ElementsAre("slave localhost zol_mensageria "));
    EXPECT_THAT(plan(false).Warnings, IsEmpty());
}

TEST_F(RouterSettingsTest, ExternalConnectionNeedsItsEndpoint)
{
    // On by default, but no endpoint is built in: one local connection and a warning.
    const ConnectionPlan missing = plan(false);
    EXPECT_THAT(describe(missing), ElementsAre("slave localhost zol_mensageria "));
    ASSERT_EQ(missing.Warnings.size(), 1);
    EXPECT_THAT(missing.Warnings[0].toStdString(), HasSubstr("cExternoHost"));

    set("cHost", "10.0.0.5:1884");
    set("cPassword", "local");
    set("cExternoHost", "ext.example:8883");
    set("cExternoCredencial", secrets.protect("cred"));
    EXPECT_THAT(describe(plan(false)), ElementsAre("slave 10.0.0.5:1884 zol_mensageria local",
                                                   "master ext.example:8883 cred cred"));
    EXPECT_THAT(plan(false).Warnings, IsEmpty());
}

TEST_F(RouterSettingsTest, MarkerSelectsSlaveAndMasterSettings)
{
    set("cSHost", "slave.local");
    set("cSUser", "su");
    set("cSPassword", secrets.protect("sp"));
    set("cExternoHost", "ext.example");  // not used with the marker
    const struct {
        const char* mHost;
        const char* mUser;
        const char* mPassword;
        bool master;
    } cases[] = {
        {"master.example", "mu", "mp", true},
        {"", "mu", "mp", false},
        {"master.example", "", "mp", false},
        {"master.example", "mu", "", false},
    };
    for (const auto& c : cases) {
        set("cMHost", c.mHost);
        set("cMUser", c.mUser);
        set("cMPassword", c.mPassword[0] ? secrets.protect(c.mPassword) : QString());
        QStringList expected{"slave slave.local su sp"};
        if (c.master)
            expected << "master master.example mu mp";
        EXPECT_EQ(describe(plan(true)), expected)
            << c.mHost << "/" << c.mUser << "/" << c.mPassword;
        EXPECT_THAT(plan(true).Warnings, IsEmpty());
    }
}

TEST_F(RouterSettingsTest, PlainAndProtectedPasswordsBothWork)
{
    set("cSPassword", "plain-secret");
    set("cMHost", "m");
    set("cMUser", "mu");
    set("cMPassword", secrets.protect("protected-secret"));
    const RouterSettings s = readRouterSettings(ini, secrets, true);
    EXPECT_EQ(s.SPassword, "plain-secret");
    EXPECT_EQ(s.MPassword, "protected-secret");
}

TEST_F(RouterSettingsTest, OnlyTheChosenModesPasswordsAreOpened)
{
    set("cMHost", "m");
    set("cMPassword", "{AESGCM1}garbage");  // stale, from another installation
    set("cConetarExternamente", "false");
    EXPECT_NO_THROW(readRouterSettings(ini, secrets, false));
    EXPECT_THROW(readRouterSettings(ini, secrets, true), platform::SecretError);
}

TEST_F(RouterSettingsTest, ExternalBrokerIsRecognisedByItsHost)
{
    RouterSettings s;
    EXPECT_FALSE(isExternalBroker(s, ""));  // none configured matches nothing
    s.ExternoHost = "Ext.Example:1883";
    EXPECT_TRUE(isExternalBroker(s, "ext.example:1883"));
    EXPECT_FALSE(isExternalBroker(s, "ext.example"));
    EXPECT_FALSE(isExternalBroker(s, "localhost"));
}

// The free space the day log leaves: 1 GB and 5% unless set; a value out of range is ignored.
TEST_F(RouterSettingsTest, LogFreeSpaceLimitsHaveSafeDefaults)
{
    const struct {
        const char* megabytes;  // nullptr: unset
        const char* percent;
        int expectedMegabytes;
        int expectedPercent;
    } cases[] = {
        {nullptr, nullptr, 1024, 5}, {"200", "2", 200, 2},   {"0", "0", 0, 0},
        {"-1", "101", 1024, 5},      {"muito", "", 1024, 5}, {"2147483647", "100", INT_MAX, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.megabytes ? c.megabytes : "unset");
        platform::IniFile fresh(dir.filePath(QStringLiteral("limits.ini")));
        fresh.EraseSection("Mensageria");
        if (c.megabytes)
            fresh.WriteString("Mensageria", "cLogEspacoMinimoMB", c.megabytes);
        if (c.percent)
            fresh.WriteString("Mensageria", "cLogEspacoMinimoPercentual", c.percent);
        const RouterSettings s = readRouterSettings(fresh, secrets, false);
        EXPECT_EQ(s.LogEspacoMinimoMB, c.expectedMegabytes);
        EXPECT_EQ(s.LogEspacoMinimoPercentual, c.expectedPercent);
    }
}

TEST_F(RouterSettingsTest, LimitsHaveDefaultsBeyondAnyInstallationAndOnlyPositiveValuesReplaceThem)
{
    const RouterLimits defaults = readRouterSettings(ini, secrets, false).Limites;
    EXPECT_EQ(defaults.CampoDescricao, 1024);
    EXPECT_EQ(defaults.RotasConexao, 250'000);
    EXPECT_EQ(defaults.BytesFila, 64 * 1024 * 1024);
    EXPECT_EQ(defaults.LinhaLog, 1024 * 1024);

    set("cLimiteCampoDescricao", "200");
    set("cLimiteRotasConexao", "5000");
    set("cLimiteBytesFila", "1048576");
    set("cLimiteLinhaLog", "4096");
    const RouterLimits set1 = readRouterSettings(ini, secrets, true).Limites;
    EXPECT_EQ(set1.CampoDescricao, 200);
    EXPECT_EQ(set1.RotasConexao, 5000);
    EXPECT_EQ(set1.BytesFila, 1048576);
    EXPECT_EQ(set1.LinhaLog, 4096);

    for (const char* bad : {"0", "-5", "muitas", ""}) {
        set("cLimiteRotasConexao", bad);
        EXPECT_EQ(readRouterSettings(ini, secrets, false).Limites.RotasConexao, 250'000) << bad;
    }
}

TEST_F(RouterSettingsTest, IntervalsAreProductionUnlessATestScalesThemDown)
{
    using namespace std::chrono_literals;
    const RouterIntervals production = scaledIntervals(1.0);
    EXPECT_EQ(production.Ping, 10'000ms);
    EXPECT_EQ(production.Silencio, 100'000ms);
    EXPECT_EQ(production.RespostaPing, 30'000ms);
    EXPECT_EQ(production.Reconexao, 30'000ms);
    EXPECT_EQ(production.Memoria, 30'000ms);
    EXPECT_EQ(production.Reset, 1'000ms);
    EXPECT_EQ(production.Comandos, 1'000ms);
    EXPECT_EQ(production.ClienteKeepAlive, 120s);
    EXPECT_EQ(production.ClienteReconexao, 30'000ms);
    EXPECT_EQ(production.EspacoLog, 1'000ms);
    EXPECT_EQ(production.AvisoLog, 60'000ms);

    const RouterIntervals fast = scaledIntervals(0.01);
    EXPECT_EQ(fast.Ping, 100ms);
    EXPECT_EQ(fast.Silencio, 1'000ms);
    EXPECT_EQ(fast.RespostaPing, 300ms);
    EXPECT_EQ(fast.Reconexao, 300ms);
    EXPECT_EQ(fast.Memoria, 300ms);
    EXPECT_EQ(fast.Reset, 10ms);
    EXPECT_EQ(fast.Comandos, 10ms);
    EXPECT_EQ(fast.ClienteKeepAlive, 5s);  // whole seconds, never so short a busy machine trips it
    EXPECT_EQ(scaledIntervals(0.5).ClienteKeepAlive, 60s);
    EXPECT_EQ(fast.ClienteReconexao, 300ms);
    EXPECT_EQ(fast.EspacoLog, 10ms);
    EXPECT_EQ(fast.AvisoLog, 600ms);
    EXPECT_EQ(scaledIntervals(1e-9).Reset, 1ms);

    const struct {
        const char* value;  // nullptr: unset
        double scale;
    } cases[] = {{nullptr, 1.0}, {"", 1.0},     {"0.01", 0.01}, {" 0.5 ", 0.5},
                 {"1", 1.0},     {"2", 1.0},    {"0", 1.0},     {"-0.1", 1.0},
                 {"abc", 1.0},   {"0,01", 1.0}, {"nan", 1.0},   {"1e-3", 1e-3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            qputenv(kTimeScaleVariable, c.value);
        else
            qunsetenv(kTimeScaleVariable);
        EXPECT_DOUBLE_EQ(timeScaleFromEnvironment(), c.scale);
    }
    qunsetenv(kTimeScaleVariable);
}

}  // namespace
