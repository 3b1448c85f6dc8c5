#pragma once

#include <QDebug>
#include <QString>

#include "framework/data/DatabaseKind.h"
#include "framework/library/SecretText.h"

namespace zol {

// One database alias of the alias file. The password is the clear one here (the file holds
// its scrambled form); it is a SecretText so that an alias printed to a log shows a mask.
struct TAlias {
    QString Alias;
    TTipoBanco TipoBanco = tbInterbase;
    QString HostName;
    QString Path;
    QString CharSet;
    QString DataBase;
    TTipoAutenticacaoSQLServer TipoAutenticacao = taNone;
    QString UserName;
    SecretText Password;
};

QDebug operator<<(QDebug debug, const TAlias& alias);

// The user name and the password interleaved character by character, the shorter one
// filled with blanks: the 2n characters user 1, password 1, user 2, password 2 ...
QString MontaSenha(const QString& usuario, const QString& senha);
// The characters at the even positions, blanks around them removed: the password again.
QString DesmontaSenha(const QString& texto);

}  // namespace zol
