// The publish handler: administrative commands, silent drops and forwarding.
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "service/messages/ZOLFDTransport.h"
#include "tests/service/router/RouterHarness.h"
#include "tests/support/QtPrinters.h"

using namespace routertest;
using namespace vardeck;

namespace {

// One router with a local broker, and the broker's capture.
struct OneLocalBroker : ::testing::Test {
    // A failed ASSERT here keeps the test body from running. The identifier is read after
    // connecting and gives the tests the router's own topic.
    void SetUp() override
    {
        r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
        ASSERT_TRUE(r.connect({&cs}));
        id = r.engine.RouterID();
    }
    // Declaration order matters: members are destroyed in reverse, so the router and the capture
    // go before the broker they are connected to.
    MosquittoBroker local;
    Capture cs{local};
    Router r;
    QString id;
};

// What reached a broker on `topic` other than the capture's own request.
int countOn(const Capture& capture, const QString& topic)
{
    return static_cast<int>(capture.withTopic(topic).size());
}

}  // namespace

TEST_F(OneLocalBroker, PingIsAnsweredAndRaisesTheEventTwice)
{
    cs.send(announcement(description("C")));
    ASSERT_TRUE(r.sync(cs));
    // Both records are emptied after the sync, so that the announcement of C does not count among
    // the events and publications checked below.
    r.received.clear();
    cs.clear();

    cs.send(message("C", id, "sys.router", "ping"));
    ASSERT_TRUE(cs.waitForTopic(topic(id, "C")));
    const TProtMsg answer = cs.withTopic(topic(id, "C")).first().message();
    EXPECT_EQ(answer.IDOrigem, id);
    EXPECT_EQ(answer.IDDestino, "C");
    EXPECT_EQ(answer.Tipo, "chat");
    EXPECT_EQ(answer.Acao, "msg.envio");
    EXPECT_EQ(answer.Mensagem, "Pingado!");

    ASSERT_TRUE(r.sync(cs));
    // One entry is the request as received and the other the answer as sent, in that order. The
    // exchange made by sync must not appear here, or the count would be off.
    ASSERT_EQ(r.received.size(), 2);
    EXPECT_EQ(r.received[0].Tipo, "sys.router");
    EXPECT_EQ(r.received[0].Acao, "ping");
    EXPECT_EQ(r.received[1].Tipo, "chat");
    EXPECT_EQ(r.received[1].Mensagem, "Pingado!");
}

TEST_F(OneLocalBroker, AdministrativeCommandsAnswerWithTheirTexts)
{
    // Each row holds the action, the text returned to the asker and the line logged by the engine
    // method that the action runs.
    const struct {
        const char* acao;
        const char* answer;
        const char* line;
    } commands[] = {
        {"zerarrotas", "Zerar rotas efetuado com sucesso!",
         "[TRouterProtocol.ZerarTodasRotas] Zerando todas as rotas..."},
        {"requisitarrotas", "Requisitar Rotas efetuado com sucesso!",
         "[TRouterProtocol.RequisitarRotas] Requisitando todas as rotas..."},
        {"resetartimerthread", "Resetar Timer Thread efetuado com sucesso!",
         "[TRouterProtocol.ResetarTimerThread] resetando timer thread..."},
    };
    for (const auto& command : commands) {
        // K is announced in every round because zerarrotas empties the table. In a round where K
        // is still known, the announcement replaces its entry, so the count stays at 1.
        cs.send(announcement(description("K")));
        ASSERT_TRUE(r.sync(cs));
        ASSERT_EQ(r.engine.RetornarQtdeRotas(), 1);
        cs.clear();
        r.lines.clear();

        // A separate asker for each command, such as "ADM-zerarrotas", gives each answer a topic
        // of its own.
        const QString asker = QString("ADM-%1").arg(command.acao);
        cs.send(message(asker, id, "sys.router", command.acao));
        ASSERT_TRUE(cs.waitForTopic(topic(id, asker))) << command.acao;
        EXPECT_EQ(cs.withTopic(topic(id, asker)).first().message().Mensagem, command.answer);
        EXPECT_TRUE(r.hasLine(ltInfo, command.line)) << command.acao;
    }
    // Their effects: routes were emptied, credentials requested with a bare record, and the
    // ping thread runs again.
    ASSERT_TRUE(r.sync(cs));
    EXPECT_TRUE(r.engine.PingAtivo());
}

