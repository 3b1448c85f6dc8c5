#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <numeric>
#include <thread>

#include "tests/platform/mqtt/MqttProbe.h"
#include "tests/support/MosquittoBroker.h"

using namespace mqtttest;
using namespace std::chrono_literals;
using testsupport::MosquittoBroker;

namespace {

struct Connected {
    std::unique_ptr<MqttClient> client;
    std::unique_ptr<MqttProbe> probe;
};

Connected connectTo(const MosquittoBroker& broker, const QString& id,
                    const std::function<void(MqttClient&)>& configure = {})
{
    Connected c{makeClient(broker.hostAndPort(), id), nullptr};
    c.probe = std::make_unique<MqttProbe>(*c.client);
    if (configure)
        configure(*c.client);
    c.client->Connect();
    EXPECT_TRUE(c.probe->waitForConnected()) << c.client->LastError().toStdString();
    return c;
}

}  // namespace

TEST(MqttClientBroker, ConnectsWithACleanSessionAndDisconnects)
{
    MosquittoBroker broker;
    auto c = connectTo(broker, "clean-1", [](MqttClient& client) {
        client.KeepAliveSettings.KeepConnectionAlive = true;
    });
    EXPECT_TRUE(c.client->IsConnected());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return broker.log().contains("as clean-1 (p2, c1, k120)"); }, 5000))
        << broker.log().toStdString();

    c.client->Disconnect();
    EXPECT_FALSE(c.client->IsConnected());
    EXPECT_EQ(c.probe->statuses(), (std::vector{csConnecting, csConnected, csNotConnected}));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return broker.log().contains("Client clean-1 disconnected."); }, 5000))
        << broker.log().toStdString();
}

TEST(MqttClientBroker, UserAndPasswordAreCheckedByTheBroker)
{
    MosquittoBroker broker({.user = "zol", .password = "s3cret"});
    struct Case {
        const char* name;
        QString user;
        QString password;
        MqttConnectionStatus expected;
    } cases[] = {
        {"right password", "zol", "s3cret", csConnected},
        {"wrong password", "zol", "wrong", csConnectionRejected_ClientNotAuthorized},
        {"anonymous", "", "", csConnectionRejected_ClientNotAuthorized},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = makeClient(broker.hostAndPort(),
                                 QStringLiteral("cred-%1").arg(c.name).replace(' ', '-'));
        MqttProbe probe(*client);
        client->Credentials.Username = c.user;
        client->Credentials.Password = c.password;
        client->Connect();
        ASSERT_TRUE(QTest::qWaitFor([&] { return probe.statuses().size() >= 2; }, 5000));
        EXPECT_EQ(probe.statuses(), (std::vector{csConnecting, c.expected}));
        EXPECT_EQ(client->IsConnected(), c.expected == csConnected);
    }
    // The password never reaches the broker's log.
    EXPECT_FALSE(broker.log().contains("s3cret"));
}

