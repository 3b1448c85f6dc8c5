#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpSocket>
#include <QTest>

#include "platform/mqtt/MqttPacket.h"
#include "tests/platform/mqtt/MqttProbe.h"
#include "tests/support/Bytes.h"
#include "tests/support/TcpStandIn.h"

using namespace mqtttest;
using namespace std::chrono_literals;
using testsupport::bytes;
using testsupport::TcpStandIn;

namespace {

const QByteArray kConnackAccepted = bytes({0x20, 2, 0, 0});

// A client connected to a stand-in that has read its CONNECT.
struct StandInSession {
    TcpStandIn standIn;
    std::unique_ptr<MqttClient> client = makeClient(standIn.hostAndPort(), "stand-in-client");
    MqttProbe probe{*client};

    void connect()
    {
        client->Connect();
        ASSERT_TRUE(standIn.waitForClient());
        ASSERT_TRUE(standIn.waitForReceived(2));
        ASSERT_EQ(quint8(standIn.received().at(0)), 0x10) << "CONNECT expected first";
    }
    void accept()
    {
        standIn.send(kConnackAccepted);
        ASSERT_TRUE(probe.waitForConnected());
    }
};

}  // namespace

// Bytes no broker should send: the client drops the connection, says why, and survives.
TEST(MqttClientStandIn, BadBytesFromTheBrokerDropTheConnectionWithAReason)
{
    struct Case {
        const char* name;
        QByteArray reply;
        bool closeAfter;
        const char* reason;
    } cases[] = {
        {"garbage", bytes({0xff, 0xff, 0xff, 0x00, 0x13}), false, "unexpected packet type 15"},
        {"half a packet, then close",
         kConnackAccepted + mqttPublishPacket("t", "0123456789", 0, false, 0).left(8), true,
         "in the middle of a packet (8 bytes"},
        {"length beyond the limit", kConnackAccepted + bytes({0x90, 0x81, 0x08}), false,
         "SUBACK of remaining length 1025 exceeds the limit of 1024"},
        {"publication beyond the limit before CONNACK", bytes({0x30, 0x81, 0x08, 0, 1, 't'}), false,
         "PUBLISH before CONNACK"},
        {"malformed length", kConnackAccepted + bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01}), false,
         "malformed remaining length"},
        {"packet type a broker never sends", kConnackAccepted + bytes({0x82, 5, 0, 1, 0, 1, 'a'}),
         false, "unexpected packet SUBSCRIBE"},
        {"publication before CONNACK", mqttPublishPacket("t", "x", 0, false, 0), false,
         "PUBLISH before CONNACK"},
        {"second CONNACK", kConnackAccepted + kConnackAccepted, false, "a second CONNACK"},
        {"unknown CONNACK code", bytes({0x20, 2, 0, 6}), false, "unknown return code 6"},
        {"close before CONNACK", QByteArray(), true, "before CONNACK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandInSession s;
        s.client->MaxPacketSize = 1024;
        s.connect();
        if (!c.reply.isEmpty())
            s.standIn.send(c.reply);
        if (c.closeAfter)
            s.standIn.closeClient();
        ASSERT_TRUE(s.probe.waitForStatus(csConnectionLost));
        EXPECT_FALSE(s.client->IsConnected());
        EXPECT_EQ(s.client->Status(), csConnectionLost);
        EXPECT_TRUE(s.client->LastError().contains(QLatin1String(c.reason)))
            << s.client->LastError().toStdString();
        // The client closes its side, so the stand-in sees the connection end.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !s.standIn.clientConnected(); }, 5000));
    }
}

TEST(MqttClientStandIn, ConnackReturnCodesOneToFiveAreTheFiveRejections)
{
    const MqttConnectionStatus expected[] = {
        csConnectionRejected_InvalidProtocolVersion, csConnectionRejected_InvalidIdentifier,
        csConnectionRejected_ServerUnavailable, csConnectionRejected_InvalidCredentials,
        csConnectionRejected_ClientNotAuthorized};
    for (int code = 1; code <= 5; ++code) {
        SCOPED_TRACE(code);
        StandInSession s;
        s.client->KeepAliveSettings.AutoReconnect = true;
        s.client->KeepAliveSettings.AutoReconnectInterval = 50ms;
        s.connect();
        s.standIn.send(bytes({0x20, 2, 0, code}));
        ASSERT_TRUE(s.probe.waitForStatus(expected[code - 1]));
        EXPECT_EQ(s.probe.statuses(), (std::vector{csConnecting, expected[code - 1]}));
        EXPECT_FALSE(s.client->IsConnected());
        EXPECT_TRUE(s.client->LastError().contains(QStringLiteral("return code %1").arg(code)));
        // A refusal is an answer: no automatic retry follows it.
        QTest::qWait(150);
        EXPECT_EQ(s.probe.statuses().size(), 2u);
    }
}

