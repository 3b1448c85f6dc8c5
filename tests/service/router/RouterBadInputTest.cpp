// Whatever is published on the router's topics, the router keeps running and its route
// tables stay as they were.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

#include "tests/service/router/RouterHarness.h"
#include "tests/support/QtPrinters.h"

using namespace routertest;
using namespace vardeck;

TEST(RouterBadInput, AnyPayloadOnAnySubscribedTopicLeavesTheRouterWhole)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &cm}));
    const QString id = r.engine.RouterID();
    cs.send(announcement(description("A")));
    cs.send(announcement(description("U", "Caixa", true)));
    ASSERT_TRUE(r.sync(cs));
    const QString tables = r.engine.RetornarRotas();
    ASSERT_EQ(r.engine.RetornarQtdeRotas(), 2);

    QList<QByteArray> payloads = {
        QByteArray(),
        "isto não é uma mensagem",
        QByteArray("\xff\xfe\xc3(|\xed\xa0\x80|\x00|\xf0\x28\x8c\x28", 16),
        QByteArray(1 << 20, 'x'),
        QByteArray(10'000, '|'),
        "1|id|Z|ROUTER||0|sys.router|add||||||a|b|c",  // description missing fields
        "1|id|Z|ROUTER||0|sys.router|del||||||",       // removal of an unknown route
        "1|id|Z|ROUTER||0|sys.router|pesq||||||" + QByteArray(5000, '|'),
        "1|id|Z|ROUTER||0|sys.router|pesq.lista||||||\xff\xff",
        "1|id|Z|ROUTER||0|usuarios.online|solicitacao||||||",
        "1|id|Z|#||0|chat|msg.envio||||||para um curinga",  // no topic can carry it
        "1|id|Z+|NINGUEM||0|chat|msg.envio||||||origem com curinga",
        "1|id|Z\x01|NINGUEM||0|chat|msg.envio||||||origem com controle",  // a broker drops the
                                                                          // sender
        "1|id|Z|\xef\xbf\xbe||0|chat|msg.envio||||||destino U+FFFE",
        "1|id|Z|" + QByteArray(70'000, 'D') + "||0|chat|msg.envio||||||longo demais",
        "1|id|Z|U||0|sys.router|add||||||" + QByteArray(3000, '|'),  // relayed, empty description
        "1|id|Z|U||0|sys.router|del|permanente|||||",
    };
    QRandomGenerator random(2026);
    for (int i = 0; i < 20; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random.bounded(1, 300)), Qt::Uninitialized);
        for (char& b : bytes)
            b = static_cast<char>(random.bounded(256));
        payloads << bytes;
    }

    const QStringList topics = {topic("Z", id), topic("Z", "ROUTER"), "/CREDENCIAL"};
    for (Capture* capture : {&cs, &cm}) {
        for (const QString& t : topics) {
            for (const QByteArray& payload : payloads)
                capture->publishRaw(t, payload);
        }
    }
    // Megabytes of payloads through two brokers: give them time on a loaded machine.
    ASSERT_TRUE(r.sync(cs, 60'000));
    ASSERT_TRUE(r.sync(cm, 60'000));
    // Every one reached the handler (a master is not subscribed to "ROUTER").
    EXPECT_GE(r.received.size(), 5 * payloads.size());
    EXPECT_EQ(r.engine.RetornarRotas(), tables);
    EXPECT_TRUE(r.engine.Conexao(0).Cliente->IsConnected());
    EXPECT_TRUE(r.engine.Conexao(1).Cliente->IsConnected());
    EXPECT_TRUE(r.hasLine(ltError, "[EnviarMensagem]Tópico inválido para publicação: /MSG/Z/#"));
    EXPECT_TRUE(
        r.hasLine(ltError, "[EnviarMensagem]Tópico inválido para publicação: /MSG/Z\x01/NINGUEM"));
    // No broker closed a connection on the router for what it published.
    for (const auto& [connection, status] : r.statuses)
        EXPECT_NE(status, platform::csConnectionLost) << "connection " << connection;
    // Nothing was published on a topic with a wildcard.
    EXPECT_TRUE(cm.where([](const Publication& p) { return p.topic.contains('#'); }).isEmpty());
}

// A broker replays what it keeps at every subscription: a kept command or announcement would
// act again after every reconnection of the router.
TEST(RouterBadInput, RetainedPublicationsReplayedAtEveryConnectionAreIgnored)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    // Kept before the router comes, so it only ever receives them as replays.
    cs.publishRetained("/MSG/x/ROUTER", "1|1|x|y||0|sys.router|resetarclients||||||");
    cs.publishRetained(topic("HIJACK", "ROUTER"),
                       announcement(description("HIJACK", "Caixa", true)).ToText());
    cm.publishRetained("/CREDENCIAL", message("x", "", "sys.router", "credencial").ToText());
    ASSERT_TRUE(cs.waitForTopic(topic("HIJACK", "ROUTER")));
    ASSERT_TRUE(cm.waitForTopic("/CREDENCIAL"));
    cs.clear();
    cm.clear();

    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    const QString id = r.engine.RouterID();
    for (int round = 1; round <= 3; ++round) {
        r.engine.Connect(true);  // new clients, new subscriptions, the replays again
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return r.countLines("Publicação retida ignorada: /MSG/x/ROUTER") == round &&
                       r.countLines("Publicação retida ignorada: /MSG/HIJACK/ROUTER") == round &&
                       r.countLines("Publicação retida ignorada: /CREDENCIAL") == round;
            },
            5000))
            << r.lineTexts().join('\n').toStdString();
        // The client answers the router's credential request, as clients do.
        cs.send(announcement(description("U", "Caixa", true)));
        ASSERT_TRUE(r.sync(cs));
        ASSERT_TRUE(r.sync(cm));
        EXPECT_EQ(r.engine.RetornarQtdeRotas(), 1) << r.engine.RetornarRotas().toStdString();
        EXPECT_NE(r.engine.Conexao(0).Rotas.firstById("U"), RouteTable::npos);
    }
    QTest::qWait(5 * int(Router::fastOptions().resetDelay.count()));  // no reset comes
    EXPECT_EQ(r.engine.RouterID(), id);
    EXPECT_EQ(r.countLines("[TRouterProtocol.ResetarClients] resetando clients..."), 0);
    EXPECT_TRUE(std::none_of(r.received.begin(), r.received.end(), [](const TProtMsg& m) {
        return m.IDOrigem == "x" || m.IDOrigem == "HIJACK";
    }));
    // The hijacker's name never went up to the upper broker.
    EXPECT_TRUE(cm.withTopic(topic("HIJACK", "ROUTER")).isEmpty());
}

