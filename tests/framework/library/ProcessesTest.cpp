#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "framework/library/Processes.h"
#include "tests/support/Files.h"

using namespace zol;

namespace {

void writeScript(const QString& path, const QByteArray& body)
{
    testsupport::writeExecutable(path, "#!/bin/sh\n" + body);
}

}  // namespace

TEST(Processes, ExecutaReturnsTheExitCode)
{
    QTemporaryDir dir;
    const struct {
        QString linha;
        int codigo;
    } casos[] = {
        {"sh -c \"exit 3\"", 3},
        {"true", 0},
        {"sh -c \"kill -9 $$\"", 128 + 9},
        {dir.filePath("nao-existe") + " x", -1},
        {"", -1},
        {"   ", -1},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Executa(caso.linha, 1), caso.codigo) << caso.linha.toStdString();
}

TEST(Processes, NoShellReadsTheCommandLine)
{
    QTemporaryDir dir;
    const QString alvo = dir.filePath("com espaco");
    EXPECT_EQ(Executa("touch \"" + alvo + "\""), 0);
    EXPECT_TRUE(QFile::exists(alvo));

    const QString injetado = dir.filePath("injetado");
    EXPECT_EQ(Executa("echo x; touch " + injetado), 0);
    EXPECT_EQ(Executa("echo $(touch " + injetado + ")"), 0);
    EXPECT_EQ(Executa("echo x && touch " + injetado), 0);
    EXPECT_FALSE(QFile::exists(injetado));
}

TEST(Processes, ExecAndWaitRunsFromTheProgramsFolderAndWaits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("pasta do programa"));
    const QString programa = dir.filePath("pasta do programa/gera.sh");
    writeScript(programa, "sleep 0.2\npwd > saida.txt\nprintf '%s\\n' \"$@\" >> saida.txt\n");
    ExecAndWait(programa, " um \"dois tres\"");
    EXPECT_EQ(testsupport::readText(dir.filePath("pasta do programa/saida.txt")),
              QDir(dir.filePath("pasta do programa")).canonicalPath() + "\num\ndois tres\n");

    ExecAndWait(dir.filePath("nao-existe.sh"), "");  // returns at once, silently
}

TEST(Processes, RunningProcessesByNameOrPath)
{
    QTemporaryDir dir;
    const QString nome = QStringLiteral("vardeck-sonda-%1").arg(QCoreApplication::applicationPid());
    const QString programa = dir.filePath(nome);
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable("sleep"), programa));
    QFile(programa).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_FALSE(ProcessoEmExecucao(nome));
    QProcess primeiro, segundo;
    primeiro.start(programa, {"30"});
    segundo.start(programa, {"30"});
    ASSERT_TRUE(primeiro.waitForStarted());
    ASSERT_TRUE(segundo.waitForStarted());
    // exec has replaced the forked image once the executable link names our copy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ContaProcessosEmExecucao(nome) == 2; }, 5000));
    EXPECT_TRUE(ProcessoEmExecucao(nome.toUpper()));
    EXPECT_TRUE(ProcessoEmExecucao(programa));
    EXPECT_FALSE(ProcessoEmExecucao(nome.left(nome.size() - 1)));
    EXPECT_FALSE(ProcessoEmExecucao(""));

    primeiro.kill();
    segundo.kill();
    primeiro.waitForFinished();
    segundo.waitForFinished();
    EXPECT_FALSE(ProcessoEmExecucao(nome));
}

TEST(Processes, FreeingMemoryDoesNotRaise)
{
    EXPECT_NO_THROW(LiberarMemoriaAplicacao());
}
