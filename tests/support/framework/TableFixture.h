#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "framework/data/Connection.h"
#include "framework/data/table/SearchWindows.h"
#include "framework/data/table/TTB.h"
#include "framework/data/table/TableServices.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/framework/FrameworkGlobals.h"

namespace tabletest {

using testsupport::TestDatabase;

// One database per engine for the whole binary: the sample application plus the tables
// these tests need (a settings table, products, contacts keyed by a name), an alias that
// reaches it and an open connection with the dictionary loaded. Each test starts with the
// application tables, the counters and the trace empty, and no framework connection; the
// globals it assigns go back when it ends.
class TableTest : public ::testing::TestWithParam<TestDatabase::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    zol::TConnection& conexao();
    testsupport::DictionaryDatabase& dicionario();
    QString alias() const;
    // A table of the test's connection; the component name is given or made at open.
    std::unique_ptr<zol::TTB> tabela(const QString& nome, const QString& componente = QString());

    bool isFirebird() const { return GetParam() == TestDatabase::Engine::Firebird; }
    void execute(const QString& sql) const;
    QVariant scalar(const QString& sql) const;
    int count(const QString& tabela, const QString& condicao = QString()) const;
    // The counter TGENERAT holds for (company, key), -1 without a row.
    int contador(int empresa, const QString& chave) const;
    // "CODIGO|NOME|UF" rows of TCIDADE in code order.
    void cidades(const QStringList& linhas) const;

    testsupport::RecordingPresenter presenter;

private:
    // Taken in SetUp, once the binary's database is there: its connection loaded the
    // dictionary that every test shares, which the test's end puts back.
    std::optional<testsupport::FrameworkGlobals> globals_;
    // The table layer on its own: no services or search windows from the layers above.
    platform::Hook<zol::TServicosTabela>::Installation semServicos_;
    platform::Hook<zol::TJanelasPesquisa*>::Installation semJanelas_;
};

// Tables a test binary adds to the fixture's databases: made before the connection opens,
// so that the dictionary it loads holds them. Called from a static initialiser.
bool adicionaTabelas(std::function<void(testsupport::DictionaryDatabase&)> criar);

std::string engineName(const ::testing::TestParamInfo<TestDatabase::Engine>& info);

// The texts of a field of every record, in the table's order.
QStringList coluna(zol::TTB& tabela, const QString& campo);

}  // namespace tabletest

#define INSTANTIATE_ON_TABLE_ENGINES(fixture)                                             \
    INSTANTIATE_TEST_SUITE_P(Engines, fixture,                                            \
                             ::testing::Values(tabletest::TestDatabase::Engine::Firebird, \
                                               tabletest::TestDatabase::Engine::MariaDb), \
                             tabletest::engineName)
