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

// A dictionary row of a test's own table.
struct Coluna {
    const char* nome;
    const char* tipo;
    int tamanho = 0;
    bool chave = false;
    const char* padrao = "";
    const char* lookupArquivo = "";
    const char* lookupRetorno = "";
    bool atualizaLookup = false;
};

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
    // Three cities and three customers of company 1, each with the name of its city copied:
    // Ana and Caio in Campinas (1), Bia in Santos (2); Recife (3) has none.
    void clientes() const;
    // The table open on the rows of a condition, the first one current.
    std::unique_ptr<zol::TTB> aberta(const QString& nome, const QString& condicao);
    // The SATRIB rows of a table a test makes for itself, replacing any it had.
    void dicionario(const QString& tabela, const QList<Coluna>& colunas) const;
    // One link of a lookup field: its table's field `pai` equals the looked-up `filho`.
    void ligacao(const QString& tabela, const QString& campo, const QString& pai,
                 const QString& filho) const;

    // The table's own services from here on (the fixture starts without them): what a
    // program that only opens a connection and a table gets.
    void comServicosDaTabela() { semServicos_.restore(); }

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
