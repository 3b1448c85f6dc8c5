/*
 * Checks the queue that collects requests for lists and answers them together in one walk over the
 * route tables. Requests enter through add, which may refuse them, and leave through walk, which
 * returns each answer with its request. What exceeds the filter limit or the answer budget stays
 * queued for a later walk. The helpers build requests and routes, and rowsOf decodes an answer's
 * list for comparison.
 */
#include <gtest/gtest.h>

#include "service/messages/ZOLFDTransport.h"
#include "service/router/RouteListRequests.h"
#include "tests/support/QtPrinters.h"

using namespace vardeck;

namespace {

// The name, instance and ID all derive from id, so routes with different ids differ in text; grupo
// is the field the filters in these tests select on.
TProClienteDescricao routeOf(const QString& id, const QString& grupo)
{
    TProClienteDescricao d;
    d.Grupo = grupo;
    d.SubGrupo = "S";
    d.Nome = "N" + id;
    d.NomeInstancia = "I" + id;
    d.ID = id;
    return d;
}

// An empty grupo leaves the filter blank, which matches all routes. The bytes value is simply what
// the request counts for against maxBytes, so a test can claim any size without building a large
// message.
RouteListRequests::Request routeList(int conexao, const QString& asker, const QString& grupo,
                                     qsizetype bytes = 100)
{
    TProtMsg m;
    m.IDOrigem = asker;
    m.IDDestino = "ROUTER";
    m.Tipo = "sys.router";
    m.Acao = "pesq.lista";
    TProClienteDescricao filtro;
    filtro.Grupo = grupo;
    return {conexao, m, filtro, asker, "ROUTER", bytes};
}

// The filter stays empty here, because conexao decides the answer: it is the position of the table
// whose users are listed.
RouteListRequests::Request onlineUsers(int conexao, const QString& asker)
{
    TProtMsg m;
    m.IDOrigem = asker;
    m.IDDestino = "ROUTER";
    m.Tipo = "usuarios.online";
    m.Acao = "solicitacao";
    return {conexao, m, {}, asker, "ROUTER", 50};
}

// The first column of every row of a list.
QStringList rowsOf(const QString& lista)
{
    TransportTable table;
    TZOLFDTransport::ConvertFromString(table, lista);
    QStringList rows;
    for (int i = 0; i < table.rowCount(); ++i)
        rows << table.rows()[i][0].toString();
    return rows;
}

// The order in tables() matters twice: local is position 0 and master position 1, matching the
// conexao of the requests, and lists show local routes before master ones. The pointers refer to
// members, so they are valid only while the fixture lives.
class RouteLists : public ::testing::Test {
protected:
    RouteLists()
    {
        local.append(routeOf("A", "G1"));
        local.append(routeOf("B", "G2"));
        master.append(routeOf("C", "G1"));
    }
    std::vector<const RouteTable*> tables() const { return {&local, &master}; }
    RouteTable local, master;
};

TEST(RouteListRequestsKinds, ListsAreRouteListsAnywhereAndOnlineUsersForTheRouter)
{
    EXPECT_TRUE(RouteListRequests::asksForList(routeList(0, "Q", {}).mensagem, "X"));
    // This and the next check use the same message; only the second argument differs, and it must
    // be "ROUTER" for online users.
    EXPECT_TRUE(RouteListRequests::asksForList(onlineUsers(0, "Q").mensagem, "ROUTER"));
    EXPECT_FALSE(RouteListRequests::asksForList(onlineUsers(0, "Q").mensagem, "X"));
    TProtMsg chat;
    chat.Tipo = "chat";
    chat.Acao = "msg.envio";
    EXPECT_FALSE(RouteListRequests::asksForList(chat, "ROUTER"));
}

TEST_F(RouteLists, OneWalkAnswersEveryRequestInTheOrderAsked)
{
    RouteListRequests requests;
    ASSERT_TRUE(requests.add(routeList(0, "Q1", "G1")));
    ASSERT_TRUE(requests.add(onlineUsers(1, "Q2")));
    ASSERT_TRUE(requests.add(routeList(1, "Q3", "G1")));
    ASSERT_TRUE(requests.add(routeList(0, "Q4", {})));

    const auto answers = requests.walk(tables(), 1 << 20);
    EXPECT_EQ(requests.walks(), 1);
    EXPECT_TRUE(requests.empty());
    ASSERT_EQ(answers.size(), 4u);
    QStringList askers;
    for (const auto& a : answers)
        askers << a.request.origem;
    // Answers keep the order of asking and are not grouped by filter: Q1 and Q3 share one, yet Q2
    // stays between them.
    EXPECT_EQ(askers, (QStringList{"Q1", "Q2", "Q3", "Q4"}));

    const QString a = routeOf("A", "G1").ToText(), b = routeOf("B", "G2").ToText(),
                  c = routeOf("C", "G1").ToText();
    EXPECT_TRUE(answers[0].rotas);
    // Group G1 has a route in each table, so this list shows that a walk gathers matches across
    // tables.
    EXPECT_EQ(rowsOf(answers[0].lista), (QStringList{a, c}));
    EXPECT_FALSE(answers[1].rotas);
    // Online users are listed by ID alone, whereas route lists carry the full text of each route.
    EXPECT_EQ(rowsOf(answers[1].lista), QStringList{"C"});  // the users of connection 1
    EXPECT_EQ(answers[2].lista, answers[0].lista);          // one filter, one list
    EXPECT_EQ(rowsOf(answers[3].lista), (QStringList{a, b, c}));
}

TEST_F(RouteLists, WhatOneWalkCannotTakeWaitsForTheNext)
{
    RouteListRequests requests({.maxFiltersPerWalk = 2});
    for (const char* grupo : {"G1", "G2", "G3", "G1"})
        ASSERT_TRUE(requests.add(routeList(0, QString("Q") + grupo, grupo)));

    // The second G1 was queued after G3 but is answered before it, because it reuses a filter
    // already taken and needs no further one.
    auto answers = requests.walk(tables(), 1 << 20);
    ASSERT_EQ(answers.size(), 3u);  // G1 twice and G2; G3 is a third filter
    EXPECT_EQ(requests.size(), 1u);
    answers = requests.walk(tables(), 1 << 20);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].request.origem, "QG3");
    // No route belongs to G3. The asker still gets an answer, holding a list without rows.
    EXPECT_TRUE(rowsOf(answers[0].lista).isEmpty());
    EXPECT_EQ(requests.walks(), 2);

    // Answers beyond the budget wait too; the first always goes.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(requests.add(routeList(0, "Q" + QString::number(i), {})));
    // A budget of 1 is smaller than any list, so only the first answer goes out. Without that
    // exception a list larger than the budget would wait forever.
    answers = requests.walk(tables(), 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].request.origem, "Q0");
    EXPECT_EQ(requests.size(), 2u);
}

