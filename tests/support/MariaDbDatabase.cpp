#include "tests/support/MariaDbDatabase.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "tests/support/Network.h"

namespace testsupport {

namespace {

std::atomic<int> nextSchema{1};
pid_t serverPid = 0;
std::string serverFolder;

// Whether the server accepts a connection on its socket file. The file appears when the
// server binds it, a moment before it listens: until then a connection is refused.
bool acceptsOnSocket(const QString& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool accepted =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return accepted;
}

QString osUser()
{
    const passwd* entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

}  // namespace

void MariaDbServer::stopAtExit()
{
    if (serverPid > 0) {
        kill(serverPid, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (waitpid(serverPid, nullptr, WNOHANG) == serverPid) {
                serverPid = 0;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (serverPid > 0) {
            kill(serverPid, SIGKILL);
            waitpid(serverPid, nullptr, 0);
            serverPid = 0;
        }
    }
    if (!serverFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(serverFolder, ignored);
    }
}

MariaDbServer& MariaDbServer::instance()
{
    static MariaDbServer server;
    return server;
}

QString MariaDbServer::log() const
{
    QFile file(folder_ + QStringLiteral("/server.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

MariaDbServer::MariaDbServer()
{
    QByteArray pattern =
        (QDir::tempPath() + QStringLiteral("/vardeck-mariadb-XXXXXX")).toLocal8Bit();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("MariaDbServer: no temporary folder");
    folder_ = QString::fromLocal8Bit(pattern);
    serverFolder = pattern.toStdString();
    std::atexit(&MariaDbServer::stopAtExit);
    user_ = osUser();
    socket_ = folder_ + QStringLiteral("/mysqld.sock");
    const QString data = folder_ + QStringLiteral("/data");

    // The bootstrap of MariaDB 10.11 now and then crashes when the machine is busy (a fault
    // of its own in a temporary table's clean-up): a fresh folder and another try get past it.
    QString installOutput;
    bool installed = false;
    // Its temporary tables go to a folder of its own, never the shared /tmp.
    const QString temporary = folder_ + QStringLiteral("/tmp");
    QDir().mkpath(temporary);
    for (int attempt = 0; attempt < 3 && !installed; ++attempt) {
        QDir(data).removeRecursively();
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(
            QStringLiteral("mariadb-install-db"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + data,
             QStringLiteral("--user=") + user_,
             QStringLiteral("--auth-root-authentication-method=socket"),
             QStringLiteral("--skip-test-db"), QStringLiteral("--lower-case-table-names=1"),
             QStringLiteral("--tmpdir=") + temporary});
        installed = install.waitForFinished(120000) &&
                    install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0;
        installOutput = QString::fromLocal8Bit(install.readAll());
    }
    if (!installed)
        throw std::runtime_error(QStringLiteral("MariaDbServer: mariadb-install-db failed:\n%1")
                                     .arg(installOutput)
                                     .toStdString());

    port_ = freeLoopbackPort();
    const QStringList args = {
        QStringLiteral("--no-defaults"), QStringLiteral("--user=") + user_,
        QStringLiteral("--datadir=") + data, QStringLiteral("--tmpdir=") + temporary,
        QStringLiteral("--bind-address=127.0.0.1"), QStringLiteral("--port=%1").arg(port_),
        QStringLiteral("--socket=") + socket_,
        QStringLiteral("--pid-file=") + folder_ + QStringLiteral("/mysqld.pid"),
        QStringLiteral("--log-error=") + folder_ + QStringLiteral("/server.log"),
        QStringLiteral("--skip-log-bin"), QStringLiteral("--innodb-buffer-pool-size=64M"),
        QStringLiteral("--innodb-flush-log-at-trx-commit=2"),
        QStringLiteral("--character-set-server=utf8mb4"),
        // The system writes one table in several letter cases ("sarquivo",
        // "SARQUIVO"): its MySQL databases compare table names without case.
        QStringLiteral("--lower-case-table-names=1")};
    std::vector<QByteArray> storage;
    for (const QString& a : args)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    static char program[] = "mariadbd";
    argv.push_back(program);
    for (QByteArray& a : storage)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child may not allocate: other threads of this process hold the allocator's locks.
    const QByteArray outPath = (folder_ + QStringLiteral("/server.out")).toLocal8Bit();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("MariaDbServer: fork failed");
    if (pid == 0) {
        // The server must not outlive a test binary that crashes or is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // What it says before its log file opens goes to a file too, not into the test output.
        if (int out = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600); out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            close(out);
        }
        execvp("mariadbd", argv.data());
        _exit(127);
    }
    serverPid = pid;
    pid_ = pid;
    // The server opens its TCP port a moment before its socket: wait for both to accept.
    const auto socketReady = [this] {
        for (int i = 0; i < 600; ++i) {
            if (acceptsOnSocket(socket_))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    if (!waitForListening(port_, std::chrono::seconds(60)) || !socketReady()) {
        const QString serverLog = log();
        stopAtExit();
        throw std::runtime_error(QStringLiteral("MariaDbServer: mariadbd did not come up; log:\n%1")
                                     .arg(serverLog)
                                     .toStdString());
    }
}

MariaDbDatabase::MariaDbDatabase() : TestDatabase(Engine::MariaDb, QStringLiteral("mariadb"))
{
    MariaDbServer& server = MariaDbServer::instance();
    schema_ = QStringLiteral("vardeck_test_%1_%2").arg(getpid()).arg(nextSchema++);
    {
        const QString admin = connectionName() + QStringLiteral("_admin");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), admin);
            db.setUserName(server.user());
            db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + server.socketPath());
            if (!db.open())
                throw std::runtime_error(
                    QStringLiteral("MariaDbDatabase: %1").arg(db.lastError().text()).toStdString());
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4").arg(schema_)))
                throw std::runtime_error(
                    QStringLiteral("MariaDbDatabase: %1").arg(q.lastError().text()).toStdString());
        }
        QSqlDatabase::removeDatabase(admin);
    }
    openConnection();
}

MariaDbDatabase::~MariaDbDatabase()
{
    try {
        QSqlQuery q(database());
        q.exec(QStringLiteral("DROP DATABASE %1").arg(schema_));
    } catch (...) {
    }
    closeConnections();
}

QSqlDatabase MariaDbDatabase::configure(const QString& connectionName) const
{
    MariaDbServer& server = MariaDbServer::instance();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), connectionName);
    db.setUserName(server.user());
    db.setDatabaseName(schema_);
    // Rows matched, not rows changed, answer "how many rows did this UPDATE find".
    db.setConnectOptions(
        QStringLiteral("UNIX_SOCKET=%1;CLIENT_FOUND_ROWS=1").arg(server.socketPath()));
    return db;
}

}  // namespace testsupport
