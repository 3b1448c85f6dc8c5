// Route tables: announcements, replacements, removals and their notices, queries, lists.
#include <gtest/gtest.h>

#include <QTest>

#include "service/messages/ZOLFDTransport.h"
#include "tests/service/router/RouterHarness.h"
#include "tests/support/QtPrinters.h"

using namespace routertest;
using namespace vardeck;

namespace {

// A router with a local broker and an upper (master) broker.
struct LocalAndUpper : ::testing::Test {
    // The order of these calls fixes the indexes used by the tests: Conexao(0) is the local slave
    // and Conexao(1) the upper master.
    void SetUp() override
    {
        r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
        r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
        ASSERT_TRUE(r.connect({&cs, &cm}));
        id = r.engine.RouterID();
    }
    void announce(const TProClienteDescricao& d)
    {
        cs.send(announcement(d));
        ASSERT_TRUE(r.sync(cs));
        // What went up is in before the test looks (or clears): no order holds across brokers.
        ASSERT_TRUE(r.sync(cm));
    }
    // Ids in table order, which is the order of announcement as long as replacements keep their
    // place; several tests compare the whole list.
    QStringList localIds() const
    {
        QStringList ids;
        for (const auto& [handle, route] : r.engine.Conexao(0).Rotas)
            ids << route.ID;
        return ids;
    }
    // The id must be known, because the result of firstById goes to at() without a check for npos.
    // The reference is into the engine's table, so a test that needs the old value after another
    // announcement copies it first.
    const TProClienteDescricao& localRoute(const QString& routeId) const
    {
        const RouteTable& table = r.engine.Conexao(0).Rotas;
        return table.at(table.firstById(routeId));
    }
    QList<TProtMsg> messagesOn(const Capture& capture, const QString& topicName) const
    {
        QList<TProtMsg> result;
        for (const Publication& p : capture.withTopic(topicName))
            result << p.message();
        return result;
    }

    MosquittoBroker local, upper;
    Capture cs{local}, cm{upper};
    Router r;
    QString id;
};

// The inverse of ToText, for looking at single fields of a description carried in Mensagem.
TProClienteDescricao readDescription(const QString& text)
{
    TProClienteDescricao d;
    d.FromText(text);
    return d;
}

}  // namespace

TEST_F(LocalAndUpper, UniqueAnnouncementBecomesALocalRouteAndGoesUp)
{
    announce(description("U", "inst-U", true));
    announce(description("N", "inst-N", false));
    EXPECT_EQ(localIds(), (QStringList{"U", "N"}));
    // The local table keeps the router field empty, while the copy sent up carries this router's
    // identifier: seen from above, U is reached through this router.
    EXPECT_TRUE(localRoute("U").RouterID.isEmpty());

    ASSERT_TRUE(r.sync(cm));
    const QList<TProtMsg> up = messagesOn(cm, topic("U", "ROUTER"));
    ASSERT_EQ(up.size(), 1);
    EXPECT_EQ(up[0].Acao, "add");
    EXPECT_EQ(readDescription(up[0].Mensagem).RouterID, id);
    EXPECT_EQ(readDescription(up[0].Mensagem).ID, "U");
    // N is known locally but does not go up, because it is not unique.
    EXPECT_TRUE(messagesOn(cm, topic("N", "ROUTER")).isEmpty());
}

TEST_F(LocalAndUpper, AnnouncementsLackingARequiredTextAreIgnored)
{
    // Each round blanks one of the five required texts and leaves the other four filled, so each
    // is shown to be required by itself.
    for (const char* field : {"Grupo", "SubGrupo", "Nome", "NomeInstancia", "ID"}) {
        TProClienteDescricao d = description("Z");
        if (QString(field) == "Grupo")
            d.Grupo.clear();
        if (QString(field) == "SubGrupo")
            d.SubGrupo.clear();
        if (QString(field) == "Nome")
            d.Nome.clear();
        if (QString(field) == "NomeInstancia")
            d.NomeInstancia.clear();
        if (QString(field) == "ID")
            d.ID.clear();
        TProtMsg m = announcement(d);
        // Keeps the origin the same in all rounds, including the one whose description has no ID.
        m.IDOrigem = "Z";
        cs.send(m);
    }
    cs.send(
        announcement(description("R1", "inst-R1", false, "OUTRO")));  // behind a router, not unique
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 0);
    // Rejection is silent: the engine logs nothing for an ignored announcement.
    EXPECT_TRUE(r.lines.empty());
}

