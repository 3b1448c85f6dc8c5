#pragma once

#include <QString>
#include <QStringList>

namespace zol {

// Zip archives (deflate). Opening or writing an archive that fails raises zol::Exception.

// Writes the zip anew with every listed file that exists, each under its own file name;
// paths that do not exist (or are folders) are skipped. Two files of the same name would
// hide one another in the archive: that raises, and the archive is left as it was. True
// when written.
bool CompactarArquivos(const QStringList& arquivos, const QString& zip);
bool CompactarArquivo(const QString& arquivo, const QString& zip);

// Extracts every entry into the folder, creating sub-folders; an entry named like the zip
// itself is skipped. With `renomear`, each extracted file whose name differs from the
// zip's name without its last four characters (B) is renamed, in the folder, to `novoNome`
// or, when that is blank, to the part of B after its first "-" (all of B without one):
// "123-nota.xml.zip" gives "nota.xml". An entry that fails (damaged data, a name that
// leads out of the folder, a file this extraction already wrote) is shown in a message,
// the others go on, and the result is False. No half-written file is left behind.
bool DescompactarArquivo(const QString& zip, const QString& pasta, bool renomear,
                         const QString& novoNome);

}  // namespace zol
