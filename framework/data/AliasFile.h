#pragma once

#include <QString>

#include "platform/core/Hook.h"

namespace zol {

// Where the alias file "ZOL.ini" is looked for: the executable's folder, then its parent,
// then the system configuration folder ("/etc/zol": "ZOL.ini" there, else "QEP/ZOL.ini").
// A file name that differs only in letter case (a copy from Windows) is accepted. Raises
// zol::Exception "Nao encontrou o arquivo" + the last candidate when none exists.
QString LocalizaArquivoAlias();

// The system configuration folder, "/etc/zol" unless a test installs its own.
platform::Hook<QString>& systemConfigFolderHook();
QString systemConfigFolder();

// The alias file holds scrambled passwords, which anyone holding the key table can undo:
// it is made readable by its owner only before anything is written into it.
void tornaArquivoPrivado(const QString& arquivo);

}  // namespace zol
