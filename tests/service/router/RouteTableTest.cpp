#include <gtest/gtest.h>

#include "service/router/RouteTable.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;
using Handle = RouteTable::Handle;

namespace {

TProClienteDescricao route(const QString& id, const QString& instance, const QString& router = {})
{
    TProClienteDescricao d;
    d.Grupo = "G";
    d.SubGrupo = "S";
    d.Nome = "N" + id;
    d.ID = id;
    d.NomeInstancia = instance;
    d.RouterID = router;
    return d;
}

QStringList ids(const RouteTable& table, const QList<Handle>& handles)
{
    QStringList result;
    for (Handle h : handles)
        result << table.at(h).ID;
    return result;
}

QStringList allIds(const RouteTable& table)
{
    return ids(table, table.handles());
}

}  // namespace

TEST(RouteTable, KeepsInsertionOrderThroughReplaceAndRemove)
{
    RouteTable table;
    const Handle a = table.append(route("A", "x"));
    const Handle b = table.append(route("B", "y"));
    table.append(route("C", "x"));
    table.replace(a, route("A2", "z"));
    table.remove(b);
    table.remove(b);  // stale handle: nothing happens
    table.remove(RouteTable::npos);
    table.append(route("D", "x"));
    EXPECT_EQ(allIds(table), (QStringList{"A2", "C", "D"}));
    EXPECT_EQ(table.size(), 3);
}

TEST(RouteTable, IndexesFollowEveryChange)
{
    RouteTable table;
    const Handle first = table.append(route("A", "inst", "R1"));
    table.append(route("B", "inst", "R1"));
    const Handle dup = table.append(route("A", "other", "R2"));

    EXPECT_EQ(table.firstById("A"), first);
    EXPECT_EQ(table.lastById("A"), dup);
    EXPECT_EQ(table.firstById("missing"), RouteTable::npos);
    EXPECT_EQ(ids(table, table.withInstance("inst")), (QStringList{"A", "B"}));
    EXPECT_EQ(ids(table, table.withRouterId("R1")), (QStringList{"A", "B"}));

    // A replacement that changes every key moves the route in every index, keeping its place.
    table.replace(first, route("Z", "other", "R2"));
    EXPECT_EQ(table.firstById("A"), dup);
    EXPECT_EQ(table.firstById("Z"), first);
    EXPECT_EQ(ids(table, table.withInstance("other")), (QStringList{"Z", "A"}));
    EXPECT_EQ(ids(table, table.withRouterId("R1")), (QStringList{"B"}));

    table.remove(dup);
    EXPECT_EQ(table.firstById("A"), RouteTable::npos);
    EXPECT_TRUE(table.withInstance("inst").size() == 1);

    table.clear();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.firstById("Z"), RouteTable::npos);
    EXPECT_TRUE(table.withRouterId("R2").isEmpty());
}

TEST(RouteTable, InstanceOrIdMatchesEachRouteOnceInTableOrder)
{
    RouteTable table;
    table.append(route("X", "X"));  // both keys match: listed once
    table.append(route("B", "X"));
    table.append(route("X", "other"));  // matched by its ID
    table.append(route("C", "none"));
    EXPECT_EQ(ids(table, table.withInstanceOrId("X")), (QStringList{"X", "B", "X"}));
}

// Many routes behind one router, as when a router leaves: removed from the last, from the
// first and from the middle, the index keeps the rest in table order.
TEST(RouteTable, LargeKeysStayInTableOrderWhateverOrderRoutesLeaveIn)
{
    RouteTable table;
    QList<Handle> handles;
    for (int n = 0; n < 1000; ++n)
        handles << table.append(route(QString::number(n), "inst", "R"));
    table.append(route("L1", "inst"));
    table.append(route("L2", "inst", "LOCAL"));
    for (int n = 999; n >= 900; --n)
        table.remove(handles[n]);
    for (int n = 0; n < 100; ++n)
        table.remove(handles[n]);
    for (int n = 101; n < 900; n += 2)
        table.remove(handles[n]);
    // A route replaced behind the same router goes back to its place among the others.
    table.replace(handles[100], route("100b", "inst", "R"));

    QStringList expected;
    for (int n = 100; n < 900; n += 2)
        expected << (n == 100 ? QString("100b") : QString::number(n));
    EXPECT_EQ(ids(table, table.withRouterId("R")), expected);
    EXPECT_EQ(table.withInstance("inst").size(), expected.size() + 2);
    // Nothing is behind "no router".
    EXPECT_TRUE(table.withRouterId("").isEmpty());
    EXPECT_TRUE(table.withRouterId("LOCAL").isEmpty());
}
