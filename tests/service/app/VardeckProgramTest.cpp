// The vardeck executable as an administrator runs it: copied into a folder of its own with
// its settings file (and marker), against real brokers, stopped with SIGTERM.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <optional>

#include "platform/ini/IniFile.h"
#include "platform/secrets/SecretStore.h"
#include "service/messages/ProtMsg.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/MosquittoClients.h"
#include "tests/support/VardeckProcess.h"

using ::testing::HasSubstr;
using ::testing::Not;
using testsupport::MosquittoBroker;
using testsupport::MosquittoSubscriber;

namespace {

// Upper bound for the polling waits in this file. A wait ends as soon as its condition holds, so
// only a failing test takes the full 15 seconds.
constexpr int kWaitMs = 15'000;

// The executable of this build, in a folder of its own.
struct VardeckRun : testsupport::VardeckProcess {
    VardeckRun() : VardeckProcess(VARDECK_EXECUTABLE) {}
};

// Create() supplies the version and a fresh ID, so two calls with equal arguments give different
// texts. A test that compares an answer or a log line must keep the string it published instead of
// building it again.
QString message(const QString& origem, const QString& destino, const QString& tipo,
                const QString& acao, const QString& texto = {})
{
    vardeck::TProtMsg m;
    m.Create();
    m.IDOrigem = origem;
    m.IDDestino = destino;
    m.Tipo = tipo;
    m.Acao = acao;
    m.Mensagem = texto;
    return m.ToText();
}

TEST(VardeckProgram, ServiceStartsConnectsAndStopsCleanlyOnSigterm)
{
    // The subscribers are connected before the router starts, so a route removal sent too early
    // would reach them too and fail the check made before the stop.
    MosquittoBroker local, master;
    MosquittoSubscriber localWill(local.port(), "/MSG/+/ROUTER");
    MosquittoSubscriber masterWill(master.port(), "/MSG/+/ROUTER");
    VardeckRun router;
    // With the marker in place the connections come from the cS and cM settings, which is why the
    // log must name tcSlave and tcMaster below.
    router.setMarker();
    router.set("cSHost", local.hostAndPort());
    router.set("cMHost", master.hostAndPort());
    router.set("cMUser", "mu");
    router.set("cMPassword", "mp");
    router.start();

    // The log gets one csConnected per broker, so waiting for two means both sessions are up
    // before the log is read.
    ASSERT_TRUE(router.waitForLog("csConnected", 2)) << router.dayLog().toStdString();
    const QString log = router.dayLog();
    EXPECT_THAT(log.toStdString(), HasSubstr("  [info] Versão: ZOL Vardeck ( v 1.0.45 )\r\n"));
    EXPECT_THAT(log.toStdString(), HasSubstr("  Iniciando serviço...\r\n"));
    EXPECT_THAT(log.toStdString(), HasSubstr("Tipo: tcSlave"));
    EXPECT_THAT(log.toStdString(), HasSubstr("Tipo: tcMaster"));
    // The two raw literals join into one pattern: a timestamped heading, then host, client ID and
    // status, each on a CRLF line of its own behind 45 spaces. The port is left open because the
    // brokers choose theirs at run time.
    const QRegularExpression statusLine(
        R"(\d\d/\d\d \d\d:\d\d:\d\d  Mudança de status:\r\n {45}Host: 127\.0\.0\.1:\d+\r\n {45})"
        R"(Client ID: \w+\r\n {45}csConnected\r\n)");
    EXPECT_TRUE(statusLine.match(log).hasMatch()) << log.toStdString();
    const QString id = router.routerId();
    ASSERT_FALSE(id.isEmpty());

    // A subscriber reports a message as its topic, a space and the payload. Including the router's
    // own id ties the match to this process, and the two payload fields pick out the action del of
    // type sys.router.
    const auto isWill = [&](const QString& m) {
        return m.startsWith("/MSG/" + id + "/ROUTER ") && m.contains("|sys.router|del|");
    };
    // This snapshot is taken before SIGTERM. Without it, a removal published at connect time would
    // satisfy the two waits at the end and hide that the stop sent none.
    const QStringList beforeStop = localWill.messages();
    EXPECT_FALSE(std::any_of(beforeStop.begin(), beforeStop.end(), isWill))
        << "a removal before the stop";
    // The exit code must be 0, and afterwards both brokers must have passed the removal on, the
    // master as well as the slave.
    EXPECT_EQ(router.terminate(), 0);
    EXPECT_THAT(router.dayLog().toStdString(), HasSubstr("  Parando serviço...\r\n"));
    EXPECT_TRUE(localWill.waitFor(isWill)) << localWill.messages().join('\n').toStdString();
    EXPECT_TRUE(masterWill.waitFor(isWill)) << masterWill.messages().join('\n').toStdString();
}

TEST(VardeckProgram, SettingsChooseTheConnections)
{
    // Each broker has different credentials, so a connection that mixes up the settings is refused
    // and shows up as csConnectionRejected instead of passing unnoticed.
    MosquittoBroker local({.user = "zol_mensageria", .password = "local-pw"});
    MosquittoBroker slave({.user = "su", .password = "sp"});
    MosquittoBroker master({.user = "mu", .password = "mp"});
    MosquittoBroker external({.user = "cred", .password = "cred"});

    struct Case {
        const char* name;
        // Runs on a router that has not started yet, because the program has to find the settings
        // and the marker when it starts.
        std::function<void(VardeckRun&)> arrange;
        QList<const MosquittoBroker*> brokers;  // each gets one connection
        bool warning = false;
    };
    const Case cases[] = {
        {"marker, no master host",
         [&](VardeckRun& r) {
             // User and password of the master are given but cMHost is not. Only the slave is
             // expected, so the host alone decides whether the master connection is made.
             r.setMarker();
             r.set("cSHost", slave.hostAndPort()), r.set("cSUser", "su"), r.set("cSPassword", "sp");
             r.set("cMUser", "mu"), r.set("cMPassword", "mp");
         },
         {&slave}},
        {"marker, slave and master",
         [&](VardeckRun& r) {
             r.setMarker();
             r.set("cSHost", slave.hostAndPort()), r.set("cSUser", "su"), r.set("cSPassword", "sp");
             r.set("cMHost", master.hostAndPort()), r.set("cMUser", "mu"),
                 r.set("cMPassword", "mp");
         },
         {&slave, &master}},
        {"no marker, external off",
         [&](VardeckRun& r) {
             r.set("cHost", local.hostAndPort()), r.set("cPassword", "local-pw");
             r.set("cConetarExternamente", "0");
         },
         {&local}},
        {"no marker, external on without endpoint",
         [&](VardeckRun& r) {
             // cConetarExternamente is left out here, and a missing key counts as on. With no
             // cExternoHost the external connection is skipped with a warning, while the local one
             // still comes up.
             r.set("cHost", local.hostAndPort()), r.set("cPassword", "local-pw");
         },
         {&local},
         true},
        {"no marker, external on",
         [&](VardeckRun& r) {
             r.set("cHost", local.hostAndPort()), r.set("cPassword", "local-pw");
             // The single value cExternoCredencial has to serve as both user name and password:
             // the broker asks for cred and cred, and no other setting supplies them.
             r.set("cExternoHost", external.hostAndPort()), r.set("cExternoCredencial", "cred");
         },
         {&local, &external}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VardeckRun router;
        c.arrange(router);
        router.start();
        // Waits for as many connections as the case lists, for example two for slave and master,
        // so that the counts below are taken from a settled log.
        ASSERT_TRUE(router.waitForLog("csConnected", int(c.brokers.size())))
            << router.dayLog().toStdString();
        // The total and the count per broker work together: the first rules out a connection to an
        // unlisted host, the second a missing or doubled one. The space after the port ends the
        // match, so that port 1883 is not also found in 18830.
        EXPECT_EQ(router.countInLog("[Connect] Host: "), c.brokers.size());
        for (const MosquittoBroker* broker : c.brokers)
            EXPECT_EQ(router.countInLog("[Connect] Host: " + broker->hostAndPort() + " "), 1);
        EXPECT_EQ(router.countInLog("[warning] Conexão externa não adicionada"), c.warning ? 1 : 0);
        // This text is also the beginning of the longer status names, such as
        // csConnectionRejected_ClientNotAuthorized, so a refusal of that kind is counted too.
        EXPECT_EQ(router.countInLog("csConnectionRejected"), 0);
        EXPECT_EQ(router.terminate(), 0);
    }
    EXPECT_THAT(local.log().toStdString(), HasSubstr("u'zol_mensageria'"));  // the default user
}

TEST(VardeckProgram, ProtectedAndPlainPasswordsConnectAndNeverReachTheLog)
{
    // The accented letters and the symbols would come out changed if the settings file, the store
    // or the login used the wrong encoding, and the broker would then refuse the connection.
    const QString password = "s3nh@-Secreta-Única";
    MosquittoBroker broker({.user = "zol_mensageria", .password = password});
    for (const bool protect : {true, false}) {
        SCOPED_TRACE(protect ? "protected" : "plain");
        VardeckRun router;
        // The password is protected with the key file of this router's own folder, so the program
        // finds the matching key when it starts. Every round has a new folder and therefore needs
        // its own protected text.
        const QString stored =
            protect ? platform::SecretStore(router.keyFile()).protect(password) : password;
        if (protect) {
            // If protect() handed the text back unchanged, both rounds would test the plain path.
            // The prefix shows that the stored value really is the protected form.
            ASSERT_TRUE(stored.startsWith(platform::SecretStore::kProtectedPrefix));
        }
        router.set("cHost", broker.hostAndPort());
        router.set("cPassword", stored);
        router.set("cConetarExternamente", "0");
        router.start();
        ASSERT_TRUE(router.waitForLog("csConnected")) << router.dayLog().toStdString();
        EXPECT_EQ(router.terminate(), 0);
        // The log is read after the process has ended, so the lines written while stopping are
        // searched for the password as well.
        EXPECT_THAT(router.dayLog().toStdString(), Not(HasSubstr(password.toStdString())));
    }

    // The counterpart of the loop: a wrong password has to be refused, which shows that the broker
    // does check it. The underscore asks for a status name that gives a reason. The process lives
    // on after the refusal and still stops with exit code 0.
    VardeckRun wrong;
    wrong.set("cHost", broker.hostAndPort());
    wrong.set("cPassword", "errada");
    wrong.set("cConetarExternamente", "0");
    wrong.start();
    EXPECT_TRUE(wrong.waitForLog("csConnectionRejected_")) << wrong.dayLog().toStdString();
    EXPECT_EQ(wrong.terminate(), 0);
}

TEST(VardeckProgram, ReceivedMessagesAreLoggedAndVersionRequestsAnswered)
{
    MosquittoBroker local, external;
    MosquittoSubscriber localAnswers(local.port(), "/MSG/#");
    MosquittoSubscriber externalAnswers(external.port(), "/MSG/#");
    VardeckRun router;
    router.set("cHost", local.hostAndPort());
    router.set("cExternoHost", external.hostAndPort());
    router.start();
    ASSERT_TRUE(router.waitForLog("csConnected", 2)) << router.dayLog().toStdString();
    const QString id = router.routerId();

    // Addressed to another client, passing through the router: answered all the same, with
    // every field as received but the addressing and the version.
    const auto answerTo = [&](const QString& request) {
        // Derives the expected line from the request. The receiver must be set from the sender
        // before the sender is overwritten, or both would become the router's id. A request from
        // CLIENTE1 is thus answered on /MSG/<id>/CLIENTE1 with its original ID, type and action,
        // and the version as message.
        vardeck::TProtMsg answer;
        answer.FromText(request);
        answer.IDDestino = answer.IDOrigem;
        answer.IDOrigem = id;
        answer.Mensagem = "1.0.45";
        return "/MSG/" + id + "/" + answer.IDDestino + " " + answer.ToText();
    };
    const QString versao = message("CLIENTE1", "OUTRO", "versao", "get", "qual?");
    testsupport::mosquittoPublish(local.port(), "/MSG/CLIENTE1/" + id, versao);
    // The subscription /MSG/# also delivers the request itself, so the whole line is compared,
    // topic and payload together, rather than searching for part of it.
    EXPECT_TRUE(localAnswers.waitFor([&](const QString& m) { return m == answerTo(versao); }))
        << localAnswers.messages().join('\n').toStdString();

    // Over the external broker: answered, but not logged.
    const QString externa = message("CLIENTE2", "OUTRO", "versao", "get", "pelo externo");
    testsupport::mosquittoPublish(external.port(), "/MSG/CLIENTE2/" + id, externa);
    EXPECT_TRUE(externalAnswers.waitFor([&](const QString& m) { return m == answerTo(externa); }))
        << externalAnswers.messages().join('\n').toStdString();

    // Two actions that differ only in their ending: pesq must stay out of the log, while
    // pesq.lista must appear in it.
    testsupport::mosquittoPublish(local.port(), "/MSG/CLIENTE1/ROUTER",
                                  message("CLIENTE1", "ROUTER", "sys.router", "pesq", "consulta"));
    testsupport::mosquittoPublish(local.port(), "/MSG/CLIENTE1/" + id,
                                  message("CLIENTE1", id, "sys.router", "pesq.lista", "lista"));
    testsupport::mosquittoPublish(local.port(), "/MSG/CLIENTE1/" + id,
                                  message("CLIENTE1", "X", "chat", "msg.envio", "último"));
    // The last local message serves as an end mark, so the absence checks below are not made
    // before the earlier messages had time to be logged. The six pipes after msg.envio enclose the
    // five empty parameters.
    ASSERT_TRUE(router.waitForLog("|chat|msg.envio||||||último\r\n"))
        << router.dayLog().toStdString();

    const std::string log = router.dayLog().toStdString();
    const QString indent(45, ' ');
    // An entry is the heading, then the broker's address and the text exactly as received, each on
    // a line behind 45 spaces.
    EXPECT_THAT(log, HasSubstr(("  Mensagem recebida:\r\n" + indent + local.hostAndPort() + "\r\n" +
                                indent + versao + "\r\n")
                                   .toStdString()));
    EXPECT_THAT(log, HasSubstr("|sys.router|pesq.lista|"));
    // The closing pipe makes the action match as a whole field; without it, the logged pesq.lista
    // would fail this check.
    EXPECT_THAT(log, Not(HasSubstr("|sys.router|pesq|")));
    // The external request was answered before this log was read, so its text is not missing
    // merely because it had yet to arrive.
    EXPECT_THAT(log, Not(HasSubstr("pelo externo")));
    EXPECT_EQ(router.terminate(), 0);
}

TEST(VardeckProgram, PingFileMemoryLineAndRetriesRunOnShortenedIntervals)
{
    MosquittoBroker local;
    VardeckRun router;
    router.set("cHost", local.hostAndPort());
    router.set("cConetarExternamente", "0");
    // Starts from the inherited environment, because the process gets exactly what is passed and
    // would otherwise lose variables such as PATH.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The factor multiplies the intervals: 100 ms, 1 s and 300 ms at 0.01 stand for 10 s, 100 s
    // and 30 s at full length.
    environment.insert("VARDECK_TIME_SCALE",
                       "0.01");  // ping tick 100 ms, quiet 1 s, retries 300 ms
    router.start({}, environment);
    ASSERT_TRUE(router.waitForLog("csConnected"));
    EXPECT_THAT(
        router.dayLog().toStdString(),
        HasSubstr("[warning] Intervalos encurtados para testes: VARDECK_TIME_SCALE=0.01\r\n"));

    EXPECT_TRUE(QTest::qWaitFor([&] { return router.pingFile().contains(" PING - Response\r\n"); },
                                kWaitMs))
        << router.pingFile().toStdString();
    // The request line ends right after PING, so an answer line cannot match here. No further wait
    // is needed, since an answer has been seen and its request was written before it.
    EXPECT_TRUE(QRegularExpression(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3} PING\r\n)")
                    .match(router.pingFile())
                    .hasMatch());
    // Ping traffic belongs to its own file and must not fill the day log.
    EXPECT_THAT(router.dayLog().toStdString(), Not(HasSubstr("PING - Response")));
    // The pattern demands a figure without a leading zero, so a failed memory reading of 0 would
    // not pass. The route count is 0 because no client has registered one.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return QRegularExpression(R"(  memória: [1-9]\d* Rotas: 0\r\n)")
                .match(router.dayLog())
                .hasMatch();
        },
        kWaitMs));

    // A lost broker is retried until it is back.
    local.kill();
    EXPECT_TRUE(router.waitForLog("csConnectionLost"));
    local.start();
    // The count covers the whole day log. The first csConnected dates from the start, so the
    // second can only come from the connection made after the broker returned.
    EXPECT_TRUE(router.waitForLog("csConnected", 2)) << router.dayLog().toStdString();
    EXPECT_EQ(router.terminate(), 0);
}

