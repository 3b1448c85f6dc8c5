#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "framework/data/Connection.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/TestDatabase.h"

namespace testsupport {

// A database with the dictionary's sample application that every test of a binary shares.
struct ApplicationDatabase {
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<DictionaryDatabase> dictionary;
    std::unique_ptr<zol::TConnection> connection;
    QString alias;
};

// The binary's database of `engine`, made at the first call and kept to the end of the
// binary: the sample application, then what `prepare` adds (the binary's own tables and
// rows), an alias `alias` that reaches it in a made-up installation of the binary's own,
// and a connection "Conexao" + alias opened on it with the dictionary loaded. Later calls
// return it as it is.
ApplicationDatabase& applicationDatabase(TestDatabase::Engine engine, const QString& alias,
                                         const std::function<void(DictionaryDatabase&)>& prepare);

}  // namespace testsupport