TEST_F(LocalAndUpper, SameClientAnnouncingAgainIsReplacedInPlaceWithAnUpdateRemoval)
{
    announce(description("U", "inst-U", true));
    announce(description("N"));
    // Taken before the second announcement, because the removal must carry the description as it
    // was, without version 2.0.
    const QString oldText = localRoute("U").ToText();
    cs.clear();

    TProClienteDescricao again = description("U", "inst-U", true);
    again.Versao = "2.0";
    announce(again);
    // U stays ahead of N; removing and appending it would have given N, U.
    EXPECT_EQ(localIds(), (QStringList{"U", "N"}));
    EXPECT_EQ(localRoute("U").Versao, "2.0");

    const QList<TProtMsg> removals = messagesOn(cs, topic("U", "ROUTER"));
    ASSERT_GE(removals.size(), 2);  // the announcement itself, then the removal of the old entry
    EXPECT_EQ(removals[1].Acao, "del");
    // The router also receives what it publishes to "ROUTER". This parameter tells its own notice
    // from a real departure, so the entry just replaced survives.
    EXPECT_EQ(removals[1].Parametro1, "update");
    EXPECT_EQ(removals[1].Mensagem, oldText);
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 2);  // the update removal came back and deleted nothing
}

TEST_F(LocalAndUpper, ClientMarkedLocalKeepsItsRouteAndDisplacesTheRemoteOne)
{
    // The same instance first known through another router, then announced locally.
    announce(description("REMOTE", "Caixa", true, "OUTRO"));
    // Both descriptions are unique and share the instance "Caixa", so only one can stay. The text
    // "LOCAL" in the router field is stored as it came, not replaced by this router's identifier.
    announce(description("LOC", "Caixa", true, "LOCAL"));
    EXPECT_EQ(localIds(), (QStringList{"LOC"}));
    EXPECT_EQ(localRoute("LOC").RouterID, "LOCAL");
}

TEST_F(LocalAndUpper, NewInstanceTakingAUniqueNameRemovesTheHolderPermanently)
{
    const TProClienteDescricao holder = description("H", "Caixa", true);
    announce(holder);
    // Without this the holder's announcement, sent on the same topic as its removal, would be
    // counted with it below.
    cs.clear();
    const TProClienteDescricao taker = description("T", "Caixa", true);
    announce(taker);
    // Origin and destination are both H: the notice is sent in the name of the removed client, to
    // that client.
    ASSERT_TRUE(cs.waitForTopic(topic("H", "H")));  // the holder learns it was removed
    ASSERT_TRUE(r.sync(cs));

    const QList<TProtMsg> removal = messagesOn(cs, topic("H", "ROUTER"));
    ASSERT_EQ(removal.size(), 1);
    EXPECT_EQ(removal[0].Acao, "del");
    EXPECT_EQ(removal[0].Parametro1, "permanente");
    // The message text separates its fields with bars, so a description placed in a parameter has
    // them turned into slashes; otherwise it would spill into the following fields. Mensagem is
    // the last field and keeps its bars.
    EXPECT_EQ(removal[0].Parametro2, taker.ToText().replace('|', '/'));
    // The third parameter is the description of the router that carried out the removal.
    EXPECT_EQ(removal[0].Parametro3, r.engine.ProClienteDescricao().ToText().replace('|', '/'));
    EXPECT_EQ(removal[0].Mensagem, holder.ToText());
    EXPECT_EQ(localIds(), (QStringList{"T"}));
}