TEST(MqttClientStandIn, KeepAlivePingsWhenIdleAndDropsWhenTheAnswerIsMissing)
{
    StandInSession s;
    s.client->KeepAliveSettings.KeepConnectionAlive = true;
    s.client->KeepAliveSettings.KeepAliveInterval = 1s;
    s.client->KeepAliveSettings.PingResponseTimeout = 200ms;
    s.connect();
    // Keep-alive field of the CONNECT: bytes 10 and 11 of the packet.
    ASSERT_TRUE(s.standIn.waitForReceived(12));
    EXPECT_EQ(s.standIn.received().mid(10, 2), bytes({0, 1}));
    s.accept();
    const qsizetype connectSize = s.standIn.received().size();

    ASSERT_TRUE(s.probe.waitForStatus(csConnectionLost, 5000));
    EXPECT_EQ(s.standIn.received().mid(connectSize), mqttPingreqPacket());
    EXPECT_TRUE(s.client->LastError().contains("no answer to PINGREQ within 200 ms"))
        << s.client->LastError().toStdString();
    EXPECT_EQ(s.probe.pingResponses, 0);
}

TEST(MqttClientStandIn, AnsweredKeepAlivePingsKeepTheConnectionAndRaiseNothing)
{
    StandInSession s;
    s.client->KeepAliveSettings.KeepConnectionAlive = true;
    s.client->KeepAliveSettings.KeepAliveInterval = 1s;
    s.client->KeepAliveSettings.PingResponseTimeout = 300ms;
    s.connect();
    s.accept();
    const qsizetype connectSize = s.standIn.received().size();
    ASSERT_TRUE(s.standIn.waitForReceived(connectSize + 2, 3s));
    s.standIn.send(bytes({0xd0, 0}));
    QTest::qWait(500);  // past the answer timeout
    EXPECT_TRUE(s.client->IsConnected());
    EXPECT_EQ(s.probe.pingResponses, 0);
}

TEST(MqttClientStandIn, NoConnackWithinTheConnectTimeoutIsALostConnection)
{
    StandInSession s;
    s.client->ConnectTimeout = 200ms;
    s.connect();
    ASSERT_TRUE(s.probe.waitForStatus(csConnectionLost));
    EXPECT_TRUE(s.client->LastError().contains("no CONNACK"))
        << s.client->LastError().toStdString();
}

// A peer that sends QoS 1 and QoS 2 publications gets its acknowledgements, and a repeated
// QoS 2 publication is delivered once.
TEST(MqttClientStandIn, AcknowledgesQos1AndQos2PublicationsAndDeliversEachOnce)
{
    StandInSession s;
    s.connect();
    s.accept();
    const qsizetype start = s.standIn.received().size();
    s.standIn.send(mqttPublishPacket("q/1", "one", 1, false, 5));
    s.standIn.send(mqttPublishPacket("q/2", "two", 2, false, 7));
    s.standIn.send(mqttPublishPacket("q/2", "two", 2, false, 7, true));
    ASSERT_TRUE(s.standIn.waitForReceived(start + 12));
    s.standIn.send(bytes({0x62, 2, 0, 7}));  // PUBREL
    ASSERT_TRUE(s.standIn.waitForReceived(start + 16));

    EXPECT_EQ(s.standIn.received().mid(start).toHex(' '),
              (mqttAckPacket(MqttPacketType::Puback, 5) + mqttAckPacket(MqttPacketType::Pubrec, 7) +
               mqttAckPacket(MqttPacketType::Pubrec, 7) + mqttAckPacket(MqttPacketType::Pubcomp, 7))
                  .toHex(' '));
    ASSERT_EQ(s.probe.publications.size(), 2u);
    EXPECT_EQ(s.probe.publications[0].packetId, 5);
    EXPECT_EQ(s.probe.publications[0].payload, "one");
    EXPECT_EQ(s.probe.publications[1].packetId, 7);
    EXPECT_TRUE(s.client->IsConnected());
}

