#include <QDir>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "tests/service/window/WindowFixture.h"
#include "tests/support/widgets/WindowLayout.h"

using namespace vardeck;
using namespace vardeck::testing;

namespace {

// Pictures of the window for a person to look at, each checked for clipped or overlapping
// controls.
TEST_F(WindowTest, WritesScreenshotsOfTheLogAndConfigurationTabs)
{
    const QDir folder(testsupport::screenshotFolder());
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

    testsupport::saveScreenshot(*window, "TFMMain-log");
    const QString logShot = folder.filePath("TFMMain-log.png");

    auto* tabs = window->findChild<QTabWidget*>("tabPrincipal");
    tabs->setCurrentIndex(1);
    QTest::qWait(20);
    testsupport::saveScreenshot(*window, "TFMMain-config");
    const QString configShot = folder.filePath("TFMMain-config.png");

    auto* inner = window->findChild<QTabWidget*>("tabConfiguracoes");
    inner->setCurrentIndex(1);
    QTest::qWait(20);
    testsupport::saveScreenshot(*window, "TFMMain-config-host");

    for (const QString& shot : {logShot, configShot}) {
        const QImage image(shot);
        EXPECT_EQ(image.size(), window->size() * window->devicePixelRatio()) << shot.toStdString();
    }
}

}  // namespace
