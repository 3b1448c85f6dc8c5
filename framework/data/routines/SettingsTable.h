#pragma once

#include <QString>

namespace zol {

class TConnection;

// Settings kept in the database table TINI (SESSAO, CHAVE, VALOR), shared by every
// workstation. The value travels as bytes: written as UTF-8, read back as UTF-8, or as
// Windows-1252 when the stored bytes are not UTF-8 (values other programs wrote).

// Updates the row of the section and key, or inserts it when there is none. Nothing
// without a connection; database errors reach the caller.
void INIGravaStringBanco(const QString& sessao, const QString& chave, const QString& valor,
                         TConnection* connection);
// The stored value, or the default when it is empty or there is no row; an empty text
// without a connection.
QString INILeStringBanco(const QString& sessao, const QString& chave, const QString& padrao,
                         TConnection* connection);

// A LIKE pattern of the keys that begin with `prefix`, for "CHAVE like :p escape '!'": the
// prefix's own "!", "%" and "_" stand for themselves.
QString keyPrefixPattern(QString prefix);

}  // namespace zol
