// Broker connections of the engine: publishing, connecting, subscriptions, the last will and
// the reaction to a lost connection, against real brokers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "platform/core/Clock.h"
#include "service/messages/Identifiers.h"
#include "tests/service/router/RouterHarness.h"
#include "tests/support/QtPrinters.h"

using namespace routertest;
using namespace vardeck;

namespace {

// Arrival order and repeats are kept, so comparing the result with an expected list checks the
// sequence of publications as well as their topics.
QStringList topics(const QList<Publication>& publications)
{
    QStringList result;
    for (const Publication& p : publications)
        result << p.topic;
    return result;
}

// Sends a ping to `pinged` from a new asker; returns the asker.
QString ping(Capture& capture, const QString& pinged)
{
    // The counter is static, so the askers of one test run are ASKER1, ASKER2 and so on. No two
    // pings share a reply topic, and an old answer cannot pass for a new one.
    static int counter = 0;
    const QString asker = QStringLiteral("ASKER%1").arg(++counter);
    capture.send(message(asker, pinged, "sys.router", "ping"));
    return asker;
}

// The reply to a ping goes to its asker, so its topic ends in "/ASKER1", while the ping's own
// topic has the asker in the middle and does not match. The slash keeps a longer name that merely
// ends in the same text from counting. With 0 milliseconds this hardly waits and judges what has
// already come in.
bool answered(const Capture& capture, const QString& asker, int milliseconds = 5000)
{
    return capture.waitFor(
        [&] {
            return !capture
                        .where([&](const Publication& p) { return p.topic.endsWith("/" + asker); })
                        .isEmpty();
        },
        milliseconds);
}

}  // namespace

TEST(RouterConnections, LogLinesCarryTheTimeStamp)
{
    Router r;
    QString line;
    // This replaces the harness's handler, which cuts the time stamp off each line. Here the stamp
    // is what is compared.
    r.engine.OnLog = [&](TLogType, const QString& text) { line = text; };
    const QDateTime fixed(QDate(2026, 12, 14), QTime(18, 53, 7, 250));
    {
        // The returned object has to live through the RegistrarLog call, hence the inner block
        // around both.
        const auto clock = platform::clockHook().install([fixed] { return fixed; });
        r.engine.RegistrarLog(ltInfo, "texto");
    }
    EXPECT_EQ(line, "14/12/2026 18:53:07.250 texto");
}

TEST(RouterConnections, OwnDescriptionAtCreation)
{
    Router r;
    const TProClienteDescricao& d = r.engine.ProClienteDescricao();
    EXPECT_EQ(d.Grupo, "Router");
    EXPECT_EQ(d.SubGrupo, "Router.SubGrupo");
    EXPECT_EQ(d.Nome, r.engine.RouterID());
    EXPECT_EQ(d.NomeInstancia, r.engine.RouterID());
    EXPECT_EQ(d.ID, r.engine.RouterID());
    EXPECT_EQ(d.Descricao, "Router Client");
    EXPECT_EQ(d.Propriedades, "Propriedades");
    EXPECT_EQ(d.Metodos, "Metodos");
    EXPECT_EQ(d.Eventos, "Eventos");
    EXPECT_TRUE(d.RouterID.isEmpty());
    EXPECT_GT(d.DtUltimaMsg, 40000);
    EXPECT_FALSE(r.engine.PingAtivo());

    // Identifiers compare as text, and a router made later has to get a greater one even while the
    // earlier router still exists.
    Router later;
    EXPECT_GT(later.engine.RouterID(), r.engine.RouterID());
}

// The third argument decides the last part of the topic: "LOCAL" and an empty text leave the
// message's own destination, giving /MSG/A/C, while another value such as "R" takes its place,
// giving /MSG/A/R. The payload is the same in all three cases and still names C as the
// destination.
TEST(RouterConnections, EnviarMensagemTopicsAndPayload)
{
    MosquittoBroker broker;
    Capture capture(broker);
    Router r;
    r.engine.AdicionarConexao(broker.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&capture}));

    const TProtMsg m = message("A", "C", "chat", "msg.envio", "olá | ação");
    platform::MqttClient* client = r.engine.Conexao(0).Cliente;
    r.engine.EnviarMensagem(client, m, "LOCAL");
    r.engine.EnviarMensagem(client, m, "");
    r.engine.EnviarMensagem(client, m, "R");
    // Identifiers outside ASCII travel in the topic's UTF-8, characters of four bytes too.
    const TProtMsg accented = message("João", "Ação\U0001F4E8", "chat", "msg.envio", "olá | ação");
    r.engine.EnviarMensagem(client, accented, "LOCAL");
    ASSERT_TRUE(capture.waitFor([&] { return capture.received().size() >= 4; }));
    EXPECT_EQ(topics(capture.received()),
              (QStringList{"/MSG/A/C", "/MSG/A/C", "/MSG/A/R", "/MSG/João/Ação\U0001F4E8"}));
    const QList<Publication> received = capture.received();
    // Publications 0 to 2 carry the plain message and publication 3 the accented one, the order in
    // which they were sent.
    for (qsizetype k = 0; k < received.size(); ++k)
        EXPECT_EQ(received[k].payload, (k < 3 ? m : accented).ToText());
}

