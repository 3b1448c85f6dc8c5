/*
 * Pins the exact bytes of MQTT 3.1.1 packets, the rules for topic names and filters, and the
 * parsing of a broker address. Encoded packets are mostly compared as spaced hex against byte
 * lists written by hand, so a failure prints both sides readably. The length test also feeds its
 * packets to the decoder, which ties encoder and decoder together. The mqtt...Problem functions
 * return an empty string when the input is acceptable, so the tests look at isEmpty() and not at
 * the wording. Topics and addresses are checked through tables of cases.
 */
#include <gtest/gtest.h>

#include "platform/mqtt/MqttBrokerAddress.h"
#include "platform/mqtt/MqttPacket.h"
#include "platform/mqtt/MqttPacketDecoder.h"
#include "tests/support/Bytes.h"

using namespace platform;
using testsupport::bytes;

TEST(MqttPacket, ConnectCarriesCleanSessionKeepAliveWillAndCredentials)
{
    MqttConnectOptions options;
    options.clientId = "id";
    options.keepAliveSeconds = 120;
    options.hasWill = true;
    options.willTopic = "w";
    options.willMessage = "bye";
    options.hasUsername = true;
    options.username = "u";
    options.hasPassword = true;
    options.password = "p";
    ASSERT_TRUE(mqttConnectProblem(options).isEmpty());

    // The length byte 28 counts what follows it: 10 bytes of protocol name, level, flags and
    // keep-alive, then 4 for the client id, 3 for the will topic, 5 for the will message and 3
    // each for user name and password. The flags tell which fields are present, so the fields
    // themselves must stand in exactly this order.
    const QByteArray expected =
        bytes({0x10,
               28,
               0,
               4,
               'M',
               'Q',
               'T',
               'T',
               4,
               0x80 | 0x40 | 0x04 | 0x02,  // user name, password, will (QoS 0, no retain), clean
               0,
               120,
               0,
               2,
               'i',
               'd',
               0,
               1,
               'w',
               0,
               3,
               'b',
               'y',
               'e',
               0,
               1,
               'u',
               0,
               1,
               'p'});
    EXPECT_EQ(mqttConnectPacket(options).toHex(' '), expected.toHex(' '));
}

TEST(MqttPacket, ConnectWithoutWillOrCredentialsIsMinimal)
{
    MqttConnectOptions options;
    options.clientId = "";
    // An empty client id is still written, as a zero length: 10 + 2 = 12. MQTT 3.1.1 accepts it
    // only together with the clean session flag, 0x02.
    EXPECT_EQ(mqttConnectPacket(options).toHex(' '),
              bytes({0x10, 12, 0, 4, 'M', 'Q', 'T', 'T', 4, 0x02, 0, 0, 0, 0}).toHex(' '));
}