// A broker relays publications of up to 256 MB; the router's clients take 16 MiB. One beyond
// that, on a topic every router follows, must cost them nothing but reading it.
TEST(RouterBadInput, PublicationBeyondTheClientLimitIsSkippedAndTheRouterCarriesOn)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    ASSERT_TRUE(r.connectTo(cs, {&cm}));
    const QString id = r.engine.RouterID();
    const QString clients[] = {r.engine.Conexao(0).Cliente->ClientID,
                               r.engine.Conexao(1).Cliente->ClientID};

    const QString seventeenMegabytes(17'000'000, QLatin1Char('x'));
    cs.publish("/CREDENCIAL", seventeenMegabytes);
    cm.publish("/CREDENCIAL", seventeenMegabytes);
    const QString line =
        "Publicação de 17000013 bytes ignorada (o limite é 16777216 bytes): /CREDENCIAL";
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.countLines(line) == 2; }, 20'000))
        << r.lineTexts().join('\n').toStdString();

    // Still routing, on the same connections and under the same identifier.
    cs.publish(topic("A", id), message("A", "NINGUEM", "chat", "msg.envio", "depois").ToText());
    EXPECT_TRUE(cm.waitForTopic(topic("A", "NINGUEM")));
    EXPECT_EQ(r.engine.RouterID(), id);
    EXPECT_EQ(r.engine.Conexao(0).Cliente->ClientID, clients[0]);
    EXPECT_EQ(r.engine.Conexao(1).Cliente->ClientID, clients[1]);
    EXPECT_TRUE(r.statuses.isEmpty());
}
