#pragma once

#include <QString>

namespace zol {

// Other programs: starting them and waiting, and finding them among the running ones.
// The command lines are split into words the way a shell splits words and double quotes,
// but no shell runs them: variables, pipes, redirections and ";" mean nothing, so text
// inside an argument can never become another command.

// Runs the command line and waits for it without a limit (the calling thread blocks).
// Returns its exit code (128 + the signal number when a signal ended it), or -1 when it
// cannot be started. The show mode of the program's window is accepted for callers and
// has no meaning here. Never raises.
int Executa(const QString& linhaComando, int modoJanela = 1);

// Runs the program (its path is one word even with blanks) with the parameters text,
// from the program's own folder, and waits for it. The caller puts the blank in front of
// the parameters. A program that cannot start returns at once, silently.
void ExecAndWait(const QString& programa, const QString& parametros);

// Running processes whose executable has this file name or this full path, letter case
// ignored. Processes of other users whose executable cannot be read are matched by the
// name the kernel keeps for them.
bool ProcessoEmExecucao(const QString& nome);
int ContaProcessosEmExecucao(const QString& nome);

// Gives memory the process freed back to the system.
void LiberarMemoriaAplicacao();

}  // namespace zol
