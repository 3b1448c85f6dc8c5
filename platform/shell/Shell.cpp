#include "platform/shell/Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace platform {
namespace {

Shell*& current()
{
    static Shell* s = nullptr;
    return s;
}

}  // namespace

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

Shell& shell()
{
    static Shell real;
    Shell* s = current();
    return s ? *s : real;
}

Shell* setShellForTesting(Shell* replacement)
{
    Shell* previous = current();
    current() = replacement;
    return previous;
}

}  // namespace platform
