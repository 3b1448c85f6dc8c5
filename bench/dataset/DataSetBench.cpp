// The client dataset against plain Qt SQL on the same tables, in the same run:
//   open-and-fetch of 100,000 rows vs a forward-only QSqlQuery loop (goal: at most 1.5x),
//   the same open with a nested detail vs the plain open (goal: at most 1.2x),
//   locate by an indexed key on 10,000 .. 1,000,000 rows (goal: flat),
//   apply of 10,000 modified rows in one transaction vs a prepared UPDATE loop.
// Run by hand: build/bench/dataset/bench_dataset

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cstdio>
#include <map>
#include <memory>
#include <random>

#include "bench/support/RatioReporter.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/SqlTransactions.h"
#include "tests/support/TestDatabase.h"

using namespace platform;
using testsupport::TestDatabase;

namespace {

// Keys in ITENS run from 1 to this number. The apply benchmarks rewrite only NOME, so the count
// still holds as an exact check for every open, whatever ran before.
constexpr int kFetchRows = 100'000;
// Must not exceed kFetchRows: the UPDATE loop addresses keys 1 to kApplyRows, and an UPDATE that
// matches no row still succeeds, so missing keys would go unnoticed.
constexpr int kApplyRows = 10'000;
constexpr int kNestedMasters = 1'000;  // the first master rows with two detail rows each

// The map is a function-local static, so without the explicit clear in main it would be destroyed
// only after main returns, when the QCoreApplication is already gone.
std::map<TestDatabase::Engine, std::unique_ptr<TestDatabase>>& databases()
{
    static std::map<TestDatabase::Engine, std::unique_ptr<TestDatabase>> all;
    return all;
}

// One database per engine for the whole run, with a table of kFetchRows rows.
TestDatabase& database(TestDatabase::Engine engine)
{
    // The subscript inserts a null pointer the first time an engine is asked for. Because db is a
    // reference, the assignment below fills the map's own entry and later calls skip the set-up.
    auto& db = databases()[engine];
    if (!db) {
        db = testsupport::createTestDatabase(engine);
        // MariaDB's own TIMESTAMP converts between time zones and has a narrow range; DATETIME
        // keeps the value as given.
        const QString ts = engine == TestDatabase::Engine::MariaDb ? "DATETIME" : "TIMESTAMP";
        db->execute(
            QStringLiteral(
                "CREATE TABLE ITENS (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), "
                "VALOR NUMERIC(15,2), DATA DATE, ALTERADO %1, QTD INTEGER)")
                .arg(ts));
        QSqlDatabase conn = db->database();
        // One transaction holds all the inserts; with autocommit each of the 100,000 rows would
        // pay for its own commit.
        conn.transaction();
        QSqlQuery insert(conn);
        insert.prepare("INSERT INTO ITENS VALUES (?, ?, ?, ?, ?, ?)");
        // Values derive from the key, so every engine holds the same rows. Key 1234 gets VALOR
        // 1542.50, DATA 2020-08-22 (234 days on), ALTERADO 10:20:34 and QTD 34.
        for (int i = 1; i <= kFetchRows; ++i) {
            insert.bindValue(0, i);
            insert.bindValue(1, QStringLiteral("Produto %1").arg(i));
            insert.bindValue(2, i * 1.25);
            insert.bindValue(3, QDate(2020, 1, 1).addDays(i % 1000));
            insert.bindValue(4, QDateTime(QDate(2021, 1, 1), QTime(10, 0)).addSecs(i));
            insert.bindValue(5, i % 100);
            if (!insert.exec())
                qFatal("%s", qPrintable(insert.lastError().text()));
        }
        conn.commit();
        // Created between the two explicit transactions, because MariaDB commits implicitly on
        // CREATE TABLE and would end one that was open.
        db->execute(
            "CREATE TABLE PARTES (CODIGO INTEGER NOT NULL, PARTE INTEGER NOT NULL, "
            "NOME VARCHAR(40), PRIMARY KEY (CODIGO, PARTE))");
        conn.transaction();
        insert.prepare("INSERT INTO PARTES VALUES (?, ?, ?)");
        // Gives 2,000 rows, for keys 1 to 1,000 only; the other 99,000 master rows have no
        // details.
        for (int i = 1; i <= kNestedMasters; ++i)
            for (int parte = 1; parte <= 2; ++parte) {
                insert.bindValue(0, i);
                insert.bindValue(1, parte);
                insert.bindValue(2, QStringLiteral("Parte %1 de %2").arg(parte).arg(i));
                if (!insert.exec())
                    qFatal("%s", qPrintable(insert.lastError().text()));
            }
        conn.commit();
    }
    return *db;
}

// The peer for the dataset's open: each iteration runs the SELECT afresh and reads every column of
// every row as a QVariant, keeping none of them.
void BM_QSqlQueryLoop(benchmark::State& state, TestDatabase::Engine engine)
{
    TestDatabase& db = database(engine);
    for (auto _ : state) {
        QSqlQuery q(db.database());
        // Has to come before exec to take effect; it spares Qt from caching rows for backward
        // moves.
        q.setForwardOnly(true);
        q.exec("SELECT * FROM ITENS");
        const int columns = q.record().count();
        qint64 rows = 0;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(q.value(c));
            ++rows;
        }
        // Also catches a failed exec, whose error is not looked at: next() then returns false at
        // once and rows stays 0.
        if (rows != kFetchRows)
            state.SkipWithError("wrong row count");
    }
}

