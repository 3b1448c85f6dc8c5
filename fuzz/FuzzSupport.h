#pragma once

// What the harnesses share. Each harness is one LLVMFuzzerTestOneInput (and, when it needs
// set-up, one LLVMFuzzerInitialize), linked either with libFuzzer (the fuzz build) or with
// ReplayMain.cpp (the replay test of every build).

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzzing {

// A property every input must keep: the run stops here, so that libFuzzer saves the input
// and the replay test fails on it.
#define FUZZ_CHECK(condition)                                                          \
    do {                                                                               \
        if (!(condition)) {                                                            \
            std::fprintf(stderr, "%s:%d: FUZZ_CHECK failed: %s\n", __FILE__, __LINE__, \
                         #condition);                                                  \
            std::abort();                                                              \
        }                                                                              \
    } while (false)

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The application object Qt's text and event classes want, made once.
inline void startApplication(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
}

// A file of this run's own folder, written with the bytes, for readers that take a path.
inline QString writtenFile(const QString& name, const QByteArray& bytes)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QFile file(path);
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
    return path;
}

}  // namespace fuzzing
