#pragma once

#include <functional>

namespace vardeck {

// What the framework linked into the program does when the process starts and ends. The
// router calls nothing of the framework; the program only runs these once the application
// object exists, and the shut-down before it goes.
struct FrameworkStartUp {
    std::function<void()> StartUp;
    std::function<void()> ShutDown;
};

// The program: with "cfg" among the parameters (any case, any position) the configuration
// window; otherwise the service application, which installs ("/install"), uninstalls
// ("/uninstall") or runs the service in the foreground until SIGTERM or SIGINT. Returns the
// process's exit code.
int runProgram(int argc, char** argv, const FrameworkStartUp& framework = {});

}  // namespace vardeck
