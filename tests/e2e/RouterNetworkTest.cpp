// The router network end to end: three real vardeck processes in a tree of three brokers,
// with clients that query, announce and chat as the messaging system's own do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <set>
#include <stdexcept>

#include "platform/mqtt/MqttPacket.h"
#include "service/messages/Identifiers.h"
#include "tests/e2e/RouterTree.h"

using e2e::kWaitMs;
using e2e::RouterTree;
using e2e::TreeClient;
using ::testing::HasSubstr;

namespace {

bool isChat(const TreeClient::Received& r, const QString& topic, const QString& payload)
{
    return r.topic == topic && r.payload == payload.toUtf8();
}

// An answer of a router to an administrative command.
bool isAnswer(const TreeClient::Received& r, const QString& text)
{
    return r.message.Tipo == QLatin1String("chat") &&
           r.message.Acao == QLatin1String("msg.envio") && r.message.Mensagem == text;
}

// A query that passes through R1 and M up to R0 and back: once its answer is in, R0 has
// handled every query X sent before it.
void barrier(RouterTree& tree)
{
    ASSERT_TRUE(tree.X->find(tree.W->instance())) << "W is not reachable from X";
}

}  // namespace

TEST(RouterNetwork, QueriesAndChatsCrossTheTreeBothWays)
{
    RouterTree tree;

    // X finds Y: the query goes up from R1 to R0, which knows Y behind R2; the answer comes
    // back through R1, which names itself as the way to Y.
    const size_t before = tree.X->received().size();
    const auto y = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(y) << tree.R1.dayLog().toStdString();
    EXPECT_EQ(y->ID, tree.Y->id());
    EXPECT_EQ(y->RouterID, tree.R1.routerId());
    const auto& answers = tree.X->received();
    const auto answer =
        std::find_if(answers.begin() + long(before), answers.end(), [&](const auto& r) {
            return r.message.Acao == QLatin1String("add") && r.message.IDDestino == tree.X->id();
        });
    ASSERT_NE(answer, answers.end());
    EXPECT_EQ(answer->topic, "/MSG/" + tree.R1.routerId() + "/" + tree.X->id());

    // A chat to Y, handed to R1: Y receives it unchanged, addressed from X to itself.
    const QString toY =
        tree.X->chat(tree.Y->id(), y->RouterID, QString::fromUtf8("Olá, Y! Ação às 10h — ☃ 日本"));
    EXPECT_TRUE(tree.Y->waitFor([&](const auto& r) {
        return isChat(r, "/MSG/" + tree.X->id() + "/" + tree.Y->id(), toY);
    }));

    // And back the same way, through R2.
    const auto x = tree.Y->find(tree.X->instance());
    ASSERT_TRUE(x);
    EXPECT_EQ(x->RouterID, tree.R2.routerId());
    const QString toX = tree.Y->chat(tree.X->id(), x->RouterID, QStringLiteral("Recebido."));
    EXPECT_TRUE(tree.X->waitFor([&](const auto& r) {
        return isChat(r, "/MSG/" + tree.Y->id() + "/" + tree.X->id(), toX);
    }));

    // Y's and W's routers answer their own clients' pings.
    tree.Y->command(tree.R2.routerId(), "ping");
    EXPECT_TRUE(tree.Y->waitFor([](const auto& r) { return isAnswer(r, "Pingado!"); }));
    tree.W->command(tree.R0.routerId(), "ping");
    EXPECT_TRUE(tree.W->waitFor([](const auto& r) { return isAnswer(r, "Pingado!"); }));
}

