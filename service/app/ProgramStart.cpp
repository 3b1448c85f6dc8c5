#include "service/app/ProgramStart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <memory>

#include "platform/dialogs/DialogTexts.h"
#include "platform/dialogs/MessageDialog.h"
#include "platform/skins/Skin.h"
#include "platform/systemd/ServiceApplication.h"
#include "service/app/ServiceModule.h"
#include "service/settings/ProgramInfo.h"
#include "service/settings/RouterSettings.h"
#include "service/skin/FoggyZOLSkin.h"
#include "service/window/MainWindow.h"

namespace vardeck {
namespace {

void reportError(const char* what)
{
    std::fprintf(stderr, "vardeck: %s\n", what);
}

// The framework's start-up and shut-down around one run of the application object.
class FrameworkScope {
public:
    explicit FrameworkScope(const FrameworkStartUp& framework) : framework_(framework)
    {
        if (framework_.StartUp)
            framework_.StartUp();
    }
    ~FrameworkScope()
    {
        if (framework_.ShutDown)
            framework_.ShutDown();
    }
    FrameworkScope(const FrameworkScope&) = delete;
    FrameworkScope& operator=(const FrameworkScope&) = delete;

private:
    const FrameworkStartUp& framework_;
};

// What every run sets up before it decides what to be: the Portuguese dialog texts and the
// program's own skin, in both modes. The skin stays registered while the result lives.
platform::Registry<platform::Skin>::Registration startUp()
{
    platform::installPortugueseDialogTexts();
    try {
        return registerFoggyZOLSkin();
    } catch (const platform::SkinError& e) {
        reportError(e.what());  // a look nobody selects: not worth stopping for
        return {};
    }
}

// Qt ends the process when it finds no display; say so plainly instead.
bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

int runWindow(int argc, char** argv, const QStringList& arguments,
              const FrameworkStartUp& framework)
{
    if (!displayAvailable()) {
        reportError(
            "a janela de configuração (\"cfg\") precisa de uma tela: DISPLAY ou "
            "WAYLAND_DISPLAY não está definido");
        return 1;
    }
    QApplication app(argc, argv);
    const FrameworkScope frameworkScope(framework);
    const auto skin = startUp();
    const QString executable = QCoreApplication::applicationFilePath();
    TFMMainSetup setup;
    setup.ExecutablePath = executable;
    setup.Arguments = arguments;
    setup.CreateDataModule = TdmFactory(ServiceFiles::forExecutable(executable));
    try {
        return TFMMain::CreateFormMain(std::move(setup));
    } catch (const std::exception& e) {
        reportError(e.what());
        platform::showMessage(platform::MessageKind::Error, QString::fromUtf8(e.what()));
        return 1;
    }
}

// Service mode has no window and needs no display: the host carries the window's part.
int runService(int argc, char** argv, const QStringList& arguments,
               const FrameworkStartUp& framework)
{
    // Qt's own event dispatcher rather than GLib's: GLib wakes itself through its eventfd each
    // time a socket notifier is switched off and on again, which costs the router two system
    // calls more for every batch of messages it reads.
    if (qEnvironmentVariableIsEmpty("QT_NO_GLIB"))
        qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    const FrameworkScope frameworkScope(framework);
    const auto skin = startUp();
    const QString executable = QCoreApplication::applicationFilePath();
    const ServiceFiles files = ServiceFiles::forExecutable(executable);
    std::unique_ptr<ServiceHost> host;
    try {
        host = std::make_unique<ServiceHost>(files, TdmFactory(files));
    } catch (const std::exception& e) {
        reportError(e.what());
        return 1;
    }

    TZOLVardeck service(*host);
    platform::ServiceApplication frame({QStringLiteral("ZOLVardeck"), QStringLiteral("ZOL Vardeck"),
                                        QStringLiteral("ZOL"), executable});
    frame.OnStart = [&service] { service.ServiceStart(); };
    frame.OnStop = [&service] { service.ServiceStop(); };
    const int exitCode = frame.Run(arguments.mid(1));
    host.reset();
    return exitCode;
}

}  // namespace

int runProgram(int argc, char** argv, const FrameworkStartUp& framework)
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);

    return ExisteParametro(QStringLiteral("cfg"), arguments)
               ? runWindow(argc, argv, arguments, framework)
               : runService(argc, argv, arguments, framework);
}

}  // namespace vardeck
