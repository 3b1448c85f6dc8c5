#pragma once

#include <QString>

#include "framework/data/Alias.h"
#include "framework/data/DatabaseKind.h"
#include "tests/support/DictionaryDatabase.h"

namespace testsupport {

// An alias of the given name that reaches the test database.
inline zol::TAlias aliasFor(const DatabaseLogin& login, const QString& name)
{
    zol::TAlias alias;
    alias.Alias = name;
    alias.TipoBanco = zol::StrToTipoBanco(login.kind);
    alias.HostName = login.hostName;
    alias.Path = login.path;
    alias.DataBase = login.database;
    alias.UserName = login.user;
    alias.Password = login.password;
    return alias;
}

}  // namespace testsupport
