#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include "service/window/InstallerScripts.h"
#include "tests/service/window/WindowFixture.h"
#include "tests/support/Files.h"

using namespace vardeck;
using namespace vardeck::testing;
using ::testing::ElementsAre;

namespace {

// Runs the script as the shell launch would: /bin/sh in its folder.
void runLikeTheShell(const RecordingShell::Start& start)
{
    QProcess sh;
    sh.setWorkingDirectory(start.WorkingFolder);
    sh.start(start.Program, start.Arguments);
    ASSERT_TRUE(sh.waitForFinished(10'000));
    EXPECT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
}

TEST(InstallerScriptTextTest, CallsTheExecutableAndDeletesItself)
{
    EXPECT_EQ(ScriptInstalacao("/opt/zol/vardeck", "/tmp/vardeck-0/QuorvaneInstall.sh"),
              "#!/bin/sh\n'/opt/zol/vardeck' /install\nrm -f -- "
              "'/tmp/vardeck-0/QuorvaneInstall.sh'\n");
    EXPECT_EQ(ScriptDesinstalacao("/opt/zol/vardeck"),
              "#!/bin/sh\n'/opt/zol/vardeck' /uninstall\nrm -f -- 'QuorvaneUninstall.sh'\n");
    // A path the shell would otherwise split or expand stays one word.
    EXPECT_EQ(shellQuote("/a b/it's $(x)"), "'/a b/it'\\''s $(x)'");
}

TEST_F(WindowTest, InstallWritesTheScriptAndRunsItInTheUsersOwnFolder)
{
    // The "executable" notes its arguments, so the script's run can be seen.
    const QString exePath = exe();
    testsupport::writeExecutable(exePath,
                                 "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/calls.txt\"\n");
    const auto window = open();

    auto* install = window->findChild<QPushButton*>("btnInstalar");
    ASSERT_NE(install, nullptr);
    install->click();
    auto* uninstall = window->findChild<QPushButton*>("btnDesinstalar");
    uninstall->click();
    EXPECT_TRUE(messages.empty());

    const QString folder =
        QDir(dir.filePath("tmp")).filePath(QString("vardeck-%1").arg(::geteuid()));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ASSERT_EQ(shell.Started.size(), 2u);
    const QString installScript = QDir(folder).filePath("QuorvaneInstall.sh");
    const QString uninstallScript = QDir(folder).filePath("QuorvaneUninstall.sh");
    EXPECT_EQ(shell.Started[0].Program, "/bin/sh");
    EXPECT_THAT(shell.Started[0].Arguments, ElementsAre(installScript));
    EXPECT_EQ(shell.Started[0].WorkingFolder, folder);
    EXPECT_THAT(shell.Started[1].Arguments, ElementsAre(uninstallScript));
    EXPECT_EQ(testsupport::readText(installScript), ScriptInstalacao(exePath, installScript));
    EXPECT_EQ(testsupport::readText(uninstallScript), ScriptDesinstalacao(exePath));

    runLikeTheShell(shell.Started[0]);
    runLikeTheShell(shell.Started[1]);
    EXPECT_EQ(testsupport::readText(dir.filePath("calls.txt")), "/install\n/uninstall\n");
    EXPECT_FALSE(QFile::exists(installScript)) << "the script deletes itself";
    EXPECT_FALSE(QFile::exists(uninstallScript));
}

TEST_F(WindowTest, AnyInstallerFailureShowsErro)
{
    const auto window = open();
    shell.Succeeds = false;
    window->findChild<QPushButton*>("btnInstalar")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "erro");

    // A folder of that name that others may enter is not used.
    shell.Succeeds = true;
    const QString folder =
        QDir(dir.filePath("tmp")).filePath(QString("vardeck-%1").arg(::geteuid()));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    window->findChild<QPushButton*>("btnDesinstalar")->click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].Text, "erro");
    EXPECT_EQ(shell.Started.size(), 1u) << "nothing is run from an open folder";
}

TEST(PrivateTemporaryFolderTest, ALinkInPlaceOfTheFolderIsRefused)
{
    QTemporaryDir system;
    QTemporaryDir elsewhere;
    const QString name = QDir(system.path()).filePath(QString("vardeck-%1").arg(::geteuid()));
    ASSERT_TRUE(QFile::link(elsewhere.path(), name));
    EXPECT_THROW(privateTemporaryFolder(system.path()), EInstallerScript);
}

}  // namespace
