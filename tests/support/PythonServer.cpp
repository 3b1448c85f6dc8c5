#include "tests/support/PythonServer.h"

#include <sys/prctl.h>

#include <QFile>
#include <csignal>
#include <stdexcept>

#include "tests/support/Network.h"

namespace testsupport {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");  // Debian's, with its server modules

}  // namespace

std::unique_ptr<QProcess> startPythonServer(const QString& name, const QStringList& arguments,
                                            quint16 port, const QString& logFile,
                                            const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(logFile);
    // The server must not outlive a test binary that crashes or is killed.
    process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process->start(kPython, arguments);
    if (!process->waitForStarted(5000))
        throw std::runtime_error((name + QStringLiteral(": python3 did not start")).toStdString());
    if (!waitForListening(port, std::chrono::seconds(15))) {
        const QString output = serverLog(logFile);
        stopPythonServer(process);
        throw std::runtime_error(QStringLiteral("%1: nothing listens on port %2; output:\n%3")
                                     .arg(name)
                                     .arg(port)
                                     .arg(output)
                                     .toStdString());
    }
    return process;
}

void stopPythonServer(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    process.reset();
}

QString serverLog(const QString& logFile)
{
    QFile file(logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace testsupport
