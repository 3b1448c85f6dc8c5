#include "tests/support/FirebirdDatabase.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {

std::atomic<int> nextFile{1};

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS* vector = status;
    while (fb_interpret(buffer, sizeof buffer, &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1String(" - ");
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

}  // namespace

QString FirebirdDatabase::environmentFolder()
{
    static std::unique_ptr<QTemporaryDir> folder = [] {
        auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                   QStringLiteral("/vardeck-firebird-XXXXXX"));
        if (!dir->isValid())
            throw std::runtime_error("FirebirdDatabase: no temporary folder");
        QFile config(dir->filePath(QStringLiteral("firebird.conf")));
        if (!config.open(QIODevice::WriteOnly))
            throw std::runtime_error("FirebirdDatabase: cannot write firebird.conf");
        // Only the embedded engine: a test never reaches a server by accident. SuperClassic
        // lets more than one connection of the process open the same file.
        config.write("Providers = Engine12\nServerMode = SuperClassic\n");
        config.close();
        QDir().mkpath(dir->filePath(QStringLiteral("lock")));
        // The engine finds its character sets (WIN1252 and the other 8-bit ones) under its
        // root, and does not follow a link there: copy the installed ones.
        for (const char* intl :
             {"/usr/lib/x86_64-linux-gnu/firebird/3.0/intl", "/usr/lib/firebird/3.0/intl"}) {
            const QDir origem(QString::fromLatin1(intl));
            if (!origem.exists(QStringLiteral("fbintl.conf")))
                continue;
            QDir().mkpath(dir->filePath(QStringLiteral("intl")));
            for (const QString& arquivo : origem.entryList(QDir::Files))
                QFile::copy(origem.filePath(arquivo),
                            dir->filePath(QStringLiteral("intl/") + arquivo));
            break;
        }
        qputenv("FIREBIRD", dir->path().toLocal8Bit());
        qputenv("FIREBIRD_LOCK", dir->filePath(QStringLiteral("lock")).toLocal8Bit());
        return dir;
    }();
    return folder->path();
}

void FirebirdDatabase::createDatabaseFile(const QString& path)
{
    environmentFolder();
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray sql =
        QStringLiteral(
            "CREATE DATABASE '%1' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8")
            .arg(quoted)
            .toUtf8();
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr);
    if (status[0] == 1 && status[1] != 0)
        throw std::runtime_error(QStringLiteral("FirebirdDatabase: cannot create %1: %2")
                                     .arg(path, statusText(status))
                                     .toStdString());
    isc_detach_database(status, &db);
}

FirebirdDatabase::FirebirdDatabase() : TestDatabase(Engine::Firebird, QStringLiteral("firebird"))
{
    path_ = QStringLiteral("%1/test_%2.fdb").arg(environmentFolder()).arg(nextFile++);
    createDatabaseFile(path_);
    openConnection();
}

FirebirdDatabase::~FirebirdDatabase()
{
    closeConnections();
    QFile::remove(path_);
}

QSqlDatabase FirebirdDatabase::configure(const QString& connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    db.setDatabaseName(path_);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    return db;
}

}  // namespace testsupport
