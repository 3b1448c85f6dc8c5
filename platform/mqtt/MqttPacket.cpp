#include "platform/mqtt/MqttPacket.h"

#include <QList>
#include <QStringDecoder>
#include <algorithm>

namespace platform {

namespace {

constexpr quint8 kConnectFlagCleanSession = 0x02;
constexpr quint8 kConnectFlagWill = 0x04;
constexpr quint8 kConnectFlagWillRetain = 0x20;
constexpr quint8 kConnectFlagPassword = 0x40;
constexpr quint8 kConnectFlagUsername = 0x80;

qsizetype remainingLengthSize(qint64 length)
{
    qsizetype size = 1;
    while (length > 127) {
        length /= 128;
        ++size;
    }
    return size;
}

// Appends into a buffer sized beforehand, so an encoder allocates once.
class PacketBuilder {
public:
    PacketBuilder(quint8 firstByte, qint64 remainingLength)
    {
        packet_.reserve(1 + remainingLengthSize(remainingLength) + remainingLength);
        packet_.append(char(firstByte));
        qint64 length = remainingLength;
        do {
            quint8 digit = length % 128;
            length /= 128;
            if (length > 0)
                digit |= 0x80;
            packet_.append(char(digit));
        } while (length > 0);
    }

    void byte(quint8 value) { packet_.append(char(value)); }
    void u16(quint16 value)
    {
        packet_.append(char(value >> 8));
        packet_.append(char(value & 0xff));
    }
    void string(QByteArrayView text)
    {
        u16(quint16(text.size()));
        packet_.append(text);
    }
    void raw(QByteArrayView bytes) { packet_.append(bytes); }
    QByteArray take() { return std::move(packet_); }

private:
    QByteArray packet_;
};

// Code points MQTT tells senders to keep out of its strings and lets a receiver answer by
// closing the connection, as mosquitto does: control characters and Unicode non-characters.
bool discouraged(char32_t c)
{
    return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0xfdd0 && c <= 0xfdef) ||
           (c & 0xfffe) == 0xfffe;
}

QString stringProblem(const char* what, QByteArrayView text)
{
    if (text.size() > kMqttMaxStringLength)
        return QStringLiteral("%1 of %2 bytes is longer than the %3 bytes MQTT allows")
            .arg(QLatin1String(what))
            .arg(text.size())
            .arg(kMqttMaxStringLength);
    if (text.contains('\0'))
        return QStringLiteral("%1 contains a NUL character").arg(QLatin1String(what));
    // Printable ASCII, the usual case, needs no decoding.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(text);
    if (decoder.hasError())
        return QStringLiteral("%1 is not valid UTF-8").arg(QLatin1String(what));
    for (const uint c : decoded.toUcs4())
        if (discouraged(c))
            return QStringLiteral("%1 contains the character U+%2, which a broker may refuse")
                .arg(QLatin1String(what))
                .arg(quint32(c), 4, 16, QLatin1Char('0'));
    return {};
}

}  // namespace

QString mqttPacketTypeName(int type)
{
    static const char* const names[] = {nullptr,     "CONNECT",  "CONNACK",     "PUBLISH",
                                        "PUBACK",    "PUBREC",   "PUBREL",      "PUBCOMP",
                                        "SUBSCRIBE", "SUBACK",   "UNSUBSCRIBE", "UNSUBACK",
                                        "PINGREQ",   "PINGRESP", "DISCONNECT"};
    if (type >= 1 && type <= 14)
        return QString::fromLatin1(names[type]);
    return QStringLiteral("type %1").arg(type);
}

QString mqttConnectProblem(const MqttConnectOptions& options)
{
    QString problem = stringProblem("the client identifier", options.clientId);
    if (problem.isEmpty() && options.hasUsername)
        problem = stringProblem("the user name", options.username);
    if (problem.isEmpty() && options.hasPassword && options.password.size() > kMqttMaxStringLength)
        problem = QStringLiteral("the password is longer than the %1 bytes MQTT allows")
                      .arg(kMqttMaxStringLength);
    if (problem.isEmpty() && options.hasPassword && !options.hasUsername)
        problem = QStringLiteral("a password needs a user name");
    if (problem.isEmpty() && options.hasWill) {
        problem = mqttTopicNameProblem(options.willTopic);
        if (!problem.isEmpty())
            problem = QStringLiteral("will topic: ") + problem;
        else if (options.willMessage.size() > kMqttMaxStringLength)
            problem = QStringLiteral("the will message is longer than the %1 bytes MQTT allows")
                          .arg(kMqttMaxStringLength);
        else if (options.willQos < 0 || options.willQos > 2)
            problem = QStringLiteral("will QoS %1 is not 0, 1 or 2").arg(options.willQos);
    }
    return problem;
}

