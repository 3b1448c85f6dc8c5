/*
 * Finds the folder the program runs from: the hook's folder if it is set, else Qt's answer, else
 * the target of the /proc link, each result ending in a slash.
 */
#include "platform/core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QChar('/')))
        folder += QChar('/');
    return folder;
}

}  // namespace

QString executableFolder()
{
    if (const QString& folder = executableFolderHook().get(); !folder.isEmpty())
        return withSeparator(folder);
    if (QCoreApplication::instance())
        return withSeparator(QCoreApplication::applicationDirPath());
    // Before the application object exists Qt cannot tell; the kernel can.
    return withSeparator(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QChar('/'), 0, -2));
}

Hook<QString>& executableFolderHook()
{
    // Built on the first call, so code running during static initialisation can already use it.
    static Hook<QString> hook;
    return hook;
}

}  // namespace platform
