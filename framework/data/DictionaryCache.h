#pragma once

#include <QString>
#include <optional>

#include "framework/library/DictionaryTypes.h"

namespace zol {

// The dictionary cache: one file per dictionary version, "<version>.tsg", in the
// executable's folder, or in the user's cache folder ("zol" under it) when the
// executable's folder cannot be written. The file carries a format mark, the database's
// identity, the version, the dictionary and a SHA-256 checksum of all of it; a file that
// fails any check is a miss, never an error.

QString pastaCacheDicionario();
// The version as the file name carries it: characters other than letters, digits, ".",
// "_" and "-" become "_", so that a value read from the database never leaves the folder.
QString nomeArquivoCacheDicionario(const QString& versao);

std::optional<TArrayOfTabela> leCacheDicionario(const QString& arquivo, const QString& identidade,
                                                const QString& versao);
// Writes through a temporary file renamed over the old one; raises zol::Exception.
void gravaCacheDicionario(const QString& arquivo, const QString& identidade, const QString& versao,
                          const TArrayOfTabela& tabelas);
// Removes the other "*.tsg" files of the folder (not of its sub-folders).
void removeOutrosCachesDicionario(const QString& pasta, const QString& manter);

}  // namespace zol