TEST_F(OneLocalBroker, RequisitarRotasAsksWithABareRecord)
{
    cs.send(message("C", id, "sys.router", "requisitarrotas"));
    ASSERT_TRUE(cs.waitForTopic("/CREDENCIAL"));
    const Publication request = cs.withTopic("/CREDENCIAL").first();
    // The text form has 14 fields and 13 bars. Here the id and version before the router's
    // identifier are empty, and six empty fields follow the action: five parameters and Mensagem.
    // This is the form credentialRequest builds when its flag is false.
    EXPECT_EQ(request.payload, "||" + id + "|||0|sys.router|credencial||||||");
}

TEST_F(OneLocalBroker, ZerarRotasForgetsEveryRoute)
{
    cs.send(announcement(description("K1")));
    cs.send(announcement(description("K2")));
    ASSERT_TRUE(r.sync(cs));
    ASSERT_EQ(r.engine.RetornarQtdeRotas(), 2);
    cs.send(message("C", id, "sys.router", "zerarrotas"));
    ASSERT_TRUE(cs.waitForTopic(topic(id, "C")));
    // Read straight after the answer without a sync, so the routes must be gone by the time the
    // answer reaches the capture.
    EXPECT_EQ(r.engine.RetornarQtdeRotas(), 0);
}

TEST_F(OneLocalBroker, UnknownActionsAndKindsForTheRouterAreSilent)
{
    // Three ways to miss: an unknown action on the router's own topic, the same on the shared
    // "ROUTER" topic, and a known kind of message that is not an administrative one.
    cs.send(message("C", id, "sys.router", "naoexiste"));
    cs.send(message("C", "ROUTER", "sys.router", "naoexiste"));
    cs.send(message("C", "ROUTER", "chat", "msg.envio", "para ninguém"));
    ASSERT_TRUE(r.sync(cs));
    // Only the three requests themselves were published on the broker.
    EXPECT_EQ(cs.where([&](const Publication& p) { return p.message().IDOrigem != "C"; }).size(),
              0);
    // The exact count also relies on sync leaving no trace in the capture.
    EXPECT_EQ(cs.received().size(), 3);
}

TEST_F(OneLocalBroker, SameBrokerDeliveryIsLeftToTheBroker)
{
    cs.send(announcement(description("A")));
    cs.send(announcement(description("B")));
    ASSERT_TRUE(r.sync(cs));
    cs.clear();
    // The topic brings the message to the router, while the message names B, whose route is on the
    // connection it came from. Forwarding it would put a second publication on this broker.
    cs.publish(topic("A", id), message("A", "B", "chat", "msg.envio", "oi").ToText());
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(cs.received().size(), 1);  // the client's own publication only
}

TEST_F(OneLocalBroker, RouteListAnswersWithTheMatchingRoutes)
{
    TProClienteDescricao other = description("B");
    other.Grupo = "Outro";
    cs.send(announcement(description("A")));
    cs.send(announcement(other));
    cs.send(announcement(description("C")));
    ASSERT_TRUE(r.sync(cs));

    TProClienteDescricao filter;
    // Only the group is set. The filter's empty fields do not restrict the result, so A and C
    // match by group and B, moved to "Outro", is left out.
    filter.Grupo = "Fiscal";
    cs.send(message("Q", "ROUTER", "sys.router", "pesq.lista", filter.ToText()));
    ASSERT_TRUE(cs.waitForTopic(topic(id, "Q")));
    const TProtMsg answer = cs.withTopic(topic(id, "Q")).first().message();
    EXPECT_EQ(answer.Acao, "pesq.lista.result");
    // The list is answered under the router's own identifier although the request went to
    // "ROUTER"; answers to "pesq" come from "ROUTER" instead.
    EXPECT_EQ(answer.IDOrigem, id);
    EXPECT_EQ(answer.IDDestino, "Q");
    TransportTable list;
    TZOLFDTransport::ConvertFromString(list, answer.Mensagem);
    ASSERT_EQ(list.columns().size(), 1);
    EXPECT_EQ(list.columns()[0].name, "ROTA");
    EXPECT_EQ(list.columns()[0].size, 1024);
    ASSERT_EQ(list.rowCount(), 2);
    // Rows keep the order of announcement, and each holds a whole description as text in the
    // single column ROTA.
    EXPECT_EQ(list.rows()[0][0].toString(), description("A").ToText());
    EXPECT_EQ(list.rows()[1][0].toString(), description("C").ToText());
}

TEST_F(OneLocalBroker, AnExceptionInAHandlerEndsThatMessageOnly)
{
    // Throws for one payload only, so the ping that sync sends passes through the same handler
    // unharmed.
    r.engine.OnReciveMessage = [&](platform::MqttClient*, TProtMsg& m) {
        if (m.Mensagem == "explode")
            throw std::runtime_error("falha no registro");
    };
    cs.send(message("C", id, "chat", "msg.envio", "explode"));
    // A successful sync is the proof that the engine still handles messages after the exception.
    ASSERT_TRUE(r.sync(cs));
    EXPECT_TRUE(r.hasLine(ltError, "[AoReceberPublicacao] Erro: falha no registro"));
}