TEST_F(LocalAndUpper, RouterLeavingTakesItsClientsAndEveryoneIsTold)
{
    const TProClienteDescricao router = description("RX", "inst-RX", true);
    announce(router);
    announce(description("X", "inst-X", true, "RX"));  // clients reached through router RX
    announce(description("Y", "inst-Y", true, "RX"));
    announce(description("L"));  // a client of the local broker
    ASSERT_EQ(localIds(), (QStringList{"RX", "X", "Y", "L"}));
    cs.clear();
    cm.clear();

    cs.send(announcement(router, "del"));
    ASSERT_TRUE(cs.waitForTopic(topic("RX", "L")));
    // X and Y go in a second step, when the router receives its own removal notices back from the
    // broker, so the table is polled and not read at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return localIds() == QStringList{"L"}; }, 5000));
    ASSERT_TRUE(r.sync(cs));
    ASSERT_TRUE(r.sync(cm));

    // Removals of the clients behind RX, last first, to "ROUTER", which came back and
    // removed those routes in turn.
    const QList<Publication> behind = cs.where([](const Publication& p) {
        return (p.topic == "/MSG/Y/ROUTER" || p.topic == "/MSG/X/ROUTER") &&
               p.message().Acao == "del";
    });
    ASSERT_GE(behind.size(), 2);
    EXPECT_EQ(behind[0].topic, "/MSG/Y/ROUTER");
    EXPECT_EQ(behind[1].topic, "/MSG/X/ROUTER");
    // These notices carry no description; the client is named only by the origin, which must be
    // enough to find the route when the notice comes back.
    EXPECT_TRUE(behind[0].message().Mensagem.isEmpty());
    // The master is told, as coming through this router.
    const QList<TProtMsg> up = messagesOn(cm, topic("RX", "ROUTER"));
    ASSERT_FALSE(up.isEmpty());
    EXPECT_EQ(up.last().Acao, "del");
    // The description sent up names this router, as it does in announcements, so that the master
    // recognizes the way by which it knew RX.
    EXPECT_EQ(readDescription(up.last().Mensagem).RouterID, id);
    // The local client is told individually.
    EXPECT_EQ(cs.withTopic(topic("RX", "L")).first().message().Acao, "del");
}

TEST_F(LocalAndUpper, UpdateRemovalOfAnUnchangedRouteDeletesAndSendsNothing)
{
    const TProClienteDescricao d = description("U", "inst-U", true);
    announce(d);
    announce(description("L"));
    cs.clear();
    cm.clear();

    TProtMsg update = announcement(d, "del");
    // Written with a capital where the router itself writes "update", so the comparison has to
    // ignore case.
    update.Parametro1 = "Update";
    cs.send(update);
    ASSERT_TRUE(r.sync(cs));
    ASSERT_TRUE(r.sync(cm));
    EXPECT_EQ(localIds(), (QStringList{"U", "L"}));
    EXPECT_EQ(cs.received().size(), 1);  // the request itself
    // Nothing may go up either; the master would otherwise forget a client that is still here.
    EXPECT_TRUE(cm.received().isEmpty());
}

TEST_F(LocalAndUpper, MostAvailableQueryAnswersTheFirstOfTheHighest)
{
    TProClienteDescricao asker = description("Q");
    // The asker's own route decides how its queries are answered. The query below does not carry
    // this setting, so Q has to be announced first.
    asker.TipoComunicacao = ctMaiorDisponibilidade;
    announce(asker);
    // I2 and I3 tie at 9 and I2 was announced first, so it wins. The three can share the instance
    // "X" because they are not unique.
    for (const auto& [routeId, availability] :
         {std::pair{"I1", 5}, std::pair{"I2", 9}, std::pair{"I3", 9}}) {
        TProClienteDescricao d = description(routeId, "X");
        d.Disponibilidade = availability;
        announce(d);
    }
    cs.clear();

    TProClienteDescricao query;
    query.NomeInstancia = "X";
    cs.send(message("Q", "ROUTER", "sys.router", "pesq", query.ToText()));
    ASSERT_TRUE(cs.waitForTopic(topic("ROUTER", "Q")));
    ASSERT_TRUE(r.sync(cs));
    const QList<TProtMsg> answers = messagesOn(cs, topic("ROUTER", "Q"));
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers[0].Acao, "add");
    // The answer is an "add" sent under the name "ROUTER", as an announcement of the chosen
    // client, not under the router's own identifier.
    EXPECT_EQ(answers[0].IDOrigem, "ROUTER");
    EXPECT_EQ(readDescription(answers[0].Mensagem).ID, "I2");
}