TEST(MqttClientBroker, PublicationsRoundTripFromEmptyToOneMebibyteAndNonAsciiText)
{
    MosquittoBroker broker;
    auto sub = connectTo(broker, "sub");
    auto pub = connectTo(broker, "pub");
    ASSERT_TRUE(sub.probe->subscribe("/MSG/+/ROUTER"));
    ASSERT_TRUE(sub.probe->subscribe(QString::fromUtf8("/ação/☃")));

    const QString big = QString(1024 * 1024, QLatin1Char('x'));
    struct Case {
        QString topic;
        QString payload;
    } cases[] = {
        {"/MSG/A/ROUTER", ""},
        {"/MSG/B/ROUTER", "x"},
        {"/MSG/C/ROUTER", QString::fromUtf8("Caiu conexão ... ação, 日本語, ☃ and \u00e9")},
        {QString::fromUtf8("/ação/☃"), QString::fromUtf8("não")},
        {"/MSG/D/ROUTER", big},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pub.client->Publish(c.topic, c.payload), 0);
    ASSERT_TRUE(sub.probe->waitForPublications(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& got = sub.probe->publications[i];
        EXPECT_EQ(got.topic, cases[i].topic);
        EXPECT_EQ(got.payload, cases[i].payload.toUtf8()) << i;
        EXPECT_EQ(got.packetId, 0);
    }
}

// A broker keeps a retained publication and sends it, flagged, to every new subscription; to
// subscriptions already there a retained publication arrives unflagged, as news.
TEST(MqttClientBroker, RetainFlagMarksOnlyWhatTheBrokerReplaysToANewSubscription)
{
    MosquittoBroker broker;
    auto pub = connectTo(broker, "pub");
    auto early = connectTo(broker, "early");
    ASSERT_TRUE(early.probe->subscribe("kept/#"));
    pub.client->Publish("kept/a", "guardada", 0, true);
    pub.client->Publish("kept/b", "passageira", 0, false);
    ASSERT_TRUE(early.probe->waitForPublications(2));
    EXPECT_FALSE(early.probe->publications[0].retained);
    EXPECT_FALSE(early.probe->publications[1].retained);

    auto late = connectTo(broker, "late");
    ASSERT_TRUE(late.probe->subscribe("kept/#"));
    pub.client->Publish("kept/c", "depois", 0, true);
    ASSERT_TRUE(late.probe->waitForPublications(2));
    EXPECT_EQ(late.probe->publications[0].payload, "guardada");
    EXPECT_TRUE(late.probe->publications[0].retained);
    EXPECT_EQ(late.probe->publications[1].payload, "depois");
    EXPECT_FALSE(late.probe->publications[1].retained);
}

// The broker relays publications up to 256 MB; one beyond the client's own limit is read past
// without being kept, and the connection carries on.
TEST(MqttClientBroker, PublicationBeyondTheLimitIsSkippedAndTheConnectionStays)
{
    MosquittoBroker broker;
    auto sub =
        connectTo(broker, "sub", [](MqttClient& client) { client.MaxPacketSize = 64 * 1024; });
    auto pub = connectTo(broker, "pub");
    ASSERT_TRUE(sub.probe->subscribe("big/#", 1));
    pub.client->Publish("big/one", QString(1024 * 1024, QLatin1Char('x')), 1);
    pub.client->Publish("big/two", "depois", 1);
    ASSERT_TRUE(sub.probe->waitForPublications(1));
    ASSERT_EQ(sub.probe->skipped.size(), 1u);
    EXPECT_EQ(sub.probe->skipped[0].first, "big/one");
    EXPECT_EQ(sub.probe->skipped[0].second, 2 + 7 + 2 + 1024 * 1024);
    EXPECT_EQ(sub.probe->publications[0].payload, "depois");
    EXPECT_TRUE(sub.client->IsConnected());
    EXPECT_EQ(sub.probe->statuses(), (std::vector{csConnecting, csConnected}));
}

TEST(MqttClientBroker, UnsubscribedTopicsAreNoLongerDelivered)
{
    MosquittoBroker broker;
    auto sub = connectTo(broker, "sub");
    auto pub = connectTo(broker, "pub");
    ASSERT_TRUE(sub.probe->subscribe("gone"));
    ASSERT_TRUE(sub.probe->subscribe("marker"));
    const int id = sub.client->Unsubscribe("gone");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sub.probe->unsubscribed.empty(); }, 5000));
    EXPECT_EQ(sub.probe->unsubscribed.front(), id);

    pub.client->Publish("gone", "1");
    pub.client->Publish("marker", "2");  // the broker keeps one publisher's order
    ASSERT_TRUE(sub.probe->waitForPublications(1));
    EXPECT_EQ(sub.probe->publications.size(), 1u);
    EXPECT_EQ(sub.probe->publications[0].topic, "marker");
}

// A burst is gathered and written when the event loop's turn is over; Disconnect must not drop
// it.
TEST(MqttClientBroker, PublicationsRightBeforeDisconnectStillLeave)
{
    MosquittoBroker broker;
    auto sub = connectTo(broker, "sub");
    auto pub = connectTo(broker, "pub");
    ASSERT_TRUE(sub.probe->subscribe("burst"));
    for (int i = 0; i < 100; ++i)
        pub.client->Publish("burst", QString::number(i));
    pub.client->Disconnect();
    ASSERT_TRUE(sub.probe->waitForPublications(100)) << sub.probe->publications.size();
    EXPECT_EQ(sub.probe->publications.back().payload, "99");
}