TEST(RouteListRequestsBounds, AFullQueueRefusesNewRequestsButNeverTheFirst)
{
    RouteListRequests byCount({.maxRequests = 2});
    EXPECT_TRUE(byCount.add(routeList(0, "Q1", {})));
    EXPECT_TRUE(byCount.add(routeList(0, "Q2", {})));
    EXPECT_FALSE(byCount.add(routeList(0, "Q3", {})));
    EXPECT_EQ(byCount.size(), 2u);

    RouteListRequests byBytes({.maxBytes = 1000});
    // 5000 is over the limit of 1000, but the queue is empty. Once it is in, even a request of 1
    // byte is refused.
    EXPECT_TRUE(byBytes.add(routeList(0, "Q1", {}, 5000)));  // alone, however large
    EXPECT_FALSE(byBytes.add(routeList(0, "Q2", {}, 1)));
    // With no tables to visit, the walk still answers the waiting request and so empties the
    // queue.
    byBytes.walk({}, 1 << 20);
    EXPECT_TRUE(byBytes.add(routeList(0, "Q3", {}, 600)));  // the walk freed the bytes
    // 600 and 400 make exactly 1000, which still fits; the limit is inclusive, and the next single
    // byte is too much.
    EXPECT_TRUE(byBytes.add(routeList(0, "Q4", {}, 400)));
    EXPECT_FALSE(byBytes.add(routeList(0, "Q5", {}, 1)));
}

}  // namespace
