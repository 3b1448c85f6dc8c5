#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

namespace testsupport {

// The local servers of the tests are Debian's python3 modules. Starts one with its output in
// logFile, killed with the test binary, and waits until it listens on the port; when it does
// not, stops it and throws with what it printed.
std::unique_ptr<QProcess> startPythonServer(
    const QString& name, const QStringList& arguments, quint16 port, const QString& logFile,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// Terminates the server (killed when it does not end) and lets it go.
void stopPythonServer(std::unique_ptr<QProcess>& process);

// The text a server printed so far.
QString serverLog(const QString& logFile);

}  // namespace testsupport