QString mqttTopicNameProblem(QByteArrayView topic)
{
    if (topic.isEmpty())
        return QStringLiteral("the topic is empty");
    QString problem = stringProblem("the topic", topic);
    if (problem.isEmpty() && (topic.contains('+') || topic.contains('#')))
        problem =
            QStringLiteral("the topic \"%1\" contains a wildcard").arg(QString::fromUtf8(topic));
    return problem;
}

QString mqttTopicFilterProblem(QByteArrayView filter)
{
    if (filter.isEmpty())
        return QStringLiteral("the topic filter is empty");
    QString problem = stringProblem("the topic filter", filter);
    if (!problem.isEmpty())
        return problem;
    for (qsizetype i = 0; i < filter.size(); ++i) {
        const char c = filter[i];
        const bool startsLevel = i == 0 || filter[i - 1] == '/';
        const bool endsLevel = i + 1 == filter.size() || filter[i + 1] == '/';
        if ((c == '+' && !(startsLevel && endsLevel)) ||
            (c == '#' && !(startsLevel && i + 1 == filter.size())))
            return QStringLiteral("the topic filter \"%1\" misplaces a wildcard")
                .arg(QString::fromUtf8(filter));
    }
    return {};
}

QByteArray mqttConnectPacket(const MqttConnectOptions& options)
{
    static constexpr char protocolName[] = "MQTT";
    constexpr quint8 protocolLevel = 4;
    qint64 length = 2 + 4 + 1 + 1 + 2 + 2 + options.clientId.size();
    quint8 flags = options.cleanSession ? kConnectFlagCleanSession : 0;
    if (options.hasWill) {
        flags |= kConnectFlagWill | quint8(options.willQos << 3);
        if (options.willRetain)
            flags |= kConnectFlagWillRetain;
        length += 2 + options.willTopic.size() + 2 + options.willMessage.size();
    }
    if (options.hasUsername) {
        flags |= kConnectFlagUsername;
        length += 2 + options.username.size();
    }
    if (options.hasPassword) {
        flags |= kConnectFlagPassword;
        length += 2 + options.password.size();
    }

    PacketBuilder packet(quint8(MqttPacketType::Connect) << 4, length);
    packet.string(protocolName);
    packet.byte(protocolLevel);
    packet.byte(flags);
    packet.u16(options.keepAliveSeconds);
    packet.string(options.clientId);
    if (options.hasWill) {
        packet.string(options.willTopic);
        packet.string(options.willMessage);
    }
    if (options.hasUsername)
        packet.string(options.username);
    if (options.hasPassword)
        packet.string(options.password);
    return packet.take();
}

QByteArray mqttPublishPacket(QByteArrayView topic, QByteArrayView payload, int qos, bool retain,
                             quint16 packetId, bool dup)
{
    quint8 first = quint8(MqttPacketType::Publish) << 4 | quint8(qos << 1);
    if (retain)
        first |= 0x01;
    if (dup)
        first |= 0x08;
    const qint64 length = 2 + topic.size() + (qos > 0 ? 2 : 0) + payload.size();
    PacketBuilder packet(first, length);
    packet.string(topic);
    if (qos > 0)
        packet.u16(packetId);
    packet.raw(payload);
    return packet.take();
}

QByteArray mqttSubscribePacket(quint16 packetId, QByteArrayView filter, int qos)
{
    PacketBuilder packet(quint8(MqttPacketType::Subscribe) << 4 | 0x02, 2 + 2 + filter.size() + 1);
    packet.u16(packetId);
    packet.string(filter);
    packet.byte(quint8(qos));
    return packet.take();
}

QByteArray mqttUnsubscribePacket(quint16 packetId, QByteArrayView filter)
{
    PacketBuilder packet(quint8(MqttPacketType::Unsubscribe) << 4 | 0x02, 2 + 2 + filter.size());
    packet.u16(packetId);
    packet.string(filter);
    return packet.take();
}

QByteArray mqttAckPacket(MqttPacketType type, quint16 packetId)
{
    const quint8 flags = type == MqttPacketType::Pubrel ? 0x02 : 0x00;
    PacketBuilder packet(quint8(type) << 4 | flags, 2);
    packet.u16(packetId);
    return packet.take();
}

QByteArray mqttPingreqPacket()
{
    return QByteArray("\xC0\x00", 2);
}

QByteArray mqttDisconnectPacket()
{
    return QByteArray("\xE0\x00", 2);
}

}  // namespace platform
