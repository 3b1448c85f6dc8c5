#pragma once

#include <QString>
#include <QtGlobal>

namespace zol {

// Files and folders as the screens and scripts ask about them. Paths may end in a
// pattern with "*" and "?" in the last part ("/dados/*.xml"); letter case is ignored in
// the pattern, and the first match in name order counts.

// There is no Windows folder on this system: always an empty text.
QString GetWindowsDir();
QString GetTempDir();      // the temporary folder, ending with a separator
QString GetWindowsTemp();  // the same with links resolved; empty when it does not exist
// Placeholders that were never written: they say so and return an empty text.
QString PegaSysDir();
QString GetSystem32Dir();

// The time of day ("hh:mm:ss") of the last change of the first folder matching the path;
// empty when no folder matches.
QString DirectoryTime(const QString& caminho);
// The size in bytes of the first entry matching the path, 0 when none does.
qint64 TamanhoArquivo(const QString& caminho);

enum : int { faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faArchive = 0x20 };
// Sets the file's attributes: only read-only has a meaning here (write permission taken
// away from everyone, or given back to the owner); the others are accepted and ignored.
// Returns 0 or the system's error number.
int Attrib(const QString& arquivo, int atributos);

// MD5 of a file's bytes in lower-case hexadecimal; raises zol::Exception when the file
// cannot be read.
QString md5Arquivo(const QString& arquivo);
// MD5 of the text's UTF-8 bytes in upper-case hexadecimal.
QString md5Texto(const QString& texto);

}  // namespace zol
