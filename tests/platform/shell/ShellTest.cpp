#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "platform/shell/Shell.h"

using namespace platform;

namespace {

TEST(ShellTest, StartsAProgramInTheGivenFolderWithItsArgumentsAsGiven)
{
    QTemporaryDir dir;
    // An argument with blanks and shell characters reaches the program unchanged.
    const QString tricky = "a b;$(x)'\"";
    ASSERT_TRUE(shell().startDetached(
        "/bin/sh", {"-c", "pwd > out.txt; printf %s \"$1\" >> out.txt", "sh", tricky}, dir.path()));
    const auto output = [&] {
        QFile out(dir.filePath("out.txt"));
        return out.open(QIODevice::ReadOnly) ? QString::fromUtf8(out.readAll()) : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return output().endsWith(tricky); }, 5000))
        << output().toStdString();
    EXPECT_EQ(output(), QDir(dir.path()).canonicalPath() + "\n" + tricky);
}

TEST(ShellTest, AProgramThatDoesNotExistIsReported)
{
    QTemporaryDir dir;
    EXPECT_FALSE(shell().startDetached(dir.filePath("nada"), {}, dir.path()));
}

TEST(ShellTest, TestsReplaceTheShell)
{
    struct Recorder : Shell {
        bool openUrl(const QUrl& url) override
        {
            opened = url;
            return true;
        }
        QUrl opened;
    } recorder;
    Shell* const real = &shell();
    {
        const auto installed = shellHook().install(&recorder);
        EXPECT_TRUE(shell().openUrl(QUrl("https://example.com/")));
    }
    EXPECT_EQ(&shell(), real);
    EXPECT_EQ(recorder.opened, QUrl("https://example.com/"));
}

}  // namespace
