#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/data/AliasFile.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/data/DriverConfig.h"
#include "framework/data/QEPConnection.h"
#include "framework/library/Globals.h"
#include "platform/core/AppPaths.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/framework/FrameworkGlobals.h"
#include "tests/support/framework/TestAlias.h"

namespace datatest {

// A made-up installation for one test: its own executable folder (under a parent folder
// of its own), an empty system configuration folder, the user's configuration and cache
// folders, and an empty dictionary. Everything goes back afterwards, the framework's
// globals included.
class Installation {
public:
    Installation()
    {
        EXPECT_TRUE(root_.isValid());
        QDir(root_.path()).mkpath(QStringLiteral("app/bin"));
        QDir(root_.path()).mkpath(QStringLiteral("etc"));
        QDir(root_.path()).mkpath(QStringLiteral("config"));
        QDir(root_.path()).mkpath(QStringLiteral("cache"));
        exeFolder_ = platform::executableFolderHook().install(exeFolder());
        systemFolder_ = zol::systemConfigFolderHook().install(systemFolder());
        savedConfig_ = qgetenv("XDG_CONFIG_HOME");
        savedCache_ = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CONFIG_HOME", root_.filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_CACHE_HOME", root_.filePath(QStringLiteral("cache")).toLocal8Bit());
        zol::XTabelasSistema.clear();
        zol::ReindexaDicionario();
    }
    ~Installation()
    {
        restore("XDG_CONFIG_HOME", savedConfig_);
        restore("XDG_CACHE_HOME", savedCache_);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    QString root() const { return root_.path(); }
    QString exeFolder() const { return root_.filePath(QStringLiteral("app/bin")); }
    QString parentFolder() const { return root_.filePath(QStringLiteral("app")); }
    QString systemFolder() const { return root_.filePath(QStringLiteral("etc")); }
    QString userCacheFolder() const { return root_.filePath(QStringLiteral("cache/zol")); }
    QString aliasFile() const { return QDir(exeFolder()).filePath(QStringLiteral("ZOL.ini")); }

    // The executable's folder becomes a path nobody can write into, root included: a
    // folder under a regular file.
    void makeExeFolderUnwritable()
    {
        QFile blocker(root_.filePath(QStringLiteral("bloqueio")));
        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        exeFolder_ =
            platform::executableFolderHook().install(blocker.fileName() + QStringLiteral("/bin"));
    }

private:
    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    testsupport::FrameworkGlobals globals_;
    QTemporaryDir root_;
    QByteArray savedConfig_, savedCache_;
    platform::Hook<QString>::Installation exeFolder_, systemFolder_;
};

using testsupport::aliasFor;

}  // namespace datatest
