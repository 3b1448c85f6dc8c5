/*
 * Builds one database per engine at the first request and hands the same one to later callers.
 * applicationDatabase goes through a single gtest environment, which holds the databases in a map
 * keyed by engine, beside one made-up installation they share. That environment's TearDown drops
 * them all after the last test.
 */
#include "tests/support/framework/ApplicationDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <stdexcept>

#include "framework/library/Globals.h"
#include "tests/support/framework/DataTestUtil.h"
#include "tests/support/framework/TestAlias.h"

namespace testsupport {
namespace {

// Lives from the first test that needs a database to the end of the binary, when the
// connections close before their databases go.
class Environment : public ::testing::Environment {
public:
    static Environment& instance()
    {
        // gtest owns and deletes a registered environment, so nothing here deletes it. The static
        // initialiser runs once, which keeps it registered once.
        static Environment* environment = [] {
            auto* e = new Environment();
            ::testing::AddGlobalTestEnvironment(e);
            return e;
        }();
        return *environment;
    }

    ApplicationDatabase& database(TestDatabase::Engine engine, const QString& alias,
                                  const std::function<void(DictionaryDatabase&)>& prepare)
    {
        // The engine alone is the key: a second call for it with another alias gets the first
        // database, and its `prepare` does not run.
        auto found = databases_.find(engine);
        if (found != databases_.end())
            return found->second;
        if (!installation_)
            installation_ = std::make_unique<datatest::Installation>();
        // The dictionary is one for the process: every engine's database holds the same one.
        zol::XTabelasSistema.clear();
        // If make throws, nothing enters the map and the next call builds afresh. References
        // handed out earlier stay valid, as a map does not move its elements when it grows.
        return databases_.emplace(engine, make(engine, alias, prepare)).first->second;
    }

    void TearDown() override
    {
        // The databases go before the installation, whose destructor puts the framework's globals
        // back and removes the folder with the alias file.
        databases_.clear();
        installation_.reset();
    }

private:
    ApplicationDatabase make(TestDatabase::Engine engine, const QString& alias,
                             const std::function<void(DictionaryDatabase&)>& prepare)
    {
        ApplicationDatabase d;
        d.db = createTestDatabase(engine);
        d.dictionary = std::make_unique<DictionaryDatabase>(*d.db);
        d.dictionary->addSampleApplication();
        if (prepare)
            prepare(*d.dictionary);
        d.alias = alias;
        const QString aliasFile = installation_->aliasFile();
        // Opening for writing truncates, so the file is made only when absent; otherwise the
        // second engine would wipe the alias the first one wrote.
        if (!QFile::exists(aliasFile))
            QFile(aliasFile).open(QIODevice::WriteOnly);
        zol::TConnection().AdicionaAlias(aliasFor(loginFor(*d.db), alias), false);
        d.connection = std::make_unique<zol::TConnection>();
        d.connection->setName(QStringLiteral("Conexao") + alias);
        d.connection->set_Alias(alias);
        d.connection->Open();
        if (!d.connection->Connected())
            throw std::runtime_error("the test connection did not open");
        return d;
    }

    std::map<TestDatabase::Engine, ApplicationDatabase> databases_;
    std::unique_ptr<datatest::Installation> installation_;
};

}  // namespace

ApplicationDatabase& applicationDatabase(TestDatabase::Engine engine, const QString& alias,
                                         const std::function<void(DictionaryDatabase&)>& prepare)
{
    return Environment::instance().database(engine, alias, prepare);
}

}  // namespace testsupport
