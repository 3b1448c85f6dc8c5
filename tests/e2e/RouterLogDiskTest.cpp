// A router whose day log cannot be written, or whose log folder sits on a disk of a few
// megabytes brought short of space and then to full, while clients chat through it: every
// message still arrives, the log says what it leaves out, standard error hears of the failed
// writes, and the log comes back by itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <memory>

#include "service/messages/Identifiers.h"
#include "tests/e2e/RouterTree.h"
#include "tests/support/MosquittoClients.h"
#include "tests/support/SmallFileSystem.h"

using e2e::kWaitMs;
using e2e::TreeClient;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

constexpr qint64 MB = qint64(1) << 20;

// X on the router's local broker A, Y on its master broker M: a chat from X reaches Y only
// through the router.
class RouterLogDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        router.setMarker();
        router.set("cSHost", local.hostAndPort());
        router.set("cMHost", master.hostAndPort());
        router.set("cMUser", "mu");
        router.set("cMPassword", "mp");
        router.set("cLogEspacoMinimoMB", "2");
        router.set("cLogEspacoMinimoPercentual", "0");
    }
    void TearDown() override
    {
        clients.clear();
        if (router.running()) {
            EXPECT_EQ(router.terminate(), 0) << errors().toStdString();
        }
    }

    // Starts the router and learns its identifier from its announcement on M, without reading
    // its log.
    void start()
    {
        testsupport::MosquittoSubscriber announcements(master.port(), "/MSG/+/ROUTER", "mu", "mp");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Free space looked at every 20 ms, reminders and failure reports every 1.2 s.
        environment.insert("VARDECK_TIME_SCALE", "0.02");
        router.start({}, environment);
        const QRegularExpression announcement(R"(^/MSG/(\w+)/ROUTER )");
        ASSERT_TRUE(announcements.waitFor(
            [&](const QString& m) { return announcement.match(m).hasMatch(); }, kWaitMs))
            << errors().toStdString();
        for (const QString& m : announcements.messages())
            if (const auto match = announcement.match(m); match.hasMatch())
                routerId = match.captured(1);
        clients.push_back(std::make_unique<TreeClient>(local.hostAndPort(), QString(), QString(),
                                                       vardeck::GerarIDUnico(), "estacao-x"));
        clients.push_back(std::make_unique<TreeClient>(master.hostAndPort(), "mu", "mp",
                                                       vardeck::GerarIDUnico(), "estacao-y"));
    }
    TreeClient& x() { return *clients[0]; }
    TreeClient& y() { return *clients[1]; }

    // `count` chats from X to Y through the router: whether Y received every one, once.
    bool chatAll(const QString& tag, int count)
    {
        for (int k = 0; k < count; ++k)
            x().chat(y().id(), routerId, QStringLiteral("%1-%2").arg(tag).arg(k));
        const auto received = [&] {
            std::vector<int> times(size_t(count), 0);
            for (const auto& r : y().received())
                if (r.message.Mensagem.startsWith(tag + '-'))
                    ++times[size_t(r.message.Mensagem.mid(tag.size() + 1).toInt())];
            return times;
        };
        const bool all =
            QTest::qWaitFor([&] { return std::ranges::count(received(), 0) == 0; }, kWaitMs);
        return all && std::ranges::count(received(), 1) == count;
    }

    // What the router wrote to standard error so far.
    QString errors()
    {
        errors_ += router.standardError();
        return errors_;
    }
    bool waitForError(const QString& text)
    {
        return QTest::qWaitFor([&] { return errors().contains(text); }, kWaitMs);
    }
    // While the log cannot be written: waits until the log's thread has been through every
    // line handed over so far. Standard error hears of failed writes once per reminder
    // interval of the lines' stamps (1.2 s here), so the second report from now comes from a
    // line handed over after this call unless the thread is more than an interval behind.
    bool waitUntilTheLogCaughtUp()
    {
        const qsizetype reports = errors().count("Erro ao gravar o log") + 2;
        return QTest::qWaitFor([&] { return errors().count("Erro ao gravar o log") >= reports; },
                               kWaitMs);
    }

    testsupport::MosquittoBroker local;
    testsupport::MosquittoBroker master{{.user = "mu", .password = "mp"}};
    testsupport::VardeckProcess router{VARDECK_EXECUTABLE};
    std::vector<std::unique_ptr<TreeClient>> clients;
    QString routerId;
    QString errors_;
};

