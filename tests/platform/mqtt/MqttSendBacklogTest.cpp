#include <gtest/gtest.h>

#include "platform/mqtt/MqttPacket.h"
#include "platform/mqtt/MqttSendBacklog.h"

using namespace platform;

namespace {

QByteArray qos0(const char* payload)
{
    return mqttPublishPacket("t", payload, 0, false, 0);
}

}  // namespace

TEST(MqttSendBacklog, KeepsOrderAndDropsOnlyTheOldestQos0PublicationsBeyondTheBound)
{
    const QByteArray a = qos0("aaaa"), b = qos0("bbbb"), c = qos0("cccc");
    const QByteArray ping = mqttPingreqPacket();
    const QByteArray qos1 = mqttPublishPacket("t", "qos1", 1, false, 5);
    const QByteArray ack = mqttAckPacket(MqttPacketType::Puback, 9);
    const qint64 size = a.size();  // every publication here has the same size

    MqttSendBacklog backlog;
    for (const QByteArray& packet : {ping, a, qos1, b, ack})
        EXPECT_EQ(backlog.push(packet, 1 << 20).count, 0);
    // One more than the bound allows: the oldest QoS 0 publication goes, nothing else.
    const qint64 bound = ping.size() + qos1.size() + ack.size() + 2 * size;
    const auto dropped = backlog.push(c, bound);
    EXPECT_EQ(dropped.count, 1);
    EXPECT_EQ(dropped.bytes, size);
    EXPECT_EQ(backlog.bytes(), bound);
    EXPECT_EQ(backlog.takeAll(), ping + qos1 + b + ack + c);
    EXPECT_TRUE(backlog.isEmpty());
    EXPECT_EQ(backlog.bytes(), 0);

    // Nothing droppable left: the bound gives way rather than lose what MQTT must deliver.
    backlog.push(qos1, 0);
    backlog.push(ping, 0);
    EXPECT_EQ(backlog.bytes(), qos1.size() + ping.size());
    // A publication that alone passes the bound goes at once, and takes the older ones along.
    backlog.push(a, 1 << 20);
    const auto all = backlog.push(b, size - 1 + qos1.size() + ping.size());
    EXPECT_EQ(all.count, 2);
    EXPECT_EQ(backlog.takeFront(), qos1);
    EXPECT_EQ(backlog.takeFront(), ping);
    EXPECT_TRUE(backlog.isEmpty());
}