TEST_F(LocalAndUpper, PlainQueryAnswersEveryMatchInOrder)
{
    // Q is announced without a communication type, so it receives one answer for each match and
    // not a single choice.
    announce(description("Q"));
    announce(description("I1", "X"));
    announce(description("X", "outra"));  // matched by its identifier
    cs.clear();

    TProClienteDescricao query;
    // The name is compared with both the instance and the identifier of each route: "X" finds I1
    // by the first and X by the second, in table order.
    query.NomeInstancia = "X";
    cs.send(message("Q", "ROUTER", "sys.router", "pesq", query.ToText()));
    ASSERT_TRUE(cs.waitForTopic(topic("ROUTER", "Q"), 2));
    ASSERT_TRUE(r.sync(cs));
    const QList<TProtMsg> answers = messagesOn(cs, topic("ROUTER", "Q"));
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(readDescription(answers[0].Mensagem).ID, "I1");
    EXPECT_EQ(readDescription(answers[1].Mensagem).ID, "X");
}

TEST_F(LocalAndUpper, QueryForAnUnknownInstanceGoesUpOnce)
{
    announce(description("Q"));
    cs.clear();
    cm.clear();

    TProClienteDescricao query;
    query.NomeInstancia = "Desconhecida";
    cs.send(message("Q", "ROUTER", "sys.router", "pesq", query.ToText()));
    ASSERT_TRUE(cm.waitForTopic(topic("Q", "ROUTER")));
    // Both brokers are synced before the checks, as a second query going up or a late answer to Q
    // would be a failure.
    ASSERT_TRUE(r.sync(cm));
    ASSERT_TRUE(r.sync(cs));
    const QList<TProtMsg> up = messagesOn(cm, topic("Q", "ROUTER"));
    ASSERT_EQ(up.size(), 1);
    EXPECT_EQ(up[0].Acao, "pesq");
    // The router writes its own identifier into the query before passing it up.
    EXPECT_EQ(readDescription(up[0].Mensagem).RouterID, id);
    // The asker gets no negative answer; an unknown instance simply stays unanswered here.
    EXPECT_TRUE(cs.withTopic(topic("ROUTER", "Q")).isEmpty());
}

TEST_F(LocalAndUpper, OnlineUsersOfAConnection)
{
    // U was never announced and still gets an answer. With no routes the table has no rows, but
    // its nine columns are complete.
    cs.send(message("U", "ROUTER", "usuarios.online", "solicitacao"));
    ASSERT_TRUE(cs.waitForTopic(topic("ROUTER", "U")));
    TransportTable users;
    TZOLFDTransport::ConvertFromString(
        users, cs.withTopic(topic("ROUTER", "U")).first().message().Mensagem);
    EXPECT_EQ(users.rowCount(), 0);
    QStringList columns;
    for (const TransportColumn& c : users.columns())
        columns << c.name + ":" + transportFieldTypeName(c.type) + ":" + QString::number(c.size);
    EXPECT_EQ(columns, (QStringList{"ID:string:50", "HOLDING:string:50", "USUARIO:string:50",
                                    "DISPOSITIVO:string:50", "IP:string:50", "CALLBACK:string:50",
                                    "SESSION:string:50", "PRIMEIRA_COMUNICACAO:datetime:0",
                                    "ULTIMA_COMUNICACAO:datetime:0"}));

    TProClienteDescricao d = description("A");
    d.DtUltimaMsg = platform::encodeDateTime({2026, 12, 14}, {18, 53, 7, 0});
    announce(d);
    // Needed because first() below would otherwise pick up the earlier, empty answer.
    cs.clear();
    cs.send(message("U", "ROUTER", "usuarios.online", "solicitacao"));
    ASSERT_TRUE(cs.waitForTopic(topic("ROUTER", "U")));
    TZOLFDTransport::ConvertFromString(
        users, cs.withTopic(topic("ROUTER", "U")).first().message().Mensagem);
    ASSERT_EQ(users.rowCount(), 1);
    EXPECT_EQ(users.value(0, "ID").toString(), "A");
    // The columns are filled from route fields with other names: HOLDING from Nome and USUARIO
    // from NomeInstancia. The first communication stays at zero, and the last one is compared
    // exactly, so the date must survive the text form without loss.
    EXPECT_EQ(users.value(0, "HOLDING").toString(), d.Nome);
    EXPECT_EQ(users.value(0, "USUARIO").toString(), d.NomeInstancia);
    EXPECT_EQ(users.value(0, "PRIMEIRA_COMUNICACAO").toDouble(), 0.0);
    EXPECT_EQ(users.value(0, "ULTIMA_COMUNICACAO").toDouble(), d.DtUltimaMsg);
}