// The disk fills in three steps while X keeps chatting with Y through the router.
TEST_F(RouterLogDiskTest, AFillingDiskNeverStopsTheRouting)
{
    testsupport::SmallFileSystem disk(router.path("Log"), 8 * MB);
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    ASSERT_NO_FATAL_FAILURE(start());

    // Room: each message is in the log.
    EXPECT_TRUE(chatAll("com-espaco", 100));
    EXPECT_TRUE(router.waitForLog("com-espaco-", 100));

    // Short of space: the router says so, and leaves the messages out of the log.
    disk.fillLeaving(MB);
    ASSERT_TRUE(router.waitForLog("[warning] Pouco espaço livre para o log"))
        << router.dayLog().toStdString();
    EXPECT_TRUE(chatAll("pouco-espaco", 100));
    EXPECT_TRUE(router.waitForLog("mensagens recebidas não gravadas até agora"));
    EXPECT_TRUE(router.waitForLog("memória: "));  // its own lines go on
    EXPECT_EQ(router.countInLog("pouco-espaco-"), 0);

    // Full: its own lines fail as well (here those that administrative commands make it
    // write); standard error hears of it, and the router answers and routes all the same.
    disk.fillLeaving(0);
    for (int k = 0; k < 100; ++k)
        x().command(routerId, "requisitarrotas");
    EXPECT_TRUE(waitForError("Erro ao gravar o log")) << errors().toStdString();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::ranges::count_if(x().received(), [](const auto& r) {
                       return r.message.Mensagem ==
                              QLatin1String("Requisitar Rotas efetuado com sucesso!");
                   }) >= 100;  // the router's answers reach a local client twice
        },
        kWaitMs));
    EXPECT_TRUE(chatAll("disco-cheio", 100));
    // Their lines are left out as the log's thread reaches them, while it still finds no room.
    ASSERT_TRUE(waitUntilTheLogCaughtUp()) << errors().toStdString();

    // Room again: the log says what it lost and takes the messages again.
    disk.makeRoom();
    ASSERT_TRUE(router.waitForLog("[info] Espaço livre para o log recuperado"))
        << errors().toStdString();
    EXPECT_TRUE(router.waitForLog("linhas do log não foram gravadas"));
    EXPECT_TRUE(waitForError("O log voltou a ser gravado")) << errors().toStdString();
    EXPECT_TRUE(chatAll("de-novo", 100));
    EXPECT_TRUE(router.waitForLog("de-novo-", 100));
    EXPECT_EQ(router.countInLog("disco-cheio-"), 0);
    // Standard error was told at most once per reminder interval, not once per line.
    EXPECT_LT(errors().count("Erro ao gravar o log"), 20) << errors().toStdString();
}

// A day file that refuses every write from the start (a link to a device that is always
// full): the router starts and routes all the same, and the log takes up again once the file
// can be written.
TEST_F(RouterLogDiskTest, ADayFileThatRefusesWritesNeverStopsTheRouting)
{
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    ASSERT_TRUE(QDir().mkpath(router.path("Log")));
    const QString dayFile =
        router.path("Log/ZOLRouter_" + QDate::currentDate().toString("yyyyMMdd") + ".log");
    ASSERT_TRUE(QFile::link("/dev/full", dayFile));
    // Nothing here reads the day log while it is the device: it never ends.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForError("Erro ao gravar o log")) << errors().toStdString();
    EXPECT_TRUE(chatAll("sem-log", 100));
    ASSERT_TRUE(router.running());
    ASSERT_TRUE(waitUntilTheLogCaughtUp()) << errors().toStdString();

    ASSERT_TRUE(QFile::remove(dayFile));
    EXPECT_TRUE(waitForError("O log voltou a ser gravado")) << errors().toStdString();
    EXPECT_TRUE(chatAll("com-log", 100));
    EXPECT_TRUE(router.waitForLog("com-log-", 100)) << router.dayLog().toStdString();
    EXPECT_THAT(router.dayLog().toStdString(), HasSubstr("linhas do log não foram gravadas"));
    EXPECT_THAT(router.dayLog().toStdString(), Not(HasSubstr("sem-log-")));
}

}  // namespace