// A router hands on what it reads from one client through another: what it sends while it hands
// on a read is gathered until that turn of the event loop is over, and must all leave, in
// order, the last one too, however long each hand-on takes.
TEST(MqttClientBroker, PublicationsMadeWhileHandingOnABatchAllLeaveInOrder)
{
    MosquittoBroker broker;
    auto in = connectTo(broker, "in");
    auto out = connectTo(broker, "out");
    auto sub = connectTo(broker, "sub");
    auto pub = connectTo(broker, "pub");
    ASSERT_TRUE(sub.probe->subscribe("handed-on"));
    ASSERT_TRUE(in.probe->subscribe("incoming"));
    QObject::connect(in.client.get(), &MqttClient::OnPublishReceived, in.client.get(),
                     [&](MqttClient*, quint16, const QString&, const QByteArray& payload) {
                         if (payload.toInt() % 50 == 0)  // now and then a slow one
                             std::this_thread::sleep_for(300us);
                         out.client->Publish("handed-on", QString::fromLatin1(payload));
                     });

    constexpr int kCount = 2000;
    for (int i = 0; i < kCount; ++i)
        pub.client->Publish("incoming", QString::number(i));
    ASSERT_TRUE(sub.probe->waitForPublications(kCount, 20'000)) << sub.probe->publications.size();
    for (int i = 0; i < kCount; ++i)
        ASSERT_EQ(sub.probe->publications[size_t(i)].payload, QByteArray::number(i));
}

TEST(MqttClientBroker, PingGivesAPingResponse)
{
    MosquittoBroker broker;
    auto c = connectTo(broker, "pinger");
    c.client->Ping();
    c.client->Ping();
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.probe->pingResponses == 2; }, 5000));
}

TEST(MqttClientBroker, Qos1AndQos2PublicationsFromTheBrokerDoNotStallTheConnection)
{
    MosquittoBroker broker;
    auto sub = connectTo(broker, "sub");
    auto pub = connectTo(broker, "pub");
    ASSERT_TRUE(sub.probe->subscribe("q/#", 2));
    // Three times the broker's window of unacknowledged messages (20 by default), both ways:
    // the publisher keeps to the window, the subscriber's acknowledgements reopen it.
    constexpr int count = 60;
    for (int i = 0; i < count; ++i)
        ASSERT_GT(pub.client->Publish(QStringLiteral("q/%1").arg(i % 2 + 1), QString::number(i),
                                      i % 2 + 1),
                  0);
    ASSERT_TRUE(sub.probe->waitForPublications(count)) << sub.probe->publications.size();
    // Each exactly once; QoS 2 ones leave the broker only after the publisher's PUBREL, so the
    // two levels interleave in any order.
    std::vector<int> payloads;
    for (const auto& publication : sub.probe->publications)
        payloads.push_back(publication.payload.toInt());
    std::sort(payloads.begin(), payloads.end());
    std::vector<int> expected(count);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(payloads, expected);
    // Each QoS 1 and QoS 2 publication carries its own identifier.
    EXPECT_NE(sub.probe->publications[0].packetId, 0);
    EXPECT_TRUE(sub.client->IsConnected());
}