TEST(RouterForwarding, ToTheConnectionThatKnowsTheDestination)
{
    MosquittoBroker local0, local1;
    Capture c0(local0), c1(local1);
    Router r;
    r.engine.AdicionarConexao(local0.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(local1.hostAndPort(), "", "", tcSlave);
    ASSERT_TRUE(r.connect({&c0, &c1}));

    c0.send(announcement(description("A")));
    c1.send(announcement(description("D", "inst-D", true, "R")));  // behind router R
    c1.send(announcement(description("E")));                       // a client of that broker
    // Each broker needs its own sync, since nothing orders what arrives on one against what
    // arrives on the other.
    ASSERT_TRUE(r.sync(c0));
    ASSERT_TRUE(r.sync(c1));
    c1.clear();

    const TProtMsg toD = message("A", "D", "chat", "msg.envio", "para D");
    const TProtMsg toE = message("A", "E", "chat", "msg.envio", "para E");
    // Clients reach the router on its own topic; the message names the addressee.
    const QString id = r.engine.RouterID();
    c0.publish(topic("A", id), toD.ToText());
    c0.publish(topic("A", id), toE.ToText());
    ASSERT_TRUE(c1.waitForTopic(topic("A", "R")));
    ASSERT_TRUE(c1.waitForTopic(topic("A", "E")));
    // The topic depends on the route: D carries router R, so its message goes to A/R, while E has
    // no router and is addressed directly as A/E. The payload is passed on unchanged and still
    // names the final addressee.
    EXPECT_EQ(c1.withTopic(topic("A", "R")).first().payload, toD.ToText());
    EXPECT_EQ(c1.withTopic(topic("A", "E")).first().payload, toE.ToText());
}

TEST(RouterForwarding, UnknownDestinationGoesToTheOtherMastersOnly)
{
    MosquittoBroker local, upper0, upper1;
    Capture cs(local), m0(upper0), m1(upper1);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper0.hostAndPort(), "", "", tcMaster);
    r.engine.AdicionarConexao(upper1.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &m0, &m1}));
    const QString id = r.engine.RouterID();

    // Received on master 0 (addressed to this router's topic): up to master 1 only.
    TProtMsg lost = message("A", "NOWHERE", "chat", "msg.envio", "x");
    m0.publish(topic("A", id), lost.ToText());
    ASSERT_TRUE(m1.waitForTopic(topic("A", "NOWHERE")));
    // An absence can be checked only after a sync on that broker; before it, a wrongly forwarded
    // copy might still be on its way.
    ASSERT_TRUE(r.sync(m0));
    ASSERT_TRUE(r.sync(cs));
    // The original was published on the router's own topic, so it does not count here; a
    // publication on this topic would be a forwarded copy.
    EXPECT_EQ(countOn(m0, topic("A", "NOWHERE")), 0);
    EXPECT_EQ(countOn(cs, topic("A", "NOWHERE")), 0);

    // Received on the local broker: to every master.
    cs.publish(topic("A", "ROUTER"), lost.ToText());
    ASSERT_TRUE(m0.waitForTopic(topic("A", "NOWHERE")));
    // Master 1 already holds the copy forwarded from master 0 and was not cleared, so the second
    // arrival is the one that proves this case.
    ASSERT_TRUE(m1.waitForTopic(topic("A", "NOWHERE"), 2));
}

TEST(RouterForwarding, OnTheOnlyMasterAnUnknownDestinationGoesNowhere)
{
    MosquittoBroker local, upper;
    Capture cs(local), cm(upper);
    Router r;
    r.engine.AdicionarConexao(local.hostAndPort(), "", "", tcSlave);
    r.engine.AdicionarConexao(upper.hostAndPort(), "", "", tcMaster);
    ASSERT_TRUE(r.connect({&cs, &cm}));
    const QString id = r.engine.RouterID();

    cm.publish(topic("A", id), message("A", "NOWHERE", "chat", "msg.envio").ToText());
    // Nothing is expected to arrive, so there is no topic to wait for; the two syncs mark the
    // point by which a forwarded copy would have shown up.
    ASSERT_TRUE(r.sync(cm));
    ASSERT_TRUE(r.sync(cs));
    EXPECT_EQ(countOn(cm, topic("A", "NOWHERE")), 0);
    EXPECT_EQ(countOn(cs, topic("A", "NOWHERE")), 0);
}
