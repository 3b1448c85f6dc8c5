#include "tests/service/window/WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "platform/dialogs/DialogTexts.h"
#include "service/runtime/RegisterLog.h"

namespace vardeck::testing {

WindowTest::WindowTest()
    : answering_(platform::messageHandlerHook().install([this](const platform::MessageRequest& r) {
          messages.push_back(r);
          return answer;
      })),
      shellInstalled_(platform::shellHook().install(&shell))
{
    platform::installPortugueseDialogTexts();
}

WindowTest::~WindowTest()
{
    answering_.restore();
    shellInstalled_.restore();
    TRegisterLog::myFree();
}

TFMMainSetup WindowTest::setup(const QStringList& arguments)
{
    TFMMainSetup s;
    s.ExecutablePath = exe();
    s.Arguments = QStringList{exe()} + arguments;
    s.CreateDataModule = [this] {
        auto module = std::make_unique<FakeDataModule>();
        dm = module.get();
        TRegisterLog::i()->Log("[info] Versão: teste", clBlue);
        return module;
    };
    s.SystemTemporaryFolder = dir.filePath("tmp");
    QDir().mkpath(s.SystemTemporaryFolder);
    s.StatusInterval = std::chrono::milliseconds(20);
    s.MessageDuration = std::chrono::milliseconds(60);
    s.ActionUpdateInterval = std::chrono::milliseconds(10);
    return s;
}

std::unique_ptr<TFMMain> WindowTest::open(const QStringList& arguments)
{
    return std::make_unique<TFMMain>(setup(arguments));
}

std::unique_ptr<TFMMain> WindowTest::openShown(const QStringList& arguments)
{
    auto window = open(arguments);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}

QStringList WindowTest::dayLogLines() const
{
    TRegisterLog::i()->Flush();
    QStringList lines;
    for (const TLogFileEntry& entry :
         TRegisterLog::LoadDirectorySorted(logFolder(), "ZOLRouter_*.log")) {
        QFile file(entry.FileName);
        if (file.open(QIODevice::ReadOnly))
            lines += QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    }
    return lines;
}

void WindowTest::writeSettings(const QByteArray& content) const
{
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QString WindowTest::readSettings() const
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace vardeck::testing