// A broker that stops reading (stopped here; a slow link does the same) must not make the
// client hold everything it is given: beyond the bound the oldest publications of QoS 0 go,
// whole, and what is left arrives in order once the broker reads again.
TEST(MqttClientBroker, SlowBrokerCostsTheOldestQos0PublicationsBeyondTheBound)
{
    MosquittoBroker broker;
    auto sub = connectTo(broker, "sub");
    constexpr qint64 kBound = 512 * 1024;
    auto pub = connectTo(broker, "pub", [](MqttClient& client) { client.MaxQueuedBytes = kBound; });
    qint64 droppedBytes = 0;
    int dropped = 0;
    QObject::connect(pub.client.get(), &MqttClient::OnPublicationsDropped, pub.client.get(),
                     [&](MqttClient*, int count, qint64 bytes) {
                         dropped += count;
                         droppedBytes += bytes;
                     });
    ASSERT_TRUE(sub.probe->subscribe("lento"));

    constexpr int kCount = 4000;  // 40 MB: far more than the kernel's buffers take
    const QString filler(10'000, QLatin1Char('x'));
    ::kill(pid_t(broker.pid()), SIGSTOP);
    qint64 mostQueued = 0;
    for (int i = 0; i < kCount; ++i) {
        pub.client->Publish("lento", QString::number(i) + QLatin1Char(' ') + filler);
        mostQueued = std::max(mostQueued, pub.client->QueuedBytes());
        if (i % 100 == 0)
            QTest::qWait(1);
    }
    ::kill(pid_t(broker.pid()), SIGCONT);
    // The bound, the socket's own share and the packet being added.
    EXPECT_LE(mostQueued, kBound + 512 * 1024);
    EXPECT_GT(dropped, 0);
    // Whole packets: 3 bytes of fixed header, the topic with its length, 1 to 4 digits, a blank
    // and the filler.
    EXPECT_GE(droppedBytes, qint64(dropped) * (3 + 2 + 5 + 1 + 1 + 10'000));
    EXPECT_LE(droppedBytes, qint64(dropped) * (3 + 2 + 5 + 4 + 1 + 10'000));
    // What was kept leaves in order once the broker reads again, and after it a publication
    // made now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pub.client->QueuedBytes() == 0; }, 20'000));
    pub.client->Publish("lento", "fim");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return !sub.probe->publications.empty() &&
                   sub.probe->publications.back().payload == "fim";
        },
        20'000))
        << sub.probe->publications.size() << " arrived, " << dropped << " dropped";
    auto arrived = sub.probe->publications;
    arrived.pop_back();
    ASSERT_FALSE(arrived.empty());
    int previous = -1;
    for (const auto& publication : arrived) {
        const int n = publication.payload.left(publication.payload.indexOf(' ')).toInt();
        ASSERT_GT(n, previous);
        previous = n;
    }
    EXPECT_LE(int(arrived.size()) + dropped, kCount);
    EXPECT_TRUE(pub.client->IsConnected());
}

// The engine stops by freeing its clients; each broker then publishes the engine's will.
TEST(MqttClientBroker, WillArrivesWhenTheClientVanishesButNotAfterDisconnect)
{
    MosquittoBroker broker;
    auto watcher = connectTo(broker, "watcher");
    ASSERT_TRUE(watcher.probe->subscribe("/MSG/+/ROUTER"));
    ASSERT_TRUE(watcher.probe->subscribe("marker"));
    auto withWill = [](const QString& text) {
        return [text](MqttClient& client) {
            client.LastWillSettings.Topic = "/MSG/R1/ROUTER";
            client.LastWillSettings.WillMessage = text;
        };
    };

    auto leaving = connectTo(broker, "leaving", withWill(QString::fromUtf8("remover ação")));
    leaving.client->Disconnect();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return broker.log().contains("Client leaving disconnected."); }, 5000));

    auto vanishing = connectTo(broker, "vanishing", withWill("vanished"));
    vanishing.probe.reset();
    vanishing.client.reset();
    ASSERT_TRUE(watcher.probe->waitForPublications(1));
    watcher.client->Publish("marker", "end");  // ensures nothing else was on its way
    ASSERT_TRUE(watcher.probe->waitForPublications(2));

    ASSERT_EQ(watcher.probe->publications.size(), 2u);
    EXPECT_EQ(watcher.probe->publications[0].topic, "/MSG/R1/ROUTER");
    EXPECT_EQ(watcher.probe->publications[0].payload, "vanished");
    EXPECT_EQ(watcher.probe->publications[1].topic, "marker");
}

TEST(MqttClientBroker, LostBrokerIsReportedAndTheClientReconnectsWhenItIsBack)
{
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "broker killed" : "broker stopped");
        MosquittoBroker broker;
        auto c = connectTo(broker, "survivor", [](MqttClient& client) {
            client.KeepAliveSettings.KeepConnectionAlive = true;
            client.KeepAliveSettings.AutoReconnect = true;
            client.KeepAliveSettings.AutoReconnectInterval = 100ms;
        });
        killed ? broker.kill() : broker.stop();
        ASSERT_TRUE(c.probe->waitForStatus(csConnectionLost));
        EXPECT_FALSE(c.client->IsConnected());
        EXPECT_FALSE(c.client->LastError().isEmpty());
        ASSERT_TRUE(c.probe->waitForStatus(csReconnecting));
        QTest::qWait(300);  // a few refused attempts while the broker is away
        broker.start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.probe->statuses().size() == 5; }, 5000));
        EXPECT_EQ(c.probe->statuses(), (std::vector{csConnecting, csConnected, csConnectionLost,
                                                    csReconnecting, csConnected}));

        // A clean session: the owner subscribes again on csConnected, and traffic flows.
        ASSERT_TRUE(c.probe->subscribe("again"));
        c.client->Publish("again", "yes");
        ASSERT_TRUE(c.probe->waitForPublications(1));
        EXPECT_EQ(c.probe->publications[0].payload, "yes");
    }
}

