#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>

namespace testsupport {

// The vardeck executable as an administrator runs it: copied into a folder of its own, where
// it finds its settings file (and marker) and writes its log. Killed, if still running, when
// the fixture goes; a test process that dies takes it along.
class VardeckProcess {
public:
    explicit VardeckProcess(const QString& executable);
    ~VardeckProcess();
    VardeckProcess(const VardeckProcess&) = delete;
    VardeckProcess& operator=(const VardeckProcess&) = delete;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString executable() const { return path(QStringLiteral("vardeck")); }
    QString keyFile() const { return path(QStringLiteral("vardeck.key")); }

    void set(const QString& key, const QString& value,
             const QString& section = QStringLiteral("Mensageria"));
    void setMarker();

    // Throws std::runtime_error when the process does not start.
    void start(const QStringList& arguments = {},
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    // Runs to its end; the exit code, -1 when it crashed or did not end in time.
    int run(const QStringList& arguments = {},
            const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());
    int terminate();  // SIGTERM, as systemd stops it; the exit code as run() gives it
    void kill();      // SIGKILL: no stop event, the brokers publish its wills
    bool running() const { return process_.state() == QProcess::Running; }
    qint64 pid() const { return process_.processId(); }
    qint64 residentBytes() const;  // -1 when not running
    QString standardError() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

    // The logs so far; what was read before is not read again.
    QString dayLog() const { return readFiles(QStringLiteral("ZOLRouter_*.log")); }
    QString pingFile() const { return readFiles(QStringLiteral("*RouterPING.txt")); }
    int countInLog(const QString& text) const { return int(dayLog().count(text)); }
    bool waitForLog(const QString& text, int times = 1, int timeoutMs = 15'000) const;
    // The router's identifier as its log last gave it; empty before its local connection came up.
    QString routerId() const;

private:
    QString readFiles(const QString& mask) const;

    QTemporaryDir dir_;
    QProcess process_;
    struct ReadSoFar {
        qint64 bytes = 0;
        QString text;
    };
    mutable std::map<QString, ReadSoFar> read_;
};

}  // namespace testsupport