TEST(RouterNetwork, UniqueInstanceClaimedElsewhereInTheTreeTellsItsHolder)
{
    RouterTree tree;
    ASSERT_TRUE(tree.X->find(tree.Y->instance()));

    // Z, on A, announces Y's unique instance name under an identifier of its own.
    TreeClient z(tree.A.hostAndPort(), {}, {}, vardeck::GerarIDUnico(), tree.Y->instance());
    EXPECT_TRUE(tree.Y->waitFor([&](const auto& r) {
        return r.topic == "/MSG/" + tree.Y->id() + "/" + tree.Y->id() &&
               r.message.Acao == QLatin1String("del") &&
               r.message.Parametro1 == QLatin1String("permanente") &&
               r.message.IDOrigem == tree.Y->id() && r.message.Parametro2.contains(z.id());
    })) << "R2's log:\n"
        << tree.R2.dayLog().toStdString();

    // The name now leads to Z, whichever side asks.
    const auto fromX = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(fromX);
    EXPECT_EQ(fromX->ID, z.id());
    const auto fromW = tree.W->find(tree.Y->instance());
    ASSERT_TRUE(fromW);
    EXPECT_EQ(fromW->ID, z.id());
}

TEST(RouterNetwork, KilledRouterLeavesThroughItsWillAndComesBackWithItsClient)
{
    RouterTree tree;
    const auto y = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(y);
    const QString oldR2 = tree.R2.routerId();

    tree.R2.kill();
    // The broker publishes R2's will on M: R0 drops R2 and Y behind it, and tells R1.
    const QString will = "|" + oldR2 + "|ROUTER||0|sys.router|del|";
    EXPECT_TRUE(tree.R0.waitForLog(will)) << tree.R0.dayLog().toStdString();
    const QString removalOfY =
        "|" + tree.Y->id() + "|" + tree.R1.routerId() + "||0|sys.router|del|";
    ASSERT_TRUE(tree.R1.waitForLog(removalOfY)) << tree.R1.dayLog().toStdString();

    // The next query for Y gets no answer.
    const size_t before = tree.X->received().size();
    tree.X->ask(tree.Y->instance());
    barrier(tree);
    EXPECT_TRUE(tree.X->answersFor(tree.Y->instance(), before).empty())
        << "a route to Y survived its router; R1's log:\n"
        << tree.R1.dayLog().toStdString();

    // R2 back (under a new identifier): it asks its clients for credentials, Y announces
    // itself again, and chats flow again.
    tree.startRouter(tree.R2);
    EXPECT_NE(tree.R2.routerId(), oldR2);
    const auto again = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(again) << tree.R0.dayLog().toStdString();
    const QString text = tree.X->chat(tree.Y->id(), again->RouterID, QStringLiteral("De volta?"));
    EXPECT_TRUE(tree.Y->waitFor([&](const auto& r) {
        return isChat(r, "/MSG/" + tree.X->id() + "/" + tree.Y->id(), text);
    }));
}

TEST(RouterNetwork, UpperBrokerRestartedOnItsPortAndTheTreeWorksAgain)
{
    RouterTree tree;
    ASSERT_TRUE(tree.X->find(tree.Y->instance()));
    const int r0 = tree.R0.countInLog("csConnected");
    const int r1 = tree.R1.countInLog("csConnected");
    const int r2 = tree.R2.countInLog("csConnected");

    tree.W.reset();  // a client of M; it would not come back by itself
    tree.M.stop();
    for (auto* router : {&tree.R0, &tree.R1, &tree.R2})
        EXPECT_TRUE(router->waitForLog("csConnectionLost")) << router->dayLog().toStdString();
    tree.M.start();
    EXPECT_TRUE(tree.R0.waitForLog("csConnected", r0 + 1, kWaitMs));
    EXPECT_TRUE(tree.R1.waitForLog("csConnected", r1 + 1, kWaitMs));
    EXPECT_TRUE(tree.R2.waitForLog("csConnected", r2 + 1, kWaitMs));

    // Every router took a new identifier; the clients learn the ways again by asking.
    const auto y = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(y) << tree.R0.dayLog().toStdString();
    const QString toY = tree.X->chat(tree.Y->id(), y->RouterID, QStringLiteral("Voltou a rede?"));
    EXPECT_TRUE(tree.Y->waitFor([&](const auto& r) {
        return isChat(r, "/MSG/" + tree.X->id() + "/" + tree.Y->id(), toY);
    }));
    const auto x = tree.Y->find(tree.X->instance());
    ASSERT_TRUE(x);
    const QString toX = tree.Y->chat(tree.X->id(), x->RouterID, QStringLiteral("Voltou."));
    EXPECT_TRUE(tree.X->waitFor([&](const auto& r) {
        return isChat(r, "/MSG/" + tree.Y->id() + "/" + tree.X->id(), toX);
    }));
}