TEST_F(LocalAndUpper, CredentialRequestFromTheUpperRouter)
{
    announce(description("A"));
    cs.clear();
    cm.clear();

    // A request from above makes the router forget its routes, announce itself upwards and ask its
    // own clients to announce themselves again.
    cm.publish("/CREDENCIAL", message("UP", "", "sys.router", "credencial").ToText());
    ASSERT_TRUE(cm.waitForTopic(topic(id, "ROUTER")));
    ASSERT_TRUE(cs.waitForTopic("/CREDENCIAL"));
    // Nobody answers the renewed request on the local broker, so A does not come back and the
    // count stays at zero.
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 0);
    const TProtMsg own = cm.withTopic(topic(id, "ROUTER")).first().message();
    EXPECT_EQ(own.Acao, "add");
    EXPECT_EQ(own.Mensagem, r.engine.ProClienteDescricao().ToText());
    const TProtMsg request = cs.withTopic("/CREDENCIAL").first().message();
    // This request is a complete message with a version, unlike the bare record sent for
    // "requisitarrotas".
    EXPECT_EQ(request.Versao, "1");
    EXPECT_EQ(request.IDOrigem, id);

    // On the local broker the same request does nothing.
    announce(description("B"));
    cs.clear();
    cs.publish("/CREDENCIAL", message("C", "", "sys.router", "credencial").ToText());
    ASSERT_TRUE(r.sync(cs));
    // B alone: A was forgotten by the first request, and the local one removed nothing.
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 1);
    EXPECT_EQ(cs.received().size(), 1);
}

TEST_F(LocalAndUpper, RelayedAnnouncementReachesItsLocalAddressee)
{
    announce(description("L"));
    cs.clear();
    // The upper router tells this router's client L that D has arrived.
    const TProClienteDescricao d = description("D", "inst-D", true, "UP");
    // The topic addresses this router, but the message names L, which makes it something to pass
    // on as well as to learn from.
    cm.publish(topic("UP", id), message("UP", "L", "sys.router", "add", d.ToText()).ToText());
    ASSERT_TRUE(cs.waitForTopic(topic(id, "L")));
    const TProtMsg delivered = cs.withTopic(topic(id, "L")).first().message();
    EXPECT_EQ(delivered.Acao, "add");
    // The router field changes from UP to this router on the way down, because L reaches D through
    // this router and knows nothing of UP.
    EXPECT_EQ(readDescription(delivered.Mensagem).RouterID, id);
    // And the route is now known over the master.
    const RouteTable& upperTable = r.engine.Conexao(1).Rotas;
    ASSERT_NE(upperTable.firstById("D"), RouteTable::npos);
}

// The upper router saw another instance take the unique name of L, a client of this router's
// broker; it tells this router (addressing it, not L), and L must learn it was removed.
TEST_F(LocalAndUpper, RelayedPermanentRemovalReachesTheLocalHolder)
{
    const TProClienteDescricao holder = description("L", "Caixa", true);
    announce(holder);
    announce(description("O"));
    cs.clear();
    // The origin is the client being removed and the destination is this router, so L has to be
    // recognized as the holder from the origin.
    TProtMsg removal = message("L", id, "sys.router", "del", holder.ToText());
    removal.Parametro1 = "permanente";
    // Bars become slashes here as in the engine's own notices, and the parameter must reach L
    // exactly in this form.
    removal.Parametro2 = description("T", "Caixa", true, "UP").ToText().replace('|', '/');
    cm.publish(topic("L", id), removal.ToText());

    ASSERT_TRUE(cs.waitForTopic(topic("L", "L")));
    // O is a client of the same broker, so the sync is needed before its silence means anything.
    ASSERT_TRUE(r.sync(cs));
    const TProtMsg told = cs.withTopic(topic("L", "L")).first().message();
    EXPECT_EQ(told.Acao, "del");
    EXPECT_EQ(told.Parametro1, "permanente");
    EXPECT_EQ(told.Parametro2, removal.Parametro2);
    EXPECT_TRUE(cs.withTopic(topic("L", "O")).isEmpty()) << "only the holder is told";
}

