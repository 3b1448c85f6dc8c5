#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// MQTT 3.1.1 control packets as bytes on the wire: the types and the packets a client sends.
// Pure functions, no I/O, so that they can be tested byte for byte.

namespace platform {

enum class MqttPacketType : quint8 {
    Connect = 1,
    Connack = 2,
    Publish = 3,
    Puback = 4,
    Pubrec = 5,
    Pubrel = 6,
    Pubcomp = 7,
    Subscribe = 8,
    Suback = 9,
    Unsubscribe = 10,
    Unsuback = 11,
    Pingreq = 12,
    Pingresp = 13,
    Disconnect = 14,
};

QString mqttPacketTypeName(int type);  // "CONNACK", ...; "type 15" for the reserved ones

// The largest remaining length the four-byte length field can carry.
constexpr qint64 kMqttMaxRemainingLength = 268'435'455;
// Strings (topics, client identifier, user name, password, will) carry a two-byte length.
constexpr qsizetype kMqttMaxStringLength = 65'535;

struct MqttConnectOptions {
    QByteArray clientId;
    bool cleanSession = true;
    quint16 keepAliveSeconds = 0;  // 0: the broker does not watch the connection
    bool hasUsername = false;
    QByteArray username;
    bool hasPassword = false;
    QByteArray password;
    bool hasWill = false;
    QByteArray willTopic;
    QByteArray willMessage;
    int willQos = 0;
    bool willRetain = false;
};

// Why these inputs cannot be sent (a string too long, a will QoS out of range, ...); empty
// when they can.
QString mqttConnectProblem(const MqttConnectOptions& options);
// Why a topic name cannot be published to; empty when it can.
QString mqttTopicNameProblem(QByteArrayView topic);
// Why a topic filter cannot be subscribed to; empty when it can.
QString mqttTopicFilterProblem(QByteArrayView filter);

// Encoders expect inputs that passed the checks above.
QByteArray mqttConnectPacket(const MqttConnectOptions& options);
QByteArray mqttPublishPacket(QByteArrayView topic, QByteArrayView payload, int qos, bool retain,
                             quint16 packetId, bool dup = false);
QByteArray mqttSubscribePacket(quint16 packetId, QByteArrayView filter, int qos);
QByteArray mqttUnsubscribePacket(quint16 packetId, QByteArrayView filter);
// PUBACK, PUBREC, PUBREL or PUBCOMP of a packet identifier.
QByteArray mqttAckPacket(MqttPacketType type, quint16 packetId);
QByteArray mqttPingreqPacket();
QByteArray mqttDisconnectPacket();

}  // namespace platform
