#pragma once

#include <QString>

namespace zol {

class TTB;

// The older routines of the table for file-based tables, kept in a folder that a per-user
// setting names (key "ZOL", the program's name, section "RELATORIO").

// XPathAlias := that folder, less the separator it is stored with.
void AchaPathAlias(TTB& tabela);

// Copies the table's file and its memo file into the folder's "BACKUP" folder, as "B" and
// the name from its second letter on, and marks the user configuration (CUSERCFG, field
// "Dados") as holding a backup.
void CriaBackupTabela(TTB& tabela);

// Deletes the files of the folder that match the mask (wildcards "*" and "?" only; never a
// path).
void ApagaArquivos(TTB& tabela, const QString& Masc);

// Whether the folder holds the marker file "atual.tmp".
bool verificatmp(TTB& tabela);

inline void CriaArquivo(TTB&) {}

}  // namespace zol
