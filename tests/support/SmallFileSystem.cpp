#include "tests/support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace testsupport {

SmallFileSystem::SmallFileSystem(const QString& folder, qint64 bytes)
    : folder_(folder), filler_(QDir(folder).filePath(QStringLiteral(".filler")))
{
    if (!QDir().mkpath(folder)) {
        why_ = QStringLiteral("cannot make ") + folder;
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs",
                       MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData()) == 0;
    if (!mounted_)
        why_ = QStringLiteral("mounting a tmpfs is not allowed here: ") +
               QString::fromLocal8Bit(std::strerror(errno));
}

SmallFileSystem::~SmallFileSystem()
{
    if (mounted_)
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

qint64 SmallFileSystem::available() const
{
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder_).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

void SmallFileSystem::fillLeaving(qint64 bytes)
{
    const int fd = ::open(QFile::encodeName(filler_).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("SmallFileSystem: cannot make the filler file");
    const std::vector<char> block(4096, 'x');
    for (qint64 left = available() - bytes; bytes == 0 || left > 0; left = available() - bytes) {
        const auto chunk = size_t(bytes == 0 ? block.size() : std::min<qint64>(left, 4096));
        if (::write(fd, block.data(), chunk) <= 0)
            break;  // full
    }
    ::close(fd);
}

void SmallFileSystem::makeRoom()
{
    QFile::remove(filler_);
}

}  // namespace testsupport
