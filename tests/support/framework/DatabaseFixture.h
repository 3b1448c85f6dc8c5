/*
 * Gives each parameterised test its own installation, database and alias, so nothing is shared
 * between tests. SetUp creates the database, fills the dictionary and writes the alias; a test
 * then calls connect for as many connections as it needs. TearDown takes these down in the
 * opposite order. The macro at the end runs a fixture's tests once per engine.
 */
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>

#include "framework/data/Connection.h"
#include "framework/data/DictionaryIndex.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/framework/DataTestUtil.h"

namespace datatest {

// A test installation with a dictionary database of the engine under test, the sample
// application in it, and an alias "ERP" that reaches it.
class DatabaseTest : public ::testing::TestWithParam<testsupport::TestDatabase::Engine> {
protected:
    void SetUp() override
    {
        db = testsupport::createTestDatabase(GetParam());
        // withReferenceColumns is virtual and is asked here rather than in a constructor, so that
        // a derived fixture's answer counts.
        dictionary = std::make_unique<testsupport::DictionaryDatabase>(*db, withReferenceColumns());
        dictionary->addSampleApplication();
        login = testsupport::loginFor(*db);
        QFile(inst.aliasFile()).open(QIODevice::WriteOnly);
        zol::TConnection escritor;
        escritor.AdicionaAlias(aliasFor(login, QStringLiteral("ERP")), false);
    }
    void TearDown() override
    {
        // Connections go first, while the database they are open on still exists; then the
        // dictionary, which was built on `*db`, and the database last.
        connections.clear();
        dictionary.reset();
        db.reset();
    }

    virtual bool withReferenceColumns() const { return true; }

    // A connection on the alias, opened.
    zol::TConnection& connect(bool loadDictionary = true)
    {
        auto c = std::make_unique<zol::TConnection>();
        c->set_CarregarTabelasSistema(loadDictionary);
        c->set_Alias(QStringLiteral("ERP"));
        c->Open();
        // An ASSERT would not compile in a function that returns a value, so a failed opening is
        // reported and the test goes on. The message carries the last dialog's text, and an empty
        // list is checked first because last() needs an element.
        EXPECT_TRUE(c->Connected())
            << (presenter.shown.isEmpty() ? std::string()
                                          : presenter.shown.last().dialogo.pTexto.toStdString());
        // The vector holds pointers, so a reference returned earlier stays valid when later calls
        // make it grow.
        connections.push_back(std::move(c));
        return *connections.back();
    }

    bool isFirebird() const { return GetParam() == testsupport::TestDatabase::Engine::Firebird; }
    QString cacheFile(int version) const
    {
        // Version 7 gives "7.tsg" in the installation's executable folder.
        return inst.exeFolder() + QStringLiteral("/%1.tsg").arg(version);
    }
    void execute(const QString& sql) const { db->execute(sql); }
    QVariant scalar(const QString& sql) const { return db->scalar(sql); }
    int count(const QString& table) const
    {
        return scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }

    // Declared first and so destroyed last: the globals it restores are put back after the other
    // members have gone.
    Installation inst;
    testsupport::RecordingPresenter presenter;
    std::unique_ptr<testsupport::TestDatabase> db;
    std::unique_ptr<testsupport::DictionaryDatabase> dictionary;
    testsupport::DatabaseLogin login;
    std::vector<std::unique_ptr<zol::TConnection>> connections;
};

// gtest builds test names from this, so the result must be unique per engine and hold only
// letters, digits and underscores.
inline std::string engineName(
    const ::testing::TestParamInfo<testsupport::TestDatabase::Engine>& info)
{
    return testsupport::engineName(info.param).toStdString();
}

}  // namespace datatest

#define INSTANTIATE_ON_REAL_ENGINES(fixture)                                                \
    INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                              \
                             ::testing::Values(testsupport::TestDatabase::Engine::Firebird, \
                                               testsupport::TestDatabase::Engine::MariaDb), \
                             datatest::engineName)