TEST(MqttClientBroker, WithoutAutoReconnectALostConnectionStaysLost)
{
    MosquittoBroker broker;
    auto c = connectTo(broker, "once");
    broker.stop();
    ASSERT_TRUE(c.probe->waitForStatus(csConnectionLost));
    broker.start();
    QTest::qWait(200);
    EXPECT_EQ(c.probe->statuses(), (std::vector{csConnecting, csConnected, csConnectionLost}));
}

// Connect from a service thread raises csConnecting there; the acknowledgement and every
// later event reach the client's own thread.
TEST(MqttClientBroker, ConnectAndDisconnectFromAnotherThread)
{
    MosquittoBroker broker;
    auto client = makeClient(broker.hostAndPort(), "threaded");
    MqttProbe probe(*client);
    QThread* serviceThread = nullptr;
    std::thread([&] {
        serviceThread = QThread::currentThread();
        client->Connect();
    }).join();
    ASSERT_TRUE(probe.waitForConnected());
    ASSERT_TRUE(probe.subscribe("t"));
    std::thread([&] { EXPECT_EQ(client->Publish("t", "from a thread"), 0); }).join();
    ASSERT_TRUE(probe.waitForPublications(1));
    QThread* stopThread = nullptr;
    std::thread([&] {
        stopThread = QThread::currentThread();
        client->Disconnect();
    }).join();
    EXPECT_FALSE(client->IsConnected());

    const auto events = probe.statusEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].status, csConnecting);
    EXPECT_EQ(events[0].thread, serviceThread);
    EXPECT_EQ(events[1].status, csConnected);
    EXPECT_TRUE(events[1].connected);
    EXPECT_EQ(events[1].thread, QThread::currentThread());
    EXPECT_EQ(events[2].status, csNotConnected);
    EXPECT_EQ(events[2].thread, stopThread);
    EXPECT_NE(events[2].thread, QThread::currentThread());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return broker.log().contains("Client threaded disconnected."); }, 5000));
}

TEST(MqttClientBroker, DestroyedFromAnotherThreadTheBrokerStillGetsTheWill)
{
    MosquittoBroker broker;
    auto watcher = connectTo(broker, "watcher");
    ASSERT_TRUE(watcher.probe->subscribe("will"));
    auto doomed = connectTo(broker, "doomed", [](MqttClient& client) {
        client.LastWillSettings.Topic = "will";
        client.LastWillSettings.WillMessage = "gone";
    });
    doomed.probe.reset();
    std::thread([&] { doomed.client.reset(); }).join();
    ASSERT_TRUE(watcher.probe->waitForPublications(1));
    EXPECT_EQ(watcher.probe->publications[0].payload, "gone");
}
