#include "platform/core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace platform {
namespace {

QMutex& folderMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString withSeparator(QString folder)
{
    if (!folder.endsWith(QChar('/')))
        folder += QChar('/');
    return folder;
}

}  // namespace

QString executableFolder()
{
    {
        QMutexLocker lock(&folderMutex());
        if (!folderOverride().isEmpty())
            return withSeparator(folderOverride());
    }
    if (QCoreApplication::instance())
        return withSeparator(QCoreApplication::applicationDirPath());
    // Before the application object exists Qt cannot tell; the kernel can.
    return withSeparator(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QChar('/'), 0, -2));
}

void setExecutableFolderForTesting(const QString& folder)
{
    QMutexLocker lock(&folderMutex());
    folderOverride() = folder;
}

}  // namespace platform