// The query and provider are built once, untimed, while each iteration opens a new ClientDataSet,
// so no open can profit from rows an earlier one fetched.
void BM_ClientDataSetOpen(benchmark::State& state, TestDatabase::Engine engine)
{
    TestDatabase& db = database(engine);
    Query query("q");
    query.setConnectionName(db.connectionName());
    query.setSql("SELECT * FROM ITENS");
    DataSetProvider provider("p");
    provider.setDataSet(&query);
    for (auto _ : state) {
        auto ds = std::make_unique<ClientDataSet>("c");
        ds->setProvider(&provider);
        ds->open();
        if (ds->recordCount() != kFetchRows)
            state.SkipWithError("wrong row count");
        // Open and fetch is measured; freeing the rows afterwards is not.
        state.PauseTiming();
        // Released by hand inside the pause; left to the end of the loop body, the unique_ptr
        // would free the rows on the clock.
        ds.reset();
        state.ResumeTiming();
    }
}

// The same open, the master carrying a nested detail: a master row's detail rows are read
// when they are first asked for, not at the open.
void BM_ClientDataSetOpenNested(benchmark::State& state, TestDatabase::Engine engine)
{
    TestDatabase& db = database(engine);
    Query query("q");
    query.setConnectionName(db.connectionName());
    query.setSql("SELECT * FROM ITENS");
    // Makes the master query the source for the detail query, whose :CODIGO parameter bears the
    // name of the master's key column.
    DataSource source(&query);
    // This name is also the name of the nested field looked up after the open, so the two strings
    // must change together.
    Query partes("cst_PARTES");
    partes.setConnectionName(db.connectionName());
    partes.setSql("SELECT * FROM PARTES WHERE CODIGO = :CODIGO");
    partes.setMasterSource(&source);
    DataSetProvider provider("p");
    provider.setDataSet(&query);
    for (auto _ : state) {
        auto ds = std::make_unique<ClientDataSet>("c");
        ds->setProvider(&provider);
        ds->open();
        state.PauseTiming();
        const auto* nested = dynamic_cast<DataSetField*>(ds->findField("cst_PARTES"));
        // The null test on nested comes first, so the next branch can use the pointer. Key 7 lies
        // within the first kNestedMasters keys and so must show exactly 2 detail rows.
        if (ds->recordCount() != kFetchRows || !nested)
            state.SkipWithError("wrong rows or no nested field");
        else if (ds->locate("CODIGO", 7) && nested->nestedRowCount() != 2)
            state.SkipWithError("the detail rows of a master row are not read");
        ds.reset();
        state.ResumeTiming();
    }
}

// An in-memory dataset of n rows ordered by its integer key.
std::unique_ptr<DataSet> keyedRows(int n)
{
    auto ds = std::make_unique<DataSet>("keyed");
    ds->fieldDefs().add("CODIGO", FieldType::Integer);
    ds->fieldDefs().add("NOME", FieldType::String, 30);
    ds->setLogChanges(false);
    ds->open();
    ds->disableControls();
    // Keys are the even numbers from 0 to 2(n - 1): with n = 10,000 the last one is 19,998.
    for (int i = 0; i < n; ++i)
        ds->appendRecord({i * 2, QStringLiteral("Nome %1").arg(i)});
    ds->setIndexFieldNames("CODIGO");
    return ds;
}

// Building the rows stays outside the timed loop. The fixed seed repeats the same sequence of keys
// on every run, which keeps runs comparable.
void BM_LocateIndexed(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto ds = keyedRows(n);
    std::mt19937 random(42);
    // Both bounds are included, so doubling a pick gives a key that keyedRows has stored; a miss
    // is therefore an error.
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (auto _ : state) {
        if (!ds->locate("CODIGO", pick(random) * 2))
            state.SkipWithError("not found");
    }
}

// The counterpart of the locate benchmark. findKey is given a value but no field name, so it
// depends on the index that keyedRows sets on CODIGO.
void BM_FindKey(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto ds = keyedRows(n);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, n - 1);
    for (auto _ : state) {
        if (!ds->findKey({pick(random) * 2}))
            state.SkipWithError("not found");
    }
}

