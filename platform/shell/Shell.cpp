#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {

bool Shell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool Shell::startDetached(const QString& program, const QStringList& arguments,
                          const QString& workingFolder)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

Hook<Shell*>& shellHook()
{
    static Shell real;
    static Hook<Shell*> hook(&real);
    return hook;
}

Shell& shell()
{
    return *shellHook().get();
}

}  // namespace platform
