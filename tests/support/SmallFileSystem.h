#pragma once

#include <QString>
#include <QtGlobal>

namespace testsupport {

// A file system of a few megabytes (tmpfs) mounted on a folder for as long as this lives, so
// that a test can bring a writer to a really full disk. Mounting needs root and a sandbox that
// allows it: where it is refused, mounted() is false and why() says why (skip the test).
class SmallFileSystem {
public:
    SmallFileSystem(const QString& folder, qint64 bytes);
    ~SmallFileSystem();  // unmounts, even while files on it are still open
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& why() const { return why_; }
    qint64 available() const;  // bytes free, as statvfs says

    // Fills it with a file of its own until `bytes` are left free (0: until writes fail).
    void fillLeaving(qint64 bytes);
    // Removes that file: the space is back.
    void makeRoom();

private:
    QString folder_;
    QString filler_;
    bool mounted_ = false;
    QString why_;
};

}  // namespace testsupport
