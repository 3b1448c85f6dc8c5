#include <QApplication>

#include "framework/library/Library.h"
#include "framework/ui/startup/UserInterface.h"
#include "service/app/ProgramStart.h"

// The executable carries the framework as well: its start-up runs in both modes, the way the
// framework's applications expect (globals, display style, dialogs in a windowed process).
int main(int argc, char** argv)
{
    const auto windowed = [] { return qobject_cast<QApplication*>(QCoreApplication::instance()); };
    vardeck::FrameworkStartUp framework;
    framework.StartUp = [windowed] {
        zol::libraryStartUp();
        if (windowed())
            zol::userInterfaceStartUp();
    };
    framework.ShutDown = [windowed] {
        if (windowed())
            zol::userInterfaceShutDown();
        zol::libraryShutDown();
    };
    return vardeck::runProgram(argc, argv, framework);
}