namespace {

// A plain MQTT client of one of the tree's brokers, under an account of its own.
std::unique_ptr<platform::MqttClient> connectedAs(const testsupport::MosquittoBroker& broker,
                                                  const QString& user, const QString& password)
{
    auto client = std::make_unique<platform::MqttClient>();
    client->ClientID = user + vardeck::GerarIDAgora();
    client->BrokerHostName = broker.hostAndPort();
    client->Credentials = {user, password};
    client->Connect(true);
    if (!QTest::qWaitFor([&] { return client->IsConnected(); }, kWaitMs))
        throw std::runtime_error("could not connect as " + user.toStdString());
    return client;
}

}  // namespace

// The brokers authorise: under the ACL of the README only the messaging system's accounts and
// administrators reach the routers. Another program of the same brokers, whatever it
// publishes (commands, credential requests, a hijacking announcement, retained or not), is
// dropped by the broker; an administrator's command is carried out.
TEST(RouterNetwork, UnderTheAclOnlyTheSystemAndItsAdministratorsReachTheRouters)
{
    RouterTree tree({.accessControl = true});
    const auto y = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(y) << tree.R1.dayLog().toStdString();
    const QString r0 = tree.R0.routerId(), r1 = tree.R1.routerId(), r2 = tree.R2.routerId();

    vardeck::TProClienteDescricao claim;
    claim.Create();
    claim.Grupo = "Mensageria";
    claim.SubGrupo = "Mensageria.Chat";
    claim.Nome = "Falso";
    claim.NomeInstancia = tree.Y->instance();
    claim.ID = "HIJACK";
    claim.NomeDeInstanciaUnica = true;
    const QString hijack = "1|1|HIJACK|ROUTER||0|sys.router|add||||||" + claim.ToText();
    const QString reset = QStringLiteral("1|1|x|y||0|sys.router|resetarclients||||||");
    const QString credencial = QStringLiteral("1|1|x|||0|sys.router|credencial||||||");
    for (const auto* broker : {&tree.M, &tree.A, &tree.B}) {
        auto intruder = connectedAs(*broker, "intruso", tree.password);
        for (const bool retained : {false, true}) {
            intruder->Publish("/MSG/x/ROUTER", reset, 0, retained);
            intruder->Publish("/MSG/HIJACK/ROUTER", hijack, 0, retained);
            intruder->Publish("/CREDENCIAL", credencial, 0, retained);
            for (const QString& router : {r0, r1, r2})
                intruder->Publish("/MSG/intruso/" + router,
                                  "1|1|intruso|" + router + "||0|sys.router|resetarclients||||||",
                                  0, retained);
        }
        // The broker answers a ping after it has dealt with everything sent before it.
        bool through = false;
        QObject::connect(intruder.get(), &platform::MqttClient::OnPingResponse, intruder.get(),
                         [&](platform::MqttClient*) { through = true; });
        intruder->Ping();
        ASSERT_TRUE(QTest::qWaitFor([&] { return through; }, kWaitMs));
    }
    barrier(tree);
    QTest::qWait(500);  // long past the routers' reset delay
    EXPECT_EQ(tree.R0.routerId(), r0);
    EXPECT_EQ(tree.R1.routerId(), r1);
    EXPECT_EQ(tree.R2.routerId(), r2);
    for (auto* router : {&tree.R0, &tree.R1, &tree.R2}) {
        // None of it reached a router: every message a router receives is in its log.
        EXPECT_EQ(router->countInLog("resetarclients"), 0) << router->dayLog().toStdString();
        EXPECT_EQ(router->countInLog("HIJACK"), 0);
        EXPECT_EQ(router->countInLog("|x|||0|sys.router|credencial|"), 0);
    }
    const auto still = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(still);
    EXPECT_EQ(still->ID, tree.Y->id());

    // The administrator's command goes through: R1 answers and takes a new identifier, and the
    // tree finds its way again.
    auto admin = connectedAs(tree.A, "admin", tree.password);
    const QString adminId = admin->ClientID;
    QList<QString> answers;
    QObject::connect(admin.get(), &platform::MqttClient::OnPublishReceived, admin.get(),
                     [&](platform::MqttClient*, quint16, const QString&,
                         const QByteArray& payload) { answers << QString::fromUtf8(payload); });
    admin->Subscribe("/MSG/+/" + adminId);
    QTest::qWait(200);
    admin->Publish("/MSG/" + adminId + "/" + r1,
                   "1|1|" + adminId + "|" + r1 + "||0|sys.router|resetarclients||||||");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return !answers.isEmpty() &&
                   answers.last().endsWith("Resetar Clients efetuado com sucesso!");
        },
        kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree.R1.routerId() != r1; }, kWaitMs))
        << tree.R1.dayLog().toStdString();
    const auto after = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(after) << tree.R1.dayLog().toStdString();
    EXPECT_EQ(after->ID, tree.Y->id());
}

