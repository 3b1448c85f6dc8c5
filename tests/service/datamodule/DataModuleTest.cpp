/*
 * Drives the data module inside the test process against a real Mosquitto broker and judges it by
 * its status, its retry state and the text it leaves in the log. The fixture writes the settings
 * and shortens the intervals first, since a module has to find both when it is built. Log and
 * environment belong to the whole process, so they are put back after each test. The tests then
 * take the broker away or block the ping file, and poll until the expected text appears.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ini/IniFile.h"
#include "service/datamodule/DataModule.h"
#include "service/router/RouterProtocol.h"
#include "service/runtime/PingFile.h"
#include "service/runtime/RegisterLog.h"
#include "tests/support/Files.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/StandardErrorCapture.h"

using namespace vardeck;
using testsupport::MosquittoBroker;

namespace {

class DataModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        files = ServiceFiles::forExecutable(dir.filePath("vardeck"));
        platform::IniFile ini(files.SettingsFile);
        ini.WriteString("Mensageria", "cHost", broker.hostAndPort());
        ini.WriteBool("Mensageria", "cConetarExternamente", false);
        // The same factor applies to the pings: 30 s between retries become 150 ms, and 100 s of
        // quiet become 500 ms.
        qputenv(kTimeScaleVariable, "0.005");  // retries every 150 ms
        // The prefix given here must agree with the file pattern in dayLog(), or the tests would
        // find no log at all.
        TRegisterLog::i()->SetProperties(nullptr, files.LogFolder, "ZOLRouter", 30);
    }
    // Detaches the shared log from this test's folder before freeing it, so the next test starts
    // with neither the old folder nor the shortened intervals.
    void TearDown() override
    {
        qunsetenv(kTimeScaleVariable);
        TRegisterLog::i()->SetProperties(nullptr, QString(), QString(), 0);
        TRegisterLog::myFree();
    }
    QString dayLog() const
    {
        // Lines still held in memory would be missed without the flush.
        TRegisterLog::i()->Flush();
        QString text;
        const QDir logs(files.LogFolder);
        for (const QString& name : logs.entryList({"ZOLRouter_*.log"}, QDir::Files, QDir::Name)) {
            QFile file(logs.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }
    bool waitForLog(const QString& text, int times = 1) const
    {
        // Counts from the start of the test, so 2 means a second occurrence and not two new ones.
        // The wait also runs the event loop that the module's timers and sockets depend on.
        return QTest::qWaitFor([&] { return dayLog().count(text) >= times; }, 10'000);
    }

    MosquittoBroker broker;
    QTemporaryDir dir;
    ServiceFiles files;
};

TEST_F(DataModuleTest, LostConnectionIsRetriedUntilBackButNotAfterAStop)
{
    Tdm dm(files);
    EXPECT_EQ(dm.StatusServico(), ssIndefinido);
    EXPECT_TRUE(dm.ReconexaoPausada());

    dm.IniciarModulo();
    ASSERT_TRUE(waitForLog("csConnected"));
    EXPECT_EQ(dm.StatusServico(), ssConectado);

    // A lost broker starts the retries, and the next connection pauses them.
    broker.kill();
    ASSERT_TRUE(waitForLog("csConnectionLost"));
    EXPECT_EQ(dm.StatusServico(), ssServicoParado);
    EXPECT_FALSE(dm.ReconexaoPausada());
    // The count so far is the baseline; only a further connect line proves that a retry took
    // place.
    const int attempts = int(dayLog().count("[Connect] Host: "));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return dayLog().count("[Connect] Host: ") > attempts; }, 10'000))
        << "the retries call IniciarModulo";
    broker.start();
    ASSERT_TRUE(waitForLog("csConnected", 2));
    // Polled on its own, because the log line may appear before the retries are paused.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dm.ReconexaoPausada(); }, 10'000));
    EXPECT_EQ(dm.StatusServico(), ssConectado);

    // A status event that comes after a stop starts no retries.
    dm.PararModulo();
    EXPECT_EQ(dm.StatusServico(), ssServicoParado);
    const int connectsAtStop = int(dayLog().count("[Connect] Host: "));
    // A client the module does not own plays the sender, and the handler is called directly. This
    // makes sure that the event arrives after the stop, which a real broker could not guarantee.
    platform::MqttClient late;
    late.BrokerHostName = broker.hostAndPort();
    dm.RouterProtocol().OnStatusChanged(&late, platform::csConnectionLost);
    EXPECT_TRUE(dm.ReconexaoPausada());
    // Three times 150 ms. The wait runs the event loop, so a retry timer started by mistake would
    // fire and add a connect line.
    QTest::qWait(450);  // three retry intervals in which nothing may happen
    EXPECT_EQ(dayLog().count("[Connect] Host: "), connectsAtStop);
    EXPECT_EQ(dm.StatusServico(), ssServicoParado);
}

// The ping lines go to a file of their own; one that cannot be written costs those lines and
// standard error hears of it, but the pings go out and are answered all the same.
TEST_F(DataModuleTest, APingFileThatCannotBeWrittenCostsNoPing)
{
    const QString pingFile = pingFilePath(files.LogFolder);
    // Opening a folder for writing fails even for root, so the error does not depend on
    // permissions.
    ASSERT_TRUE(QDir().mkpath(pingFile));  // a folder in its place
    testsupport::StandardErrorCapture standardError;
    Tdm dm(files);
    dm.IniciarModulo();
    ASSERT_TRUE(waitForLog("csConnected"));

    // A quiet connection is pinged every 500 ms here.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return standardError.text().contains("Erro ao gravar o arquivo de ping"); }, 10'000));
    // Room for two more ping periods of 500 ms. If the file error had stopped the pings or their
    // answers, the log would show it by then.
    QTest::qWait(1'000);
    EXPECT_FALSE(dayLog().contains("[PingStrategy] Erro")) << dayLog().toStdString();
    EXPECT_FALSE(dayLog().contains("PING - Lost Connection")) << dayLog().toStdString();

    // With the obstacle gone, the same module must write again without a restart and report the
    // recovery on standard error.
    ASSERT_TRUE(QDir().rmdir(pingFile));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return testsupport::readText(pingFile).contains("PING - Response"); }, 10'000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return standardError.text().contains("O arquivo de ping voltou a ser gravado"); },
        10'000))
        << standardError.text().toStdString();
    dm.PararModulo();
}

TEST_F(DataModuleTest, StatusNamesIncludeTheUnknownValue)
{
    EXPECT_EQ(connectionStatusName(platform::csConnected), "csConnected");
    EXPECT_EQ(connectionStatusName(platform::csConnectionRejected_ClientNotAuthorized),
              "csConnectionRejected_ClientNotAuthorized");
    EXPECT_EQ(connectionStatusName(42), "csUnknwon");
}

}  // namespace