// The broker's bytes arrive however TCP cuts them: a packet split across reads with a pause
// between the pieces, the next one glued to its end, and one larger than any single read.
TEST(MqttClientStandIn, PacketsCutAcrossReadsArriveWhole)
{
    StandInSession s;
    s.connect();
    s.accept();
    const QByteArray first = mqttPublishPacket("cut/1", "primeira metade e segunda", 0, false, 0);
    const QByteArray large(300 * 1024 + 7, 'x');
    const QByteArray second = mqttPublishPacket("cut/2", large, 0, false, 0);
    const QByteArray third = mqttPublishPacket("cut/3", "depois", 0, false, 0);
    s.standIn.send(first.left(9));
    QTest::qWait(50);  // the client reads the first piece on its own
    s.standIn.send(first.mid(9) + second.left(3));
    QTest::qWait(50);
    s.standIn.send(second.mid(3) + third);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.probe.publications.size() >= 3; }, 5000))
        << s.probe.publications.size();
    ASSERT_EQ(s.probe.publications.size(), 3u);
    EXPECT_EQ(s.probe.publications[0].topic, "cut/1");
    EXPECT_EQ(s.probe.publications[0].payload, "primeira metade e segunda");
    EXPECT_EQ(s.probe.publications[1].topic, "cut/2");
    EXPECT_TRUE(s.probe.publications[1].payload == large) << "the large payload differs";
    EXPECT_EQ(s.probe.publications[2].payload, "depois");
    EXPECT_TRUE(s.client->IsConnected());
}

TEST(MqttClientStandIn, BrokerHostSettingThatIsNotAHostIsALostConnectionWithTheReason)
{
    auto client = makeClient("127.0.0.1:port", "x");
    MqttProbe probe(*client);
    client->Connect();
    ASSERT_TRUE(probe.waitForStatus(csConnectionLost));
    EXPECT_TRUE(client->LastError().contains("127.0.0.1:port"))
        << client->LastError().toStdString();
}

TEST(MqttClientStandIn, PublishingWhileNotConnectedSendsNothing)
{
    StandInSession s;
    EXPECT_EQ(s.client->Publish("t", "x"), -1);
    EXPECT_EQ(s.client->Subscribe("t"), -1);
    s.connect();
    EXPECT_EQ(s.client->Publish("t", "x"), -1);  // CONNACK not yet there
    s.accept();
    const qsizetype start = s.standIn.received().size();
    EXPECT_EQ(s.client->Publish("t", "x"), 0);
    EXPECT_EQ(s.client->Publish("t/+", "x"), -1);
    EXPECT_EQ(s.client->Publish("t", "x", 3), -1);
    EXPECT_EQ(s.client->Publish("u", "y"), 0);
    ASSERT_TRUE(s.standIn.waitForReceived(start + 12));
    EXPECT_EQ(s.standIn.received().mid(start),
              mqttPublishPacket("t", "x", 0, false, 0) + mqttPublishPacket("u", "y", 0, false, 0));
}

// Every new link closes the last one's socket and frees it at once: a client reconnecting
// in a loop that never returns to the event loop holds one socket, not a pile waiting for
// deletion.
TEST(MqttClientStandIn, ReconnectingAThousandTimesHoldsOneSocket)
{
    // Never acknowledged, so no link lingers to close gracefully.
    StandInSession s;
    s.connect();
    for (int i = 0; i < 1000; ++i)
        s.client->Connect();
    EXPECT_EQ(s.client->findChildren<QTcpSocket*>().size(), 1);
    QTest::qWait(50);
    EXPECT_EQ(s.client->findChildren<QTcpSocket*>().size(), 1);
}

// A destroyed client frees every socket it made, the one still closing gracefully too, with
// no event loop left to run deferred deletions (as at the end of a program).
TEST(MqttClientStandIn, DestroyedClientFreesEverySocketAtOnce)
{
    StandInSession s;
    s.connect();
    s.accept();
    const qsizetype connectSize = s.standIn.received().size();
    s.client->Disconnect();
    // The DISCONNECT leaves at once; the socket waits for the broker to close its side.
    ASSERT_TRUE(s.standIn.waitForReceived(connectSize + 2));
    EXPECT_EQ(s.standIn.received().mid(connectSize), bytes({0xe0, 0}));
    s.client->Connect();
    QList<QPointer<QTcpSocket>> sockets;
    for (QTcpSocket* socket : s.client->findChildren<QTcpSocket*>())
        sockets.append(socket);
    ASSERT_EQ(sockets.size(), 2) << "the closing link and the new one";
    s.client.reset();
    for (const QPointer<QTcpSocket>& socket : sockets)
        EXPECT_TRUE(socket.isNull());
}