TEST(MqttPacket, ConnectRefusesWhatCannotBeEncoded)
{
    MqttConnectOptions longId;
    // Strings carry a two-byte length, so 65,535 bytes is the most that fits.
    longId.clientId = QByteArray(70'000, 'x');
    EXPECT_FALSE(mqttConnectProblem(longId).isEmpty());

    MqttConnectOptions wildWill;
    wildWill.hasWill = true;
    // The broker publishes the will, so its topic is a name, where wildcards are not allowed.
    wildWill.willTopic = "/MSG/+/ROUTER";
    EXPECT_FALSE(mqttConnectProblem(wildWill).isEmpty());

    MqttConnectOptions badQos;
    badQos.hasWill = true;
    badQos.willTopic = "w";
    // The will QoS has two bits in the flags, but MQTT reserves the value 3.
    badQos.willQos = 3;
    EXPECT_FALSE(mqttConnectProblem(badQos).isEmpty());
}

TEST(MqttPacket, PublishEncodesQosRetainAndPacketIdentifier)
{
    // QoS 0 has no packet identifier: 2 + 3 bytes of topic and 2 of payload make 7.
    EXPECT_EQ(mqttPublishPacket("a/b", "hi", 0, false, 0).toHex(' '),
              bytes({0x30, 7, 0, 3, 'a', '/', 'b', 'h', 'i'}).toHex(' '));
    // 0x33 is PUBLISH (0x30) with QoS 1 shifted left by one (0x02) and retain (0x01). The
    // identifier goes between topic and payload, high byte first.
    EXPECT_EQ(mqttPublishPacket("t", "", 1, true, 0x1234).toHex(' '),
              bytes({0x33, 5, 0, 1, 't', 0x12, 0x34}).toHex(' '));
}

TEST(MqttPacket, RemainingLengthUsesOneToFourBytesAtTheBoundaries)
{
    // A PUBLISH to topic "t" has 3 bytes before its payload.
    struct Case {
        qsizetype remaining;
        // Each byte holds seven bits, lowest group first, and 0x80 says another byte follows. 128
        // is 0 + 1 * 128, hence 80 01; 16,383 is 127 + 127 * 128, hence ff 7f.
        QByteArray lengthField;
    } cases[] = {
        {127, bytes({0x7f})},
        {128, bytes({0x80, 0x01})},
        {16'383, bytes({0xff, 0x7f})},
        {16'384, bytes({0x80, 0x80, 0x01})},
        {2'097'152, bytes({0x80, 0x80, 0x80, 0x01})},
    };
    for (const Case& c : cases) {
        const QByteArray packet =
            mqttPublishPacket("t", QByteArray(c.remaining - 3, 'x'), 0, false, 0);
        EXPECT_EQ(packet.mid(1, c.lengthField.size()).toHex(' '), c.lengthField.toHex(' '))
            << c.remaining;
        EXPECT_EQ(packet.size(), 1 + c.lengthField.size() + c.remaining);

        MqttPacketDecoder decoder(kMqttMaxRemainingLength);
        decoder.feed(packet);
        MqttIncomingPacket decoded;
        ASSERT_EQ(decoder.next(decoded), MqttPacketDecoder::Result::Packet) << c.remaining;
        EXPECT_EQ(decoded.payload.size(), c.remaining - 3);
    }
}

TEST(MqttPacket, AcknowledgementsAndControlPackets)
{
    EXPECT_EQ(mqttAckPacket(MqttPacketType::Puback, 7).toHex(' '),
              bytes({0x40, 2, 0, 7}).toHex(' '));
    // PUBREL, SUBSCRIBE and UNSUBSCRIBE must have 0010 in the low four bits, hence 0x62, 0x82 and
    // 0xa2 where PUBACK has plain 0x40.
    EXPECT_EQ(mqttAckPacket(MqttPacketType::Pubrel, 7).toHex(' '),
              bytes({0x62, 2, 0, 7}).toHex(' '));
    EXPECT_EQ(mqttSubscribePacket(1, "/MSG/+/R", 0).toHex(' '),
              bytes({0x82, 13, 0, 1, 0, 8, '/', 'M', 'S', 'G', '/', '+', '/', 'R', 0}).toHex(' '));
    EXPECT_EQ(mqttUnsubscribePacket(2, "a").toHex(' '),
              bytes({0xa2, 5, 0, 2, 0, 1, 'a'}).toHex(' '));
    EXPECT_EQ(mqttPingreqPacket().toHex(' '), bytes({0xc0, 0}).toHex(' '));
    EXPECT_EQ(mqttDisconnectPacket().toHex(' '), bytes({0xe0, 0}).toHex(' '));
}

TEST(MqttPacket, TopicNamesAndFilters)
{
    // A wildcard must fill a whole level, and # must also be the last one. Empty levels, as in
    // "a//b", are valid.
    struct Case {
        const char* text;
        bool validName;
        bool validFilter;
    } cases[] = {
        {"/MSG/A/B", true, true}, {"/CREDENCIAL", true, true}, {"/MSG/+/ROUTER", false, true},
        {"#", false, true},       {"a/#", false, true},        {"a/#/b", false, false},
        {"a+/b", false, false},   {"a/b#", false, false},      {"", false, false},
        {"+", false, true},       {"a//b", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mqttTopicNameProblem(c.text).isEmpty(), c.validName) << c.text;
        EXPECT_EQ(mqttTopicFilterProblem(c.text).isEmpty(), c.validFilter) << c.text;
    }
    // The explicit length keeps the NUL inside the topic; taken as a C string it would end after
    // "a".
    EXPECT_FALSE(mqttTopicNameProblem(QByteArray("a\0b", 3)).isEmpty());

    // Brokers close the connection of a client that publishes these (mosquitto does).
    for (const char* refused :
         {"/MSG/\x01/x", "/MSG/a\x1f", "/MSG/\x7f", "/MSG/\xc2\x85", "/MSG/\xef\xbf\xbe",
          "/MSG/\xef\xb7\x90", "/MSG/\xf4\x8f\xbf\xbf", "/MSG/\xc3\x28", "/MSG/\xed\xa0\x80"}) {
        // The list holds control characters (U+0001, U+001F, U+007F, U+0085), noncharacters
        // (U+FFFE, U+FDD0, U+10FFFF) and malformed UTF-8: a lead byte without its continuation and
        // an encoded surrogate.
        EXPECT_FALSE(mqttTopicNameProblem(refused).isEmpty())
            << QByteArray(refused).toHex().constData();
        EXPECT_FALSE(mqttTopicFilterProblem(refused).isEmpty())
            << QByteArray(refused).toHex().constData();
    }
    // The first literal is split because \x takes every hex digit that follows, and "b" is one.
    for (const char* accepted : {"/MSG/a\xc2\xa0"
                                 "b",
                                 "/ação/☃", "/MSG/\xef\xbf\xbd", "/\xf0\x9f\x98\x80"})
        EXPECT_TRUE(mqttTopicNameProblem(accepted).isEmpty()) << accepted;
}

TEST(MqttBrokerAddress, HostWithOptionalPort)
{
    // Without a port the result is 1883. A bare "::1" is all host, so an IPv6 address needs
    // brackets to carry a port.
    struct Case {
        const char* setting;
        bool valid;
        const char* host;
        quint16 port;
    } cases[] = {
        {"broker.local", true, "broker.local", 1883},
        {"127.0.0.1:1884", true, "127.0.0.1", 1884},
        {"  host:65535 ", true, "host", 65535},
        {"[::1]:2000", true, "::1", 2000},
        {"[::1]", true, "::1", 1883},
        {"::1", true, "::1", 1883},
        {"host:", false, "", 0},
        {"host:0", false, "", 0},
        {"host:65536", false, "", 0},
        {"host:12a", false, "", 0},
        {"host:-1", false, "", 0},
        {":1883", false, "", 0},
        {"", false, "", 0},
        {"[::1]x", false, "", 0},
    };
    for (const Case& c : cases) {
        const auto address = parseMqttBrokerAddress(QString::fromUtf8(c.setting));
        ASSERT_EQ(address.has_value(), c.valid) << c.setting;
        // Host and port are compared only for valid settings; the values in the invalid rows are
        // fillers.
        if (address) {
            EXPECT_EQ(address->host, QString::fromUtf8(c.host)) << c.setting;
            EXPECT_EQ(address->port, c.port) << c.setting;
        }
    }
}
