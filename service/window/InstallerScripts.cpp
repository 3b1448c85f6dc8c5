#include "service/window/InstallerScripts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/shell/Shell.h"

namespace vardeck {
namespace {

[[noreturn]] void fail(const QString& message)
{
    throw EInstallerScript(message.toStdString());
}

QString script(const QString& executable, const QString& argument, const QString& toDelete)
{
    return QStringLiteral("#!/bin/sh\n%1 %2\nrm -f -- %3\n")
        .arg(shellQuote(executable), argument, shellQuote(toDelete));
}

}  // namespace

QString shellQuote(const QString& word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString ScriptInstalacao(const QString& executable, const QString& scriptPath)
{
    return script(executable, QStringLiteral("/install"), scriptPath);
}

QString ScriptDesinstalacao(const QString& executable)
{
    return script(executable, QStringLiteral("/uninstall"), kScriptDesinstalacao);
}

QString privateTemporaryFolder(const QString& systemTemporaryFolder)
{
    const uid_t uid = ::geteuid();
    const QString folder =
        QDir(systemTemporaryFolder).filePath(QStringLiteral("vardeck-%1").arg(uid));
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        fail(QStringLiteral("Não foi possível criar a pasta \"%1\"").arg(folder));
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != uid ||
        (st.st_mode & 0077) != 0)
        fail(QStringLiteral("A pasta \"%1\" não é só deste usuário").arg(folder));
    return folder;
}

QString runInstallerScript(const QString& folder, const QString& fileName, const QString& content)
{
    const QString path = QDir(folder).filePath(fileName);
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(content.toUtf8()) < 0 ||
        !file.flush())
        fail(QStringLiteral("Não foi possível gravar \"%1\": %2").arg(path, file.errorString()));
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    file.close();
    if (!platform::shell().startDetached(QStringLiteral("/bin/sh"), {path}, folder))
        fail(QStringLiteral("Não foi possível executar \"%1\"").arg(path));
    return path;
}

}  // namespace vardeck