TEST(RouterConnections, TopicsMqttCannotCarryAreRefusedWithAnErrorLine)
{
    MosquittoBroker broker;
    Capture capture(broker);
    Router r;
    r.engine.AdicionarConexao(broker.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&capture}));

    // MQTT reserves "#" and "+" for subscription filters, so a topic name used for publishing may
    // not contain them, wherever they stand in the destination.
    for (const char* destination : {"#", "a+b", "x/#"}) {
        r.engine.EnviarMensagem(r.engine.Conexao(0).Cliente,
                                message("A", destination, "chat", "msg.envio"), "LOCAL");
        EXPECT_TRUE(r.hasLine(ltError, QStringLiteral("[EnviarMensagem]Tópico inválido para "
                                                      "publicação: /MSG/A/") +
                                           destination));
    }
    // The connection is still up: a broker would have dropped a client publishing on them.
    EXPECT_TRUE(r.sync(capture));
    // The sync above has returned, so whatever the router had published before its answer would
    // have arrived by now. An empty result means refused, not late.
    EXPECT_TRUE(capture.where([](const Publication& p) { return p.topic.startsWith("/MSG/A/"); })
                    .isEmpty());
}

TEST(RouterConnections, NothingIsSentOnAClientThatIsNotConnected)
{
    MosquittoBroker broker;
    Capture capture(broker);
    Router r;
    r.engine.AdicionarConexao(broker.hostAndPort(), "", "", tcSlave);  // never connected
    r.engine.EnviarMensagem(r.engine.Conexao(0).Cliente, message("A", "C", "chat", "x"), "LOCAL");
    r.engine.EnviarMensagem(nullptr, message("A", "C", "chat", "x"), "LOCAL");
    // There is no event to wait for when nothing should happen, so a fixed pause gives a stray
    // publication time to reach the capture.
    QTest::qWait(100);
    EXPECT_TRUE(capture.received().isEmpty());
    // Unlike a refused topic, a missing or unconnected client is passed over without a log line.
    EXPECT_TRUE(r.lines.empty());
}

TEST(RouterConnections, MasterComingUpAnnouncesItselfThenTheUniqueLocalRoutes)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    r.engine.SetVersao("1.0.45");
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &cm}));
    EXPECT_EQ(r.engine.ProClienteDescricao().Versao, "1.0.45");

    // U1 and U2 have unique instance names and N1 does not. All three enter the slave's table, but
    // only the unique ones are expected on the master later.
    cs.send(announcement(description("U1", "inst-U1", true)));
    cs.send(announcement(description("N1", "inst-N1", false)));
    cs.send(announcement(description("U2", "inst-U2", true)));
    // The order of the two syncs matters. The first shows that the router has handled the
    // announcements and so has sent them up; the second shows that those copies have reached the
    // upper capture. Cleared any earlier, they could arrive afterwards and be counted as new.
    ASSERT_TRUE(r.sync(cs));
    ASSERT_TRUE(r.sync(cm));  // the announcements passed up are in, and go with the clear
    ASSERT_EQ(r.engine.Conexao(0).Rotas.size(), 3);

    cm.clear();
    r.engine.Conexao(1).Cliente->Disconnect();
    r.engine.Connect(false);  // only the master is made again
    const QString id = r.engine.RouterID();
    // U2 was announced last, so its topic is the last one expected, and the sync after it brings
    // in anything that might follow.
    ASSERT_TRUE(cm.waitForTopic(topic("U2", "ROUTER")));
    ASSERT_TRUE(r.sync(cm));

    const QList<Publication> adds = cm.where([](const Publication& p) {
        return p.message().Acao == "add" && p.topic.endsWith("/ROUTER");
    });
    // The router's own announcement has to come before those of its routes, and N1 has to be
    // absent.
    ASSERT_EQ(topics(adds),
              (QStringList{topic(id, "ROUTER"), topic("U1", "ROUTER"), topic("U2", "ROUTER")}));
    EXPECT_EQ(adds[0].message().Mensagem, r.engine.ProClienteDescricao().ToText());
    for (int i = 1; i < 3; ++i) {
        const TProtMsg m = adds[i].message();
        EXPECT_EQ(m.IDDestino, "ROUTER");
        EXPECT_EQ(m.Tipo, "sys.router");
        TProClienteDescricao d;
        d.FromText(m.Mensagem);
        // In a relayed description RouterID names this router, while ID and the message's origin
        // remain those of the client.
        EXPECT_EQ(d.RouterID, id);
        EXPECT_EQ(d.ID, m.IDOrigem);
    }
}

