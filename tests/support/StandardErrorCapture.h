#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>

namespace testsupport {

// What this process writes to standard error while it lives goes to a file instead, for the
// test to read; the real standard error is back afterwards.
class StandardErrorCapture {
public:
    StandardErrorCapture() : path_(dir_.filePath(QStringLiteral("stderr")))
    {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int fd = ::open(QFile::encodeName(path_).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::dup2(fd, STDERR_FILENO);
            ::close(fd);
        }
    }
    ~StandardErrorCapture()
    {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    QString text() const
    {
        std::fflush(stderr);
        QFile file(path_);
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll())
                                              : QStringLiteral("<missing>");
    }

private:
    QTemporaryDir dir_;
    QString path_;
    int saved_ = -1;
};

}  // namespace testsupport
