// Whatever is published on the router's topics, the router keeps running and its route
// tables stay as they were.
#include <gtest/gtest.h>

#include <QRandomGenerator>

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
    ASSERT_TRUE(r.sync(cs));
    ASSERT_TRUE(r.sync(cm));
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