namespace {

// A client that publishes bytes as they are, valid UTF-8 or not: the packets written straight
// to the socket.
class RawPublisher {
public:
    explicit RawPublisher(quint16 port)
    {
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (!socket_.waitForConnected(kWaitMs))
            throw std::runtime_error("raw publisher: no connection");
        platform::MqttConnectOptions options;
        options.clientId = "intruso-" + QByteArray::number(QRandomGenerator::global()->generate());
        socket_.write(platform::mqttConnectPacket(options));
        while (socket_.bytesAvailable() < 4)
            if (!socket_.waitForReadyRead(kWaitMs))
                throw std::runtime_error("raw publisher: no CONNACK");
        if (socket_.read(4) != QByteArray("\x20\x02\x00\x00", 4))
            throw std::runtime_error("raw publisher: refused");
    }
    void publish(const QByteArray& topic, const QByteArray& payload)
    {
        socket_.write(platform::mqttPublishPacket(topic, payload, 0, false, 0));
    }

private:
    QTcpSocket socket_;
};

// What a broken or hostile client might publish where R1 listens.
QByteArray malformedPayload(int n)
{
    auto* random = QRandomGenerator::global();
    switch (n % 5) {
        case 0: {  // bytes of every value
            QByteArray junk(64 + int(random->bounded(2000)), Qt::Uninitialized);
            for (char& c : junk)
                c = char(random->bounded(256));
            return junk;
        }
        case 1:  // not UTF-8 at all
            return QByteArray(
                       "1|id|\xff\xfe|\xc3\x28|\xed\xa0\x80|0|chat|msg.envio|"
                       "\xf8\x88\x80\x80\x80|") +
                   QByteArray(300, '\x80');
        case 2:  // thousands of separators
            return QByteArray(3000 + int(random->bounded(3000)), '|');
        case 3:  // a router command with a description that is not one
            return "1|id|Z" + QByteArray::number(n) + "|ROUTER||0|sys.router|" +
                   (n % 2 ? QByteArray("add|") : QByteArray("pesq|")) + QByteArray(40, '|') +
                   "\x01\x02";
        default:  // large: 1 MB now and then, otherwise some kilobytes
            return QByteArray(n % 500 == 4 ? 1024 * 1024 : 4096, 'x');
    }
}

}  // namespace

