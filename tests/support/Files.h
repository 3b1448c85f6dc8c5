#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// A file's bytes; "<missing>" when it cannot be read, so that a missing file never passes
// for an empty one.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A text file's contents as UTF-8 (the same "<missing>").
inline QString readText(const QString& path)
{
    return QString::fromUtf8(readFile(path));
}

inline void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size()) << path.toStdString();
}

// A file only its owner may read, write and run.
inline void writeExecutable(const QString& path, const QByteArray& content)
{
    writeFile(path, content);
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

}  // namespace testsupport
