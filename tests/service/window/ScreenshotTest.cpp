#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "tests/service/window/WindowFixture.h"

using namespace vardeck;
using namespace vardeck::testing;

namespace {

// Pictures of the window for a person to look at; the test checks only that they were made.
TEST_F(WindowTest, WritesScreenshotsOfTheLogAndConfigurationTabs)
{
    const QString buildFolder =
        qEnvironmentVariable("VARDECK_TEST_BINARY_DIR", QDir::currentPath());
    const QString folder = QDir(buildFolder).filePath("screenshots");
    ASSERT_TRUE(QDir().mkpath(folder));

    writeSettings(
        "[Mensageria]\ncConetarExternamente=1\ncHost=localhost\ncSHost=127.0.0.1\n"
        "cSUser=zol_mensageria\ncSPassword=segredo\ncMHost=mestre.exemplo.com.br\n"
        "cMUser=router_filial\ncMPassword=outro\n");
    const auto window = openShown({"cfg", "logtela"});
    window->IniciarServicoWindows();
    TRegisterLog::i()->Log("[error] 01/02/2024 10:00:00.000 [Connect] Conexão recusada", clRed);
    TRegisterLog::i()->Log("[warning] 01/02/2024 10:00:01.000 Ação de configuração pendente",
                           clYellow);
    TRegisterLog::i()->Log("memória: 10485760 Rotas: 3");
    QTest::qWait(50);

    const QString logShot = QDir(folder).filePath("TFMMain-log.png");
    ASSERT_TRUE(window->grab().save(logShot));

    auto* tabs = window->findChild<QTabWidget*>("tabPrincipal");
    tabs->setCurrentIndex(1);
    QTest::qWait(20);
    const QString configShot = QDir(folder).filePath("TFMMain-config.png");
    ASSERT_TRUE(window->grab().save(configShot));

    auto* inner = window->findChild<QTabWidget*>("tabConfiguracoes");
    inner->setCurrentIndex(1);
    QTest::qWait(20);
    ASSERT_TRUE(window->grab().save(QDir(folder).filePath("TFMMain-config-host.png")));

    for (const QString& shot : {logShot, configShot}) {
        const QImage image(shot);
        EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio()) << shot.toStdString();
    }
}

}  // namespace
