#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zol {

// Settings in INI files, for scripts: the file is the folder joined with the file name
// (one separator between them; a file name that is a full path stands alone).
void INIGravaString(const QString& sessao, const QString& chave, const QString& valor,
                    const QString& pasta, const QString& arquivo);
// The default when the key (or the file) is missing.
QVariant INILeString(const QString& sessao, const QString& chave, const QString& padrao,
                     const QString& pasta, const QString& arquivo);
// The key names of the section in file order; empty for a missing file or section.
QStringList RetornaStringFormatBoolean(const QString& sessao, const QString& caminhoIni);

}  // namespace zol
