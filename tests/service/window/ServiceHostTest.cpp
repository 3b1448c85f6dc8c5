#include "service/window/ServiceHost.h"
#include "tests/service/window/WindowFixture.h"

using namespace vardeck;
using namespace vardeck::testing;
using ::testing::ElementsAre;

namespace {

// Service mode: the window's part without any widget.
TEST_F(WindowTest, ServiceModeStartsAndStopsWithoutAWindow)
{
    {
        ServiceHost host(ServiceFiles::forExecutable(exe()), setup().CreateDataModule);
        host.IniciarServicoWindows();
        host.PararServicoWindows();
        EXPECT_THAT(dm->Calls, ElementsAre("IniciarModulo", "PararModulo"));
    }
    QStringList texts;
    for (const QString& line : dayLogLines())
        texts << line.mid(16);
    EXPECT_THAT(texts,
                ElementsAre("[info] Versão: teste", "Iniciando serviço...", "Parando serviço..."));
}

struct RecordingEcho : LogEchoTarget {
    void AppendLogLine(const QString& line, TColor) override { Lines << line; }
    QStringList Lines;
};

TEST_F(WindowTest, AFailingDataModuleLeavesNoEchoBehind)
{
    RecordingEcho echo;
    EXPECT_THROW(
        ServiceHost(
            ServiceFiles::forExecutable(exe()),
            []() -> std::unique_ptr<DataModuleControl> { throw std::runtime_error("sem módulo"); },
            &echo),
        std::runtime_error);
    TRegisterLog::i()->Log("depois");
    EXPECT_TRUE(echo.Lines.isEmpty());
    EXPECT_EQ(dayLogLines().size(), 1) << "the day file still gets the line";
}

}  // namespace