// The peer for applyUpdates: the prepare, all the updates and the commit are timed together, once
// per round.
void BM_PreparedUpdateLoop(benchmark::State& state, TestDatabase::Engine engine)
{
    TestDatabase& db = database(engine);
    int round = 0;
    for (auto _ : state) {
        // The round goes into the text, so each pass writes new values ("Loop 2 15" for key 15 in
        // round 2); MariaDB skips the write when a row would not change.
        ++round;
        QSqlDatabase conn = db.database();
        conn.transaction();
        QSqlQuery update(conn);
        update.prepare("UPDATE ITENS SET NOME = ? WHERE CODIGO = ?");
        for (int i = 1; i <= kApplyRows; ++i) {
            update.bindValue(0, QStringLiteral("Loop %1 %2").arg(round).arg(i));
            update.bindValue(1, i);
            if (!update.exec())
                state.SkipWithError("update failed");
        }
        conn.commit();
    }
}

// The dataset is opened once and kept for all rounds. Each round edits its rows off the clock,
// then times the apply alone.
void BM_ApplyUpdates(benchmark::State& state, TestDatabase::Engine engine)
{
    TestDatabase& db = database(engine);
    Query query("q");
    query.setConnectionName(db.connectionName());
    query.setSql(QStringLiteral("SELECT * FROM ITENS WHERE CODIGO <= %1").arg(kApplyRows));
    DataSetProvider provider("p");
    provider.setDataSet(&query);
    ClientDataSet ds("c");
    ds.setProvider(&provider);
    ds.open();
    ds.disableControls();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        // Every row is edited, so each round has kApplyRows changes to apply. NOME is not the key,
        // so the rows keep their identity from round to round.
        for (ds.first(); !ds.eof(); ds.next()) {
            ds.edit();
            ds.fieldByName("NOME").setAsString(
                QStringLiteral("Apply %1 %2").arg(round).arg(ds.recNo()));
            ds.post();
        }
        state.ResumeTiming();
        // Both counts must be zero: a change still pending here would be carried into the next
        // round and distort its time.
        if (ds.applyUpdates(-1) != 0 || ds.changeCount() != 0)
            state.SkipWithError("apply failed");
    }
}

// Each dataset figure against its peer.
void printRatios(const benchsupport::RatioReporter& r)
{
    // The names below must match those registered in main, so the engine literals have to equal
    // what engineName returns.
    std::printf("\nRatios (dataset time / peer time):\n");
    for (const char* engine : {"Firebird", "MariaDB", "SQLite"}) {
        r.ratio(std::string("BM_ClientDataSetOpen/") + engine,
                std::string("BM_QSqlQueryLoop/") + engine, "open-and-fetch 100000 rows");
        r.ratio(std::string("BM_ClientDataSetOpenNested/") + engine,
                std::string("BM_ClientDataSetOpen/") + engine, "open with a nested detail");
        r.ratio(std::string("BM_ApplyUpdates/") + engine,
                std::string("BM_PreparedUpdateLoop/") + engine, "apply 10000 modified rows");
    }
    // The largest size is set against the smallest: 100 times the rows, so a flat look-up gives a
    // ratio near 1.
    for (const char* name : {"BM_LocateIndexed", "BM_FindKey"})
        r.ratio(std::string(name) + "/1000000", std::string(name) + "/10000",
                "1,000,000 vs 10,000 rows");
}

}  // namespace

// The application object comes first because Qt's SQL drivers need it. Benchmarks are registered
// before the run, and the ratios are read from the reporter once it has ended.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    for (auto engine : {TestDatabase::Engine::Firebird, TestDatabase::Engine::MariaDb,
                        TestDatabase::Engine::Sqlite}) {
        const std::string name = testsupport::engineName(engine).toStdString();
        // The engine passed after the function is bound to it and arrives as its second argument,
        // behind the state.
        benchmark::RegisterBenchmark(("BM_QSqlQueryLoop/" + name).c_str(), BM_QSqlQueryLoop, engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_ClientDataSetOpen/" + name).c_str(), BM_ClientDataSetOpen,
                                     engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        benchmark::RegisterBenchmark(("BM_ClientDataSetOpenNested/" + name).c_str(),
                                     BM_ClientDataSetOpenNested, engine)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(2.0);
        // This benchmark and its dataset peer both run exactly five rounds, so each side writes
        // the same 50,000 rows in all.
        benchmark::RegisterBenchmark(("BM_PreparedUpdateLoop/" + name).c_str(),
                                     BM_PreparedUpdateLoop, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
        benchmark::RegisterBenchmark(("BM_ApplyUpdates/" + name).c_str(), BM_ApplyUpdates, engine)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    // Each Arg becomes a suffix of the benchmark's name, such as BM_LocateIndexed/10000, which is
    // how printRatios finds it.
    benchmark::RegisterBenchmark("BM_LocateIndexed", BM_LocateIndexed)
        ->Arg(10'000)
        ->Arg(100'000)
        ->Arg(1'000'000);
    benchmark::RegisterBenchmark("BM_FindKey", BM_FindKey)
        ->Arg(10'000)
        ->Arg(100'000)
        ->Arg(1'000'000);
    // Takes the library's own flags, such as a name filter, out of argc and argv, so it must
    // precede the run.
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    databases().clear();  // while the application object still exists
    return 0;
}
