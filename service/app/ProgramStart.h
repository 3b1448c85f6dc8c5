#pragma once

namespace vardeck {

// The program: with "cfg" among the parameters (any case, any position) the configuration
// window; otherwise the service application, which installs ("/install"), uninstalls
// ("/uninstall") or runs the service in the foreground until SIGTERM or SIGINT. Returns the
// process's exit code.
int runProgram(int argc, char** argv);

}  // namespace vardeck
