#include "platform/mqtt/MqttSendBacklog.h"

#include <algorithm>

namespace platform {

namespace {

bool isQos0Publish(const QByteArray& packet)
{
    const quint8 first = quint8(packet.at(0));
    return (first >> 4) == 3 && ((first >> 1) & 0x03) == 0;
}

}  // namespace

MqttSendBacklog::Dropped MqttSendBacklog::push(QByteArray packet, qint64 maxBytes)
{
    bytes_ += packet.size();
    packets_.push_back(std::move(packet));
    Dropped dropped;
    auto next = packets_.begin();
    while (bytes_ > maxBytes) {
        next = std::find_if(next, packets_.end(), isQos0Publish);
        if (next == packets_.end())
            break;
        ++dropped.count;
        dropped.bytes += next->size();
        bytes_ -= next->size();
        next = packets_.erase(next);
    }
    return dropped;
}

QByteArray MqttSendBacklog::takeFront()
{
    QByteArray packet = std::move(packets_.front());
    packets_.pop_front();
    bytes_ -= packet.size();
    return packet;
}

QByteArray MqttSendBacklog::takeAll()
{
    QByteArray all;
    all.reserve(bytes_);
    for (const QByteArray& packet : packets_)
        all.append(packet);
    packets_.clear();
    bytes_ = 0;
    return all;
}

}  // namespace platform