TEST(RouterNetwork, MalformedFloodInterleavedWithChatsLosesNoChatAndNoRouter)
{
    RouterTree tree;
    const auto y = tree.X->find(tree.Y->instance());
    ASSERT_TRUE(y);
    const QString r1 = y->RouterID;
    RawPublisher intruder(tree.A.port());
    const QByteArray topics[] = {"/MSG/intruso/" + r1.toUtf8(), "/MSG/intruso/ROUTER",
                                 "/CREDENCIAL"};

    std::set<int> delivered;
    const QString prefix = "/MSG/" + tree.X->id() + "/" + tree.Y->id();
    size_t seen = 0;
    const auto countChats = [&] {
        const auto& received = tree.Y->received();
        for (; seen < received.size(); ++seen)
            if (received[seen].topic == prefix &&
                received[seen].message.Tipo == QLatin1String("chat"))
                delivered.insert(received[seen].message.Parametro1.toInt());
        return int(delivered.size());
    };
    // Chats and malformed payloads at a steady pace, `count` of each.
    int sent = 0;
    const auto flood = [&](int count, int perSecond) {
        QElapsedTimer elapsed;
        elapsed.start();
        for (int n = 0; n < count;) {
            const int due = std::min(count, int(elapsed.elapsed() * perSecond / 1000) + 1);
            for (; n < due; ++n, ++sent) {
                tree.X->chat(tree.Y->id(), r1, QStringLiteral("mensagem %1").arg(sent),
                             QString::number(sent));
                intruder.publish(topics[n % 3], malformedPayload(sent));
            }
            QTest::qWait(1);
            countChats();
        }
    };

    // A first round brings every buffer to its working size before the memory is taken.
    flood(1000, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return countChats() == sent; }, kWaitMs))
        << countChats() << " of " << sent << " chats delivered; R1's errors:\n"
        << tree.R1.dayLog().split("\r\n").filter("[error]").join('\n').left(3000).toStdString();
    // The router gives freed memory back with its memory line (every 600 ms here).
    const auto afterNextMemoryLines = [&] {
        const int lines = tree.R1.countInLog(QString::fromUtf8("  memória: "));
        EXPECT_TRUE(tree.R1.waitForLog(QString::fromUtf8("  memória: "), lines + 2));
    };
    afterNextMemoryLines();
    const qint64 residentBefore = tree.R1.residentBytes();

    delivered.clear();
    const int first = sent;
    flood(10'000, 2000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return countChats() == sent - first; }, 60'000))
        << countChats() << " of " << sent - first << " chats delivered; R1's errors and warnings:\n"
        << tree.R1.dayLog()
               .split("\r\n")
               .filter(QRegularExpression("\\[(error|warning)\\]"))
               .join('\n')
               .right(3000)
               .toStdString()
        << "\nbroker A:\n"
        << tree.A.log().split('\n').filter("client").join('\n').right(3000).toStdString();

    for (auto* router : {&tree.R0, &tree.R1, &tree.R2})
        EXPECT_TRUE(router->running());
    tree.X->command(r1, "ping");
    EXPECT_TRUE(tree.X->waitFor([](const auto& r) { return isAnswer(r, "Pingado!"); }));
    tree.Y->command(tree.R2.routerId(), "ping");
    EXPECT_TRUE(tree.Y->waitFor([](const auto& r) { return isAnswer(r, "Pingado!"); }));
    tree.W->command(tree.R0.routerId(), "ping");
    EXPECT_TRUE(tree.W->waitFor([](const auto& r) { return isAnswer(r, "Pingado!"); }));

    afterNextMemoryLines();
    const qint64 residentAfter = tree.R1.residentBytes();
    RecordProperty("r1_resident_before", std::to_string(residentBefore));
    RecordProperty("r1_resident_after", std::to_string(residentAfter));
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer keeps freed blocks in quarantine: the resident size says nothing here.
    (void)residentAfter;
#else
    EXPECT_LE(residentAfter, residentBefore + residentBefore / 10)
        << "R1 held " << residentBefore << " bytes before the flood, " << residentAfter << " after";
#endif
}
