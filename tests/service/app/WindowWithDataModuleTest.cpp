// The window as an administrator uses it: over the real data module, against a real broker.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dialogs/MessageDialog.h"
#include "platform/ini/IniFile.h"
#include "service/app/ServiceModule.h"
#include "service/runtime/RegisterLog.h"
#include "service/window/MainWindow.h"
#include "service/window/StatusShape.h"
#include "tests/support/MosquittoBroker.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;
using ::testing::HasSubstr;

namespace {

constexpr int kWaitMs = 15'000;

// Everything runs in one process: a click starts the data module, the test stops and restarts the
// broker, and the lamp's colour shows when each change has arrived. The waits process events,
// without which neither sockets nor timers would move on.
TEST(WindowWithDataModule, StartsTheRoutingAndShowsADroppedConnection)
{
    testsupport::MosquittoBroker broker;
    QTemporaryDir dir;
    const QString exe = dir.filePath("vardeck");
    platform::IniFile ini(dir.filePath("vardeck.ini"));
    ini.WriteString("Mensageria", "cHost", broker.hostAndPort());
    ini.WriteString("Mensageria", "cConetarExternamente", "0");
    ini.WriteString("Intervalos", "ReconexaoMs", "200");
    // Answers every message dialog with Ok. A modal dialog would otherwise wait for a user who is
    // not there.
    auto answering = platform::messageHandlerHook().install(
        [](const platform::MessageRequest&) { return QMessageBox::Ok; });

    TFMMainSetup setup;
    setup.ExecutablePath = exe;
    setup.Arguments = {exe, "cfg", "logtela"};
    // The settings file and the log folder are derived from the same invented path, so both lie in
    // the temporary folder.
    setup.CreateDataModule = TdmFactory(ServiceFiles::forExecutable(exe));
    setup.ActionUpdateInterval = std::chrono::milliseconds(20);
    auto window = std::make_unique<TFMMain>(setup);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    auto* shape = window->findChild<StatusShape*>("shpStatus");
    auto* iniciar = window->findChild<QPushButton*>("btnIniciar");
    auto* sair = window->findChild<QPushButton*>("btnSair");
    const QColor green = colorFromPlatform(kCorConectado),
                 red = colorFromPlatform(kCorDesconectado);
    // Red before the click: opening the window connects nothing.
    EXPECT_EQ(shape->BrushColor(), red);

    QTest::mouseClick(iniciar, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shape->BrushColor() == green; }, kWaitMs));
    // While the routing runs, it can neither be started a second time nor left through the button.
    EXPECT_FALSE(iniciar->isEnabled());
    EXPECT_FALSE(sair->isEnabled());

    broker.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shape->BrushColor() == red; }, kWaitMs));
    // A lost connection frees both buttons, even though the retries go on in the background.
    EXPECT_TRUE(iniciar->isEnabled());
    EXPECT_TRUE(sair->isEnabled());

    // The data module retries on its own and the lamp follows.
    broker.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shape->BrushColor() == green; }, kWaitMs));

    EXPECT_TRUE(window->close());
    // The window goes before the message handler is restored, so a dialog raised during the
    // shutdown is still answered.
    window.reset();
    answering.restore();

    // Pushes out the lines of the stop before the files are read.
    TRegisterLog::i()->Flush();
    QString log;
    for (const QString& name : QDir(dir.filePath("Log")).entryList({"ZOLRouter_*.log"})) {
        QFile file(QDir(dir.filePath("Log")).filePath(name));
        if (file.open(QIODevice::ReadOnly))
            log += QString::fromUtf8(file.readAll());
    }
    EXPECT_THAT(log.toStdString(), HasSubstr("  Iniciando serviço...\r\n"));
    EXPECT_THAT(log.toStdString(), HasSubstr("csConnectionLost"));
    EXPECT_THAT(log.toStdString(), HasSubstr("  Parando serviço...\r\n"));
}

}  // namespace
