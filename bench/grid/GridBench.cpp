// The data grid against Qt's own stack on the same Firebird table of 100,000 rows, in one
// run: QSqlQueryModel (every row fetched) under QSortFilterProxyModel in a QTableView is
// the anchor.
//   sorting by a text column (goal: at most 1.5x the anchor),
//   the find panel's text filter over every column (goal: at most 1.5x the anchor),
//   clearing it again (every row back; goal: at most 1.5x the anchor), and narrowing it
//   by one more letter typed (goal: at most 1.5x the anchor),
//   opening a column's header drop-down on 100,000 different texts (no goal),
//   grouping by a column of 100 values with each group's count (goal: at most 2x our own
//   sort),
//   scrolling through the whole grid, a page every 1,000 rows, painting each (the table
//   is never fetched again), and
//   opening the details of every master row in turn, 1,000 masters of 10 details each,
//   painted (goal: at most 3x Qt's tree view opening the same children under each parent).
// Run by hand: build/bench/grid/bench_grid

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "bench/support/RatioReporter.h"
#include "framework/ui/grid/GridFilterPopup.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/support/TestDatabase.h"

using testsupport::TestDatabase;

namespace {

constexpr int kRows = 100'000;
const QString kFind = QStringLiteral("Produto 77");
const QString kFindWider = QStringLiteral("Produto 7");  // kFind but its last letter

std::unique_ptr<TestDatabase>& databaseSlot()
{
    static std::unique_ptr<TestDatabase> db;
    return db;
}

TestDatabase& database()
{
    auto& db = databaseSlot();
    if (!db) {
        db = testsupport::createTestDatabase(TestDatabase::Engine::Firebird);
        db->execute(
            QStringLiteral("CREATE TABLE ITENS (CODIGO INTEGER NOT NULL PRIMARY KEY, "
                           "NOME VARCHAR(40), VALOR NUMERIC(15,2), DATA DATE, QTD INTEGER)"));
        QSqlDatabase conn = db->database();
        conn.transaction();
        QSqlQuery insert(conn);
        insert.prepare("INSERT INTO ITENS VALUES (?, ?, ?, ?, ?)");
        for (int i = 1; i <= kRows; ++i) {
            // Names out of key order, so that sorting has work to do.
            insert.bindValue(0, i);
            insert.bindValue(1, QStringLiteral("Produto %1").arg((i * 7919) % kRows));
            insert.bindValue(2, i * 1.25);
            insert.bindValue(3, QDate(2020, 1, 1).addDays(i % 1000));
            insert.bindValue(4, i % 100);
            if (!insert.exec())
                qFatal("%s", qPrintable(insert.lastError().text()));
        }
        conn.commit();
    }
    return *db;
}

// Qt's stack: every row fetched once, shown through a sorting, filtering proxy.
struct Anchor {
    QSqlQueryModel model;
    QSortFilterProxyModel proxy;
    QTableView table;
    Anchor()
    {
        model.setQuery(QSqlQuery("SELECT * FROM ITENS", database().database()));
        while (model.canFetchMore())
            model.fetchMore();
        proxy.setSourceModel(&model);
        proxy.setFilterKeyColumn(-1);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        table.setModel(&proxy);
        table.resize(900, 600);
        table.show();
        QApplication::processEvents();  // laid out, so that it paints
    }
};

// Ours: the client dataset of the same table in a grid view.
struct Ours {
    platform::Query query{"q"};
    platform::DataSetProvider provider{"p"};
    platform::ClientDataSet ds{"c"};
    platform::DataSource source{&ds};
    zol::GridTableView view{"v"};
    Ours()
    {
        query.setConnectionName(database().connectionName());
        query.setSql("SELECT * FROM ITENS");
        provider.setDataSet(&query);
        ds.setProvider(&provider);
        ds.open();
        view.setDataSource(&source);
        for (const char* field : {"CODIGO", "NOME", "VALOR", "DATA", "QTD"})
            view.addColumn(QString::fromLatin1(field));
        view.resize(900, 600);
        view.show();
        QApplication::processEvents();  // laid out, so that it paints
    }
};

void BM_AnchorSort(benchmark::State& state)
{
    Anchor a;
    bool descending = false;
    for (auto _ : state) {
        a.proxy.sort(1, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        descending = !descending;
    }
}

void BM_GridSort(benchmark::State& state)
{
    Ours o;
    zol::GridColumn* nome = o.view.columnByField("NOME");
    nome->SortIndex = 0;
    for (auto _ : state) {
        nome->SortDescending = !nome->SortDescending;
        o.view.applySort();
    }
}

// The time the find text takes to go from one text to another (set untimed first), as
// typing it does; the rows then shown must be `expected` (any but none when negative).
void timeFindChange(benchmark::State& state, const std::function<void(const QString&)>& find,
                    const std::function<int()>& rows, const QString& from, const QString& to,
                    int expected)
{
    for (auto _ : state) {
        state.PauseTiming();
        find(from);
        state.ResumeTiming();
        find(to);
        const int shown = rows();
        if (expected < 0 ? shown == 0 : shown != expected)
            state.SkipWithError("wrong rows shown");
    }
}

void timeAnchorFind(benchmark::State& state, const QString& from, const QString& to, int expected)
{
    Anchor a;
    timeFindChange(
        state, [&](const QString& text) { a.proxy.setFilterFixedString(text); },
        [&] { return a.proxy.rowCount(); }, from, to, expected);
}

void timeGridFind(benchmark::State& state, const QString& from, const QString& to, int expected)
{
    Ours o;
    timeFindChange(
        state, [&](const QString& text) { o.view.setFindText(text); },
        [&] { return o.view.recordCount(); }, from, to, expected);
}

void BM_AnchorFilter(benchmark::State& state)
{
    timeAnchorFind(state, QString(), kFind, -1);
}

void BM_GridFilter(benchmark::State& state)
{
    timeGridFind(state, QString(), kFind, -1);
}

// Clearing the find text: every row comes back (goal: at most 1.5x the anchor).
void BM_AnchorFindCleared(benchmark::State& state)
{
    timeAnchorFind(state, kFind, QString(), kRows);
}

void BM_GridFindCleared(benchmark::State& state)
{
    timeGridFind(state, kFind, QString(), kRows);
}

// One more letter typed: a find text in place (about 11,000 rows) narrowed to kFind
// (goal: at most 1.5x the anchor).
void BM_AnchorFindNarrowed(benchmark::State& state)
{
    timeAnchorFind(state, kFindWider, kFind, -1);
}

void BM_GridFindNarrowed(benchmark::State& state)
{
    timeGridFind(state, kFindWider, kFind, -1);
}

// Opening the header drop-down of the names, 100,000 different texts, shown and painted
// (no goal; the list once held the first 5,000 alone).
void BM_GridFilterDropDown(benchmark::State& state)
{
    Ours o;
    zol::GridColumn* nome = o.view.columnByField("NOME");
    for (auto _ : state) {
        zol::GridFilterPopup popup(o.view, *nome);
        popup.show();
        popup.values()->viewport()->repaint();
        if (popup.values()->model()->rowCount() != kRows + 1)
            state.SkipWithError("texts missing");
    }
}

void BM_GridGroupWithCounts(benchmark::State& state)
{
    Ours o;
    zol::GridColumn* qtd = o.view.columnByField("QTD");
    for (auto _ : state) {
        o.view.groupBy(qtd);
        int groups = 0;
        for (int r = 0; r < o.view.rowCount(); ++r)
            if (o.view.isGroupRow(r)) {
                benchmark::DoNotOptimize(o.view.groupRowText(r));
                ++groups;
            }
        if (groups != 100)
            state.SkipWithError("wrong group count");
        state.PauseTiming();
        o.view.ungroup(qtd);
        state.ResumeTiming();
    }
}

void BM_GridScroll(benchmark::State& state)
{
    Ours o;
    int resets = 0;
    QObject::connect(&o.view.model(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    QTableView* table = o.view.tableView();
    for (auto _ : state) {
        for (int row = 0; row < kRows; row += 1000) {
            table->scrollTo(o.view.rows().index(row, 0), QAbstractItemView::PositionAtTop);
            table->viewport()->repaint();
        }
    }
    if (resets != 0 || o.ds.recordCount() != kRows)
        state.SkipWithError("the table was fetched again");
    if (table->viewport()->height() < 100)
        state.SkipWithError("nothing was painted");
}

// ---------------------------------------------------------------- details inside masters

constexpr int kMasters = 1'000;
constexpr int kDetailsEach = 10;

// Qt's stack: a tree of parents with their children, shown in a tree view.
struct TreeAnchor {
    QStandardItemModel model;
    QTreeView tree;
    TreeAnchor()
    {
        model.setColumnCount(3);
        for (int m = 0; m < kMasters; ++m) {
            QList<QStandardItem*> pai = {new QStandardItem(QString::number(m)),
                                         new QStandardItem(QStringLiteral("Cliente %1").arg(m)),
                                         new QStandardItem(QString::number(m * 1.5))};
            for (int d = 0; d < kDetailsEach; ++d)
                pai[0]->appendRow({new QStandardItem(QString::number(d)),
                                   new QStandardItem(QStringLiteral("Produto %1").arg(d)),
                                   new QStandardItem(QString::number(d * 2))});
            model.appendRow(pai);
        }
        tree.setModel(&model);
        tree.resize(900, 600);
        tree.show();
        QApplication::processEvents();
    }
};

// Ours: a grid of customers whose item level follows the current customer (a range on the
// items' index, as a detail table follows its master).
struct Masters {
    platform::DataSet clientes{"clientes"};
    platform::DataSet itens{"itens"};
    platform::DataSource fonteClientes{&clientes};
    platform::DataSource fonteItens{&itens};
    QWidget form;
    zol::TQEPcxGrid* grid = new zol::TQEPcxGrid(&form);
    zol::GridTableView* view = nullptr;
    zol::GridTableView* detail = nullptr;
    Masters()
    {
        using platform::FieldType;
        clientes.fieldDefs().add("CODIGO", FieldType::Integer);
        clientes.fieldDefs().add("NOME", FieldType::String, 40);
        clientes.fieldDefs().add("SALDO", FieldType::Currency);
        clientes.open();
        itens.fieldDefs().add("CLIENTE", FieldType::Integer);
        itens.fieldDefs().add("PRODUTO", FieldType::String, 40);
        itens.fieldDefs().add("QTD", FieldType::Integer);
        itens.open();
        for (int m = 0; m < kMasters; ++m) {
            clientes.append();
            clientes.fieldByName("CODIGO").setValue(m);
            clientes.fieldByName("NOME").setAsString(QStringLiteral("Cliente %1").arg(m));
            clientes.fieldByName("SALDO").setValue(m * 1.5);
            clientes.post();
            for (int d = 0; d < kDetailsEach; ++d) {
                itens.append();
                itens.fieldByName("CLIENTE").setValue(m);
                itens.fieldByName("PRODUTO").setAsString(QStringLiteral("Produto %1").arg(d));
                itens.fieldByName("QTD").setValue(d * 2);
                itens.post();
            }
        }
        itens.setIndexFieldNames("CLIENTE");
        const auto segue = [this](platform::DataSet& c) {
            const QVariant codigo = c.fieldByName("CODIGO").value();
            itens.setRange({codigo}, {codigo});
        };
        clientes.afterScroll = segue;
        clientes.first();
        segue(clientes);
        view = grid->addView("clientes");
        view->setDataSource(&fonteClientes);
        for (const char* field : {"CODIGO", "NOME", "SALDO"})
            view->addColumn(QString::fromLatin1(field));
        detail = grid->addView("Itens", view);
        detail->setDataSource(&fonteItens);
        for (const char* field : {"PRODUTO", "QTD"})
            detail->addColumn(QString::fromLatin1(field));
        grid->Loaded();
        form.resize(900, 600);
        grid->resize(900, 600);
        form.show();
        QApplication::processEvents();
    }
    ~Masters() { clientes.afterScroll = nullptr; }
};

void BM_AnchorExpandParents(benchmark::State& state)
{
    TreeAnchor a;
    for (auto _ : state) {
        QModelIndex aberto;
        for (int m = 0; m < kMasters; ++m) {
            const QModelIndex pai = a.model.index(m, 0);
            a.tree.setCurrentIndex(pai);
            if (aberto.isValid())
                a.tree.collapse(aberto);
            a.tree.expand(pai);
            a.tree.viewport()->repaint();
            aberto = pai;
        }
        if (a.model.rowCount(aberto) != kDetailsEach)
            state.SkipWithError("children missing");
        state.PauseTiming();
        a.tree.collapseAll();
        state.ResumeTiming();
    }
}

void BM_GridExpandMasters(benchmark::State& state)
{
    Masters o;
    for (auto _ : state) {
        for (int m = 0; m < kMasters; ++m) {
            o.view->setDetailExpanded(o.view->rowOfRecord(m), true);
            o.view->tableView()->viewport()->repaint();
        }
        if (o.view->detailRecord() != kMasters - 1 || o.detail->recordCount() != kDetailsEach)
            state.SkipWithError("details missing");
        state.PauseTiming();
        o.view->collapseDetails();
        o.view->focusRow(0);
        state.ResumeTiming();
    }
}

// Beside it: moving to each master in turn with nothing opened (the levels follow all the
// same), what opening the details adds to.
void BM_GridMoveMasters(benchmark::State& state)
{
    Masters o;
    for (auto _ : state) {
        for (int m = 0; m < kMasters; ++m) {
            o.view->focusRow(o.view->rowOfRecord(m));
            o.view->tableView()->viewport()->repaint();
        }
        if (o.clientes.recNo() != kMasters || o.detail->recordCount() != kDetailsEach)
            state.SkipWithError("not on the last master");
        state.PauseTiming();
        o.view->focusRow(0);
        state.ResumeTiming();
    }
}

void printRatios(const benchsupport::RatioReporter& r)
{
    std::printf("\nRatios:\n");
    r.ratio("BM_GridSort", "BM_AnchorSort", "sort 100000 rows (goal <= 1.5x)");
    r.ratio("BM_GridFilter", "BM_AnchorFilter", "find-panel filter (goal <= 1.5x)");
    r.ratio("BM_GridFindCleared", "BM_AnchorFindCleared", "find text cleared (goal <= 1.5x)");
    r.ratio("BM_GridFindNarrowed", "BM_AnchorFindNarrowed",
            "find text narrowed by a letter (goal <= 1.5x)");
    r.ratio("BM_GridGroupWithCounts", "BM_GridSort", "group with counts (goal <= 2x)");
    r.ratio("BM_GridFilterDropDown", "BM_GridSort", "header drop-down against our sort (no goal)");
    r.ratio("BM_GridExpandMasters", "BM_AnchorExpandParents",
            "every master's details opened (goal <= 3x)");
    r.ratio("BM_GridExpandMasters", "BM_GridMoveMasters", "opened against moved to (no goal)");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {
        {"BM_AnchorSort", BM_AnchorSort},
        {"BM_GridSort", BM_GridSort},
        {"BM_AnchorFilter", BM_AnchorFilter},
        {"BM_GridFilter", BM_GridFilter},
        {"BM_AnchorFindCleared", BM_AnchorFindCleared},
        {"BM_GridFindCleared", BM_GridFindCleared},
        {"BM_AnchorFindNarrowed", BM_AnchorFindNarrowed},
        {"BM_GridFindNarrowed", BM_GridFindNarrowed},
        {"BM_GridFilterDropDown", BM_GridFilterDropDown},
        {"BM_GridGroupWithCounts", BM_GridGroupWithCounts},
        {"BM_GridScroll", BM_GridScroll},
        {"BM_AnchorExpandParents", BM_AnchorExpandParents},
        {"BM_GridMoveMasters", BM_GridMoveMasters},
        {"BM_GridExpandMasters", BM_GridExpandMasters},
    };
    for (const auto& [name, fn] : benches)
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->MinTime(2.0);
    benchmark::Initialize(&argc, argv);
    benchsupport::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printRatios(reporter);
    benchmark::Shutdown();
    databaseSlot().reset();  // while the application object still exists
    return 0;
}
