// The data dictionary, in the same run:
//   load of 2,000 tables x 40 fields from the system tables against the load from the cache
//   file of the same dictionary (goal: the cache at least 10x faster), on Firebird embedded
//   and MariaDB;
//   PosCampo look-ups by lower-case names on dictionaries of 100 to 20,000 tables (goal:
//   constant time, at least 10 million per second), against a scan that upper-cases both
//   names as it goes.
// Run by hand: build/bench/data/bench_data

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

#include "bench/support/RatioReporter.h"
#include "framework/data/Connection.h"
#include "framework/data/DictionaryIndex.h"
#include "framework/library/Globals.h"
#include "framework/library/Library.h"
#include "platform/core/AppPaths.h"
#include "tests/support/DictionaryDatabase.h"
#include "tests/support/framework/TestAlias.h"

using testsupport::TestDatabase;

namespace {

constexpr int kTables = 2000;
constexpr int kFields = 40;

struct Installation {
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<zol::TConnection> connection;
};

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

std::map<TestDatabase::Engine, Installation>& installations()
{
    static std::map<TestDatabase::Engine, Installation> all;
    return all;
}

QString exeFolder(TestDatabase::Engine engine)
{
    return folder().filePath(testsupport::engineName(engine));
}

// The executable folder the process sees: the one of the engine measured last.
platform::Hook<QString>::Installation& executableFolderInstalled()
{
    static platform::Hook<QString>::Installation installed;
    return installed;
}

// One database per engine with the generated dictionary, and a connection on its alias
// whose executable folder (where the cache goes) is the engine's own.
zol::TConnection& connection(TestDatabase::Engine engine)
{
    Installation& inst = installations()[engine];
    executableFolderInstalled() = platform::executableFolderHook().install(exeFolder(engine));
    if (!inst.db) {
        QDir().mkpath(exeFolder(engine));
        inst.db = testsupport::createTestDatabase(engine);
        testsupport::DictionaryDatabase dictionary(*inst.db);
        dictionary.setVersion(1);
        dictionary.addGeneratedTables(kTables, kFields);
        QFile(exeFolder(engine) + QStringLiteral("/ZOL.ini")).open(QIODevice::WriteOnly);
        inst.connection = std::make_unique<zol::TConnection>();
        inst.connection->AdicionaAlias(
            testsupport::aliasFor(testsupport::loginFor(*inst.db), QStringLiteral("ERP")), false);
        inst.connection->set_CarregarTabelasSistema(false);
        inst.connection->set_Alias(QStringLiteral("ERP"));
        inst.connection->Open();
        if (!inst.connection->Connected())
            qFatal("no connection to the %s dictionary",
                   qPrintable(testsupport::engineName(engine)));
    }
    return *inst.connection;
}

QString cacheFile(TestDatabase::Engine engine)
{
    return exeFolder(engine) + QStringLiteral("/1.tsg");
}

void BM_LoadFromDatabase(benchmark::State& state, TestDatabase::Engine engine)
{
    zol::TConnection& c = connection(engine);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(cacheFile(engine));
        state.ResumeTiming();
        c.AtualizaSAtrib();
    }
    if (zol::XTabelasSistema.size() != size_t(kTables))
        state.SkipWithError("incomplete dictionary");
}

void BM_LoadFromCache(benchmark::State& state, TestDatabase::Engine engine)
{
    zol::TConnection& c = connection(engine);
    c.AtualizaSAtrib();
    if (!QFile::exists(cacheFile(engine)))
        state.SkipWithError("no cache file");
    for (auto _ : state)
        c.AtualizaSAtrib();
    if (zol::XTabelasSistema.size() != size_t(kTables))
        state.SkipWithError("incomplete dictionary");
}

