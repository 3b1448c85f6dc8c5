#include "tests/support/VardeckProcess.h"

#include <sys/prctl.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <csignal>
#include <stdexcept>

#include "platform/ini/IniFile.h"

namespace testsupport {

namespace {
constexpr int kWaitMs = 15'000;
}

VardeckProcess::VardeckProcess(const QString& executable)
{
    if (!dir_.isValid() || !QFile::copy(executable, this->executable()))
        throw std::runtime_error("VardeckProcess: cannot copy " + executable.toStdString());
}

VardeckProcess::~VardeckProcess()
{
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

void VardeckProcess::set(const QString& key, const QString& value, const QString& section)
{
    platform::IniFile(path(QStringLiteral("vardeck.ini"))).WriteString(section, key, value);
}

void VardeckProcess::setMarker()
{
    QFile marker(path(QStringLiteral("Router.zol")));
    if (!marker.open(QIODevice::WriteOnly))
        throw std::runtime_error("VardeckProcess: cannot write the marker file");
}

void VardeckProcess::start(const QStringList& arguments, const QProcessEnvironment& environment)
{
    process_.setProcessEnvironment(environment);
    process_.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(executable(), arguments);
    if (!process_.waitForStarted(5000))
        throw std::runtime_error("VardeckProcess: the executable did not start");
}

int VardeckProcess::run(const QStringList& arguments, const QProcessEnvironment& environment)
{
    start(arguments, environment);
    if (!process_.waitForFinished(kWaitMs))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int VardeckProcess::terminate()
{
    if (process_.state() == QProcess::NotRunning)
        return -1;
    ::kill(pid_t(process_.processId()), SIGTERM);
    if (!process_.waitForFinished(kWaitMs))
        return -1;
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

void VardeckProcess::kill()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(kWaitMs);
}

qint64 VardeckProcess::residentBytes() const
{
    if (!running())
        return -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(process_.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(R"(VmRSS:\s+(\d+) kB)"))
                                          .match(QString::fromLatin1(status.readAll()));
    return m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
}

bool VardeckProcess::waitForLog(const QString& text, int times, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return countInLog(text) >= times; }, timeoutMs);
}

QString VardeckProcess::routerId() const
{
    // Logged when the local connection comes up, and when the router takes a new identifier
    // (a lost connection, a reset of its clients).
    const QString log = dayLog();
    qsizetype last = -1;
    for (const QString& marker :
         {QStringLiteral("FRouterID: "), QStringLiteral("Subscribe da conexão do id: "),
          QStringLiteral("Novo id: ")}) {
        const qsizetype at = log.lastIndexOf(marker);
        if (at >= 0 && at + marker.size() > last)
            last = at + marker.size();
    }
    if (last < 0)
        return {};
    qsizetype end = last;
    while (end < log.size() && log[end].isLetterOrNumber())
        ++end;
    return log.mid(last, end - last);
}

QString VardeckProcess::readFiles(const QString& mask) const
{
    QString text;
    const QDir logs(path(QStringLiteral("Log")));
    for (const QString& name : logs.entryList({mask}, QDir::Files, QDir::Name)) {
        QFile file(logs.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ReadSoFar& so = read_[name];
        if (file.size() < so.bytes)
            so = {};
        // Whole lines only: a line being written is read once it is complete.
        file.seek(so.bytes);
        QByteArray fresh = file.readAll();
        fresh.truncate(fresh.lastIndexOf('\n') + 1);
        so.bytes += fresh.size();
        so.text += QString::fromUtf8(fresh);
        text += so.text;
    }
    return text;
}

}  // namespace testsupport
