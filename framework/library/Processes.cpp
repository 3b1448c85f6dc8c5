#include "framework/library/Processes.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <csignal>
#include <vector>

extern char** environ;

namespace zol {
namespace {

// Starts argv[0] (looked up in PATH when it has no folder) in `pasta` (empty: ours) and
// waits for it.
int runAndWait(QStringList argumentos, const QString& pasta)
{
    if (argumentos.isEmpty() || argumentos.constFirst().isEmpty())
        return -1;
    if (!pasta.isEmpty() && argumentos.constFirst().contains(u'/'))
        argumentos[0] =
            QFileInfo(argumentos.constFirst()).absoluteFilePath();  // before the change of folder

    std::vector<QByteArray> bytes;
    bytes.reserve(static_cast<size_t>(argumentos.size()));
    for (const QString& argumento : argumentos)
        bytes.push_back(QFile::encodeName(argumento));
    std::vector<char*> argv;
    for (QByteArray& argumento : bytes)
        argv.push_back(argumento.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    const QByteArray pastaBytes = QFile::encodeName(pasta);
    if (!pasta.isEmpty())
        posix_spawn_file_actions_addchdir_np(&acoes, pastaBytes.constData());
    // The program starts with every signal at its default and none blocked, whatever the
    // service did to its own.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t vazio, todos;
    sigemptyset(&vazio);
    sigfillset(&todos);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setsigdefault(&atributos, &todos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int erro = posix_spawnp(&pid, argv[0], &acoes, &atributos, argv.data(), environ);
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0)
        return -1;

    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

QString lerTexto(const QString& arquivo)
{
    QFile file(arquivo);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// The full path of a process's executable, or empty when it cannot be read.
QString executavel(const QString& pastaProcesso)
{
    QString caminho = QFile::symLinkTarget(pastaProcesso + QStringLiteral("/exe"));
    if (caminho.endsWith(QStringLiteral(" (deleted)")))
        caminho.chop(10);
    return caminho;
}

}  // namespace

int Executa(const QString& linhaComando, int)
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    return runAndWait(QProcess::splitCommand(linhaComando), {});
}

void ExecAndWait(const QString& programa, const QString& parametros)
{
    QStringList argumentos = QProcess::splitCommand(parametros);
    argumentos.prepend(programa);
    const QFileInfo info(programa);
    runAndWait(argumentos, programa.contains(u'/') ? info.absolutePath() : QString());
}

int ContaProcessosEmExecucao(const QString& nome)
{
    const QString procurado = nome.toUpper();
    if (procurado.isEmpty())
        return 0;
    int quantidade = 0;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString& pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        const QString pasta = proc.filePath(pid);
        const QString caminho = executavel(pasta);
        bool igual = false;
        if (!caminho.isEmpty()) {
            igual = caminho.toUpper() == procurado ||
                    QFileInfo(caminho).fileName().toUpper() == procurado;
        } else {
            // Without access to the executable: the kernel's name of the process.
            igual = lerTexto(pasta + QStringLiteral("/comm")).trimmed().toUpper() == procurado;
        }
        if (igual)
            ++quantidade;
    }
    return quantidade;
}

bool ProcessoEmExecucao(const QString& nome)
{
    return ContaProcessosEmExecucao(nome) > 0;
}

void LiberarMemoriaAplicacao()
{
    malloc_trim(0);
}

}  // namespace zol