TEST(RouterConnections, SlaveComingUpSubscribesForgetsItsRoutesAndAsksForCredentials)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &cm}));

    // A route known over the master (relayed by the upper router), two over the slave.
    cm.send(message("UP", r.engine.RouterID(), "sys.router", "add",
                    description("X1", "inst-X1", true, "UP").ToText()));
    ASSERT_TRUE(r.sync(cm));
    cs.send(announcement(description("A1")));
    cs.send(announcement(description("A2")));
    ASSERT_TRUE(r.sync(cs));
    ASSERT_EQ(r.engine.Conexao(1).Rotas.size(), 1);
    ASSERT_EQ(r.engine.Conexao(0).Rotas.size(), 2);
    // The text is taken now because the slave's table is emptied when the connection comes up
    // again, and the removal notice has to carry it.
    const QString a2Text =
        r.engine.Conexao(0).Rotas.at(r.engine.Conexao(0).Rotas.firstById("A2")).ToText();

    cs.clear();
    cm.clear();
    r.engine.Conexao(0).Cliente->Disconnect();
    r.engine.Connect(false);
    const QString id = r.engine.RouterID();
    // The credential request shows that the slave is up again. The sync on the master then brings
    // in the removal notices, which travel over the other broker and have no order relative to the
    // request.
    ASSERT_TRUE(cs.waitForTopic("/CREDENCIAL"));
    ASSERT_TRUE(r.sync(cm));
    ASSERT_TRUE(r.sync(cs));

    // The removal of each slave route, last first, to every route of the master.
    const QList<Publication> notices =
        cm.where([](const Publication& p) { return p.message().Acao == "del"; });
    // Each notice is sent in the name of the departed route to the route known over the master, so
    // A2 leaving gives /MSG/A2/X1.
    ASSERT_EQ(topics(notices), (QStringList{"/MSG/A2/X1", "/MSG/A1/X1"}));
    EXPECT_EQ(notices[0].message().Mensagem, a2Text);
    EXPECT_EQ(r.engine.Conexao(0).Rotas.size(), 0);

    const QList<Publication> credentials = cs.withTopic("/CREDENCIAL");
    ASSERT_EQ(credentials.size(), 1);
    const TProtMsg request = credentials[0].message();
    EXPECT_EQ(request.IDOrigem, id);
    EXPECT_TRUE(request.IDDestino.isEmpty());
    EXPECT_EQ(request.Acao, "credencial");
    EXPECT_EQ(request.Versao, "1");
    EXPECT_TRUE(r.hasLine(ltInfo, "[TRouterProtocol.AoConectar] FRouterID: " + id));

    // The three subscriptions of a slave: its own identifier (sync), "ROUTER" and "/CREDENCIAL".
    cs.send(announcement(description("A3")));
    // The topic is given by hand because send would build one of the /MSG/ form, which would not
    // test this subscription.
    cs.publish("/CREDENCIAL", message("C", "", "sys.router", "credencial").ToText());
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(r.engine.Conexao(0).Rotas.size(), 1);
    EXPECT_TRUE(std::any_of(r.received.begin(), r.received.end(),
                            [](const TProtMsg& m) { return m.IDOrigem == "C"; }));
    // A master is not subscribed to "ROUTER".
    cm.send(announcement(description("M1")));
    // M1's announcement went to the broker before the ping of this sync. Had the router been
    // subscribed to "ROUTER" on the master, it would have received the announcement before
    // answering.
    ASSERT_TRUE(r.sync(cm));
    EXPECT_FALSE(std::any_of(r.received.begin(), r.received.end(),
                             [](const TProtMsg& m) { return m.IDOrigem == "M1"; }));
}