TEST(VardeckProgram, InstallAndUninstallTheSystemdUnit)
{
    VardeckRun router;
    ASSERT_TRUE(QDir().mkpath(router.path("units")));
    QFile fake(router.path("systemctl"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write(("#!/bin/sh\necho \"$*\" >> '" + router.path("calls") + "'\n").toUtf8());
    // Closed before it is used: buffered bytes have to reach the disk, and Linux refuses to
    // execute a file that is still open for writing.
    fake.close();
    fake.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These two variables point the program at the temporary unit folder and at the script above.
    environment.insert("VARDECK_SYSTEMD_UNIT_DIR", router.path("units"));
    environment.insert("VARDECK_SYSTEMCTL", router.path("systemctl"));

    ASSERT_EQ(router.run({"/install"}, environment), 0) << router.standardError().toStdString();
    QFile unit(router.path("units/ZOLVardeck.service"));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(unit.readAll());
    EXPECT_THAT(text.toStdString(), HasSubstr("Description=ZOL Vardeck\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("PartOf=zol.target\n"));
    EXPECT_THAT(text.toStdString(), HasSubstr("WantedBy=zol.target\n"));
    // The quotes keep a path with spaces together as one word for systemd.
    EXPECT_THAT(text.toStdString(),
                HasSubstr(("ExecStart=\"" + router.executable() + "\"\n").toStdString()));
    EXPECT_TRUE(QFile::exists(router.path("units/zol.target")));

    ASSERT_EQ(router.run({"/uninstall"}, environment), 0) << router.standardError().toStdString();
    EXPECT_FALSE(QFile::exists(router.path("units/ZOLVardeck.service")));
    QFile calls(router.path("calls"));
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    // The whole text is compared because the order counts: the reload comes before enable so that
    // systemd knows the new units, and disable comes before the reload at removal. Only the
    // service is disabled; zol.target is left alone, as other units may belong to it.
    EXPECT_EQ(calls.readAll(),
              "daemon-reload\nenable zol.target ZOLVardeck.service\n"
              "disable --now ZOLVardeck.service\ndaemon-reload\n");
}

// QT_QPA_PLATFORM goes as well as the two display variables, since an inherited value such as
// offscreen would let a window open without any display.
QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    return environment;
}

TEST(VardeckProgram, CfgInAnyCaseAndPlaceOpensTheWindowWhichStopsOnSigterm)
{
    QProcessEnvironment offscreen = withoutDisplay();
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    // One round gives the argument alone, the other in second place, each in a different mix of
    // capitals.
    for (const QStringList& arguments : {QStringList{"CfG"}, QStringList{"logtela", "cFG"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        VardeckRun window;
        window.set("cHost", "127.0.0.1:1");
        window.start(arguments, offscreen);
        ASSERT_TRUE(window.waitForLog("[info] Versão: ZOL Vardeck ( v 1.0.45 )"))
            << window.standardError().toStdString();
        // The session ends: the window closes as if its user closed it.
        EXPECT_EQ(window.terminate(), 0) << window.standardError().toStdString();
        const std::string log = window.dayLog().toStdString();
        // The stop line is written although the routing was never started, and the missing
        // [Connect] shows that opening the window alone reaches for no broker.
        EXPECT_THAT(log, HasSubstr("  Parando serviço...\r\n"));
        EXPECT_THAT(log, Not(HasSubstr("Iniciando serviço..."))) << "the window waits for INICIAR";
        EXPECT_THAT(log, Not(HasSubstr("[Connect]")));
    }
}

TEST(VardeckProgram, WindowWithoutADisplaySaysSo)
{
    VardeckRun window;
    EXPECT_EQ(window.run({"cfg"}, withoutDisplay()), 1);
    // Trimming takes off the final line break, so a line break that remains means the message has
    // more than one line.
    const QString error = window.standardError().trimmed();
    EXPECT_THAT(error.toStdString(), HasSubstr("DISPLAY"));
    EXPECT_FALSE(error.contains('\n')) << error.toStdString();
}

// A platform that cannot start here would end any program that asked for one.
TEST(VardeckProgram, ServiceNeedsNoDisplay)
{
    QProcessEnvironment environment = withoutDisplay();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    VardeckRun router;
    router.set("cHost", "127.0.0.1:1");
    router.set("cConetarExternamente", "0");
    router.start({}, environment);
    // Waits for the start line and not for csConnected, because this test runs no broker. The
    // service must stay up without one and still leave with 0 on SIGTERM.
    ASSERT_TRUE(router.waitForLog("Iniciando serviço...")) << router.standardError().toStdString();
    EXPECT_EQ(router.terminate(), 0) << router.standardError().toStdString();
}

TEST(VardeckProgram, WhatStopsTheStartGivesOneLineAndANonZeroExit)
{
    // Each case puts one obstacle in the way of the start and names a word that the error must
    // contain, so that the administrator can tell which file or folder is meant.
    const struct {
        const char* name;
        std::function<void(VardeckRun&)> arrange;
        QStringList arguments;
        const char* says;
    } cases[] = {
        {"settings file is a folder",
         [](VardeckRun& r) { QDir().mkpath(r.path("vardeck.ini")); },
         {},
         "vardeck.ini"},
        {"log folder cannot be made",
         [](VardeckRun& r) {
             // An ordinary file takes the place of the log folder. This blocks its creation even
             // for root, whom missing permissions would not stop.
             QFile blocker(r.path("Log"));
             blocker.open(QIODevice::WriteOnly);
         },
         {},
         "Log"},
        {"password of another installation",
         [](VardeckRun& r) {
             // The other folder and its key vanish when this function returns. Only the protected
             // text remains, and nothing in the router's folder can open it.
             QTemporaryDir other;
             r.set("cPassword", platform::SecretStore(other.filePath("k.key")).protect("segredo"));
         },
         {},
         "vardeck.key"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VardeckRun router;
        c.arrange(router);
        EXPECT_NE(router.run(c.arguments), 0);
        const QString error = router.standardError().trimmed();
        EXPECT_THAT(error.toStdString(), HasSubstr(c.says));
        EXPECT_FALSE(error.contains('\n')) << error.toStdString();
        // Checked in every case, though it matters for the last one: the error may name the key
        // file but must not show the password.
        EXPECT_FALSE(error.contains("segredo"));
    }
}

}  // namespace