// A dictionary of the given size in memory, and names to look up in lower case.
std::vector<std::pair<QString, QString>> dictionaryOf(int tables)
{
    zol::TArrayOfTabela array(static_cast<size_t>(tables));
    for (int t = 0; t < tables; ++t) {
        array[size_t(t)].NomeTabela = QStringLiteral("TGERADA_%1").arg(t, 5, 10, QLatin1Char('0'));
        array[size_t(t)].Campos.resize(kFields);
        for (int f = 0; f < kFields; ++f)
            array[size_t(t)].Campos[size_t(f)].Campo =
                QStringLiteral("CAMPO_%1").arg(f, 3, 10, QLatin1Char('0'));
    }
    zol::XTabelasSistema = std::move(array);
    zol::ReindexaDicionario();
    std::vector<std::pair<QString, QString>> names;
    for (int i = 0; i < 4096; ++i) {
        const int t = (i * 7919) % tables;
        const int f = (i * 31) % kFields;
        names.emplace_back(zol::XTabelasSistema[size_t(t)].NomeTabela.toLower(),
                           zol::XTabelasSistema[size_t(t)].Campos[size_t(f)].Campo.toLower());
    }
    return names;
}

void BM_PosCampo(benchmark::State& state)
{
    const auto names = dictionaryOf(int(state.range(0)));
    size_t i = 0;
    int found = 0;
    for (auto _ : state) {
        const auto& [table, field] = names[i++ & 4095];
        found += zol::TQEPConnection::PosCampo(table, field) >= 0;
    }
    if (found != int(state.iterations()))
        state.SkipWithError("a field was not found");
    state.SetItemsProcessed(state.iterations());
}

// The look-up as a scan would do it: every name upper-cased and compared in turn.
int scanPosCampo(const QString& table, const QString& field)
{
    for (const zol::TSTabela& t : zol::XTabelasSistema)
        if (t.NomeTabela.toUpper() == table.toUpper()) {
            for (size_t c = 0; c < t.Campos.size(); ++c)
                if (t.Campos[c].Campo.toUpper() == field.toUpper())
                    return int(c);
            return -1;
        }
    return -1;
}

void BM_ScanPosCampo(benchmark::State& state)
{
    const auto names = dictionaryOf(int(state.range(0)));
    size_t i = 0;
    for (auto _ : state) {
        const auto& [table, field] = names[i++ & 4095];
        benchmark::DoNotOptimize(scanPosCampo(table, field));
    }
    state.SetItemsProcessed(state.iterations());
}

void printRatios(const benchsupport::RatioReporter& r)
{
    std::printf("\nRatios:\n");
    for (const char* engine : {"Firebird", "MariaDB"})
        r.ratio(std::string("BM_LoadFromDatabase/") + engine,
                std::string("BM_LoadFromCache/") + engine, "database load / cache load");
    r.ratio("BM_PosCampo/20000", "BM_PosCampo/100", "PosCampo 20,000 / 100 tables");
    r.ratio("BM_ScanPosCampo/2000", "BM_PosCampo/2000", "scan / hashed, 2,000 tables");
    const double p = r.seconds("BM_PosCampo/2000");
    if (p > 0)
        std::printf("  PosCampo on 2,000 tables: %.1f million look-ups per second\n", 1e-6 / p);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    zol::LibraryScope library;
    for (auto engine : {TestDatabase::Engine::Firebird, TestDatabase::Engine::MariaDb}) {
        const std::string name = testsupport::engineName(engine).toStdString();
        benchmark::RegisterBenchmark(("BM_LoadFromDatabase/" + name).c_str(), BM_LoadFromDatabase,
                                     engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BM_LoadFromCache/" + name).c_str(), BM_LoadFromCache, engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
    }
    benchmark::RegisterBenchmark("BM_PosCampo", BM_PosCampo)->Arg(100)->Arg(2000)->Arg(20000);
    benchmark::RegisterBenchmark("BM_ScanPosCampo", BM_ScanPosCampo)->Arg(2000);
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    installations().clear();  // while the application object still exists
    executableFolderInstalled().restore();
    return 0;
}