// Two slaves are needed here because a lost master changes the subscriptions of only one of them.
TEST(RouterConnections, LostConnectionGivesTheRouterANewGreaterIdentifier)
{
    MosquittoBroker local0, local1, upper;
    Capture c0(local0), c1(local1), cm(upper);
    Router r;
    r.engine.AdicionarConexao(local0.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(local1.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&c0, &c1, &cm}));
    cm.send(message("UP", r.engine.RouterID(), "sys.router", "add",
                    description("X1", "inst-X1", true, "UP").ToText()));
    ASSERT_TRUE(r.sync(cm));
    ASSERT_EQ(r.engine.Conexao(2).Rotas.size(), 1);
    const QString old = r.engine.RouterID();

    // Killing the broker makes the connection drop without any call on the router, which has to
    // notice it by itself.
    upper.kill();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.engine.RouterID() != old; }, 5000));
    // What the router sent for the change leaves when that turn of its event loop is over.
    QCoreApplication::processEvents();
    const QString fresh = r.engine.RouterID();
    EXPECT_GT(fresh, old);
    EXPECT_EQ(r.engine.ProClienteDescricao().ID, fresh);
    EXPECT_EQ(r.engine.ProClienteDescricao().Nome, fresh);
    EXPECT_EQ(r.engine.ProClienteDescricao().NomeInstancia, fresh);
    EXPECT_EQ(r.engine.Conexao(2).Rotas.size(), 0);

    const QStringList expected{"Caiu conexão ... ID: " + old,
                               "unsubscribe da conexão do id: " + old, "trocando id... ",
                               "Subscribe da conexão do id: " + fresh};
    QStringList warnings;
    for (const auto& [type, line] : r.lines) {
        if (type == ltWarning)
            warnings << line;
    }
    // Only the first four warnings are compared, as further ones may follow while the broker stays
    // down. Fewer than four would fail as well.
    EXPECT_EQ(warnings.mid(0, 4), expected);

    // The last connection of the other kind moved to the new identifier; the first kept the old.
    const QString toOldOnLast = ping(c1, old);
    EXPECT_TRUE(answered(c1, ping(c1, fresh)));
    EXPECT_FALSE(answered(c1, toOldOnLast, 0));  // the broker delivered both pings in order
    EXPECT_TRUE(answered(c0, ping(c0, old)));
}

TEST(RouterConnections, ConnectWithoutForceLeavesConnectedClientsAlone)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &cm}));
    // The client identifier shows whether a connection was made again: it stays the same if the
    // client was left alone and changes with each new connection.
    const QString slaveId = r.engine.Conexao(0).Cliente->ClientID;
    const QString masterId = r.engine.Conexao(1).Cliente->ClientID;

    r.engine.Connect(false);
    EXPECT_EQ(r.engine.Conexao(0).Cliente->ClientID, slaveId);
    EXPECT_EQ(r.engine.Conexao(1).Cliente->ClientID, masterId);
    // The harness cleared the log after connecting, so an empty log means that this call to
    // Connect reported nothing.
    EXPECT_TRUE(r.lines.empty());

    r.engine.Connect(true);
    EXPECT_NE(r.engine.Conexao(0).Cliente->ClientID, slaveId);
    EXPECT_NE(r.engine.Conexao(1).Cliente->ClientID, masterId);
    EXPECT_TRUE(r.hasLine(ltInfo, "[Connect] Host: " + local.hostAndPort() + " ID: " +
                                      r.engine.Conexao(0).Cliente->ClientID + " Tipo: tcSlave"));
    EXPECT_TRUE(r.hasLine(ltInfo, "[Connect] Host: " + upper.hostAndPort() + " ID: " +
                                      r.engine.Conexao(1).Cliente->ClientID + " Tipo: tcMaster"));
    // Connect returns before the connections are up, so the state has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return r.engine.Conexao(1).Cliente->IsConnected(); }, 5000));
    EXPECT_TRUE(r.engine.PingAtivo());
}

TEST(RouterConnections, DisconnectLetsTheBrokersPublishTheLastWill)
{
    MosquittoBroker local;
    Capture cs(local);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&cs}));
    // The announced route gives the table something to lose, otherwise its size of 0 after
    // Disconnect would prove nothing.
    cs.send(announcement(description("A1")));
    ASSERT_TRUE(r.sync(cs));
    const QString id = r.engine.RouterID();

    r.engine.Disconnect();
    EXPECT_FALSE(r.engine.PingAtivo());
    EXPECT_EQ(r.engine.Conexao(0).Rotas.size(), 0);
    EXPECT_FALSE(r.engine.Conexao(0).Cliente->IsConnected());
    // A plain MQTT DISCONNECT makes the broker discard the last will, so its arrival shows that
    // the connection was ended in a way that lets the will go out. Other routers thereby learn of
    // the departure as a "del".
    ASSERT_TRUE(cs.waitForTopic(topic(id, "ROUTER")));
    const TProtMsg will = cs.withTopic(topic(id, "ROUTER")).first().message();
    EXPECT_EQ(will.IDOrigem, id);
    EXPECT_EQ(will.IDDestino, "ROUTER");
    EXPECT_EQ(will.Acao, "del");
    // The router's description is read after Disconnect, so this also requires that disconnecting
    // leaves the description as it was when the will was registered.
    EXPECT_EQ(will.Mensagem, r.engine.ProClienteDescricao().ToText());
}