// A router behind the upper one left; the upper router relays the removal of each of its
// clients as a bare notice, naming the client only as the origin. The route must go, or
// queries keep being answered with a way that no longer exists.
TEST_F(LocalAndUpper, RelayedRemovalNoticeWithoutDescriptionRemovesTheRouteOfItsOrigin)
{
    announce(description("L"));
    const TProClienteDescricao d = description("D", "inst-D", true, "UP");
    // Puts D into the master's table first; the arrival at L shows that the announcement has been
    // handled.
    cm.publish(topic("UP", id), message("UP", "L", "sys.router", "add", d.ToText()).ToText());
    ASSERT_TRUE(cs.waitForTopic(topic(id, "L")));
    const RouteTable& upperTable = r.engine.Conexao(1).Rotas;
    ASSERT_NE(upperTable.firstById("D"), RouteTable::npos);

    // Mensagem is left empty, so there is no description to match, and D is found by the origin
    // alone.
    cm.publish(topic("D", id), message("D", id, "sys.router", "del").ToText());
    ASSERT_TRUE(r.sync(cm));
    // The reference follows the live table, so this sees the state after the removal.
    EXPECT_EQ(upperTable.firstById("D"), RouteTable::npos);

    cs.clear();
    // D is asked for by instance name with an empty identifier. No local route has that name, so
    // only a leftover entry on the master could produce an answer.
    cs.send(message("L", "ROUTER", "sys.router", "pesq", description("", "inst-D").ToText()));
    ASSERT_TRUE(r.sync(cs));
    EXPECT_TRUE(cs.withTopic(topic("ROUTER", "L")).isEmpty()) << "answered from a stale route";
}

TEST_F(LocalAndUpper, RouteListingForTheWindow)
{
    TProClienteDescricao d = description("A");
    d.Disponibilidade = 7;
    d.DtUltimaMsg = platform::encodeDateTime({2026, 12, 14}, {18, 53, 7, 0});
    announce(d);
    // A connection opens with a line break, its index and its client identifier, followed by one
    // indented line for each field of a route. The master has no routes and shows only its
    // heading. Dates are written day first, and empty fields are still listed.
    const QString expected =
        "\r\n0 - " + r.engine.Conexao(0).Cliente->ClientID +
        "\r\n   Grupo: Fiscal\r\n   SubGrupo: "
        "Fiscal.NFe\r\n   Nome: Cliente A\r\n   ID: A\r\n   Versao: 1.0\r\n   Descricao: \r\n   "
        "Propriedades: \r\n   Metodos: \r\n   Eventos: \r\n   RouterID: \r\n   Disponibilidade: "
        "7\r\n   DtUltimaMsg: 14/12/2026 18:53:07\r\n\r\n1 - " +
        r.engine.Conexao(1).Cliente->ClientID;
    EXPECT_EQ(r.engine.RetornarRotas(), expected);
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 1);
}

TEST(RouterRoutes, RequisitarRotasWithoutAConnectedSlaveOnlyLogs)
{
    Router r;
    r.engine.AdicionarConexao("127.0.0.1:1", "", "", tcSlave);  // never connected
    // With no slave connected there is nobody to ask: the call must neither fail nor log an error,
    // so the opening line is the only one.
    r.engine.RequisitarRotas();
    ASSERT_EQ(r.lines.size(), 1u);
    EXPECT_EQ(r.lines[0].second,
              "[TRouterProtocol.RequisitarRotas] Requisitando todas as rotas...");
}
