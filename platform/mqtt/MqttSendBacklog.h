#pragma once

#include <QByteArray>
#include <deque>

namespace platform {

// Packets that a slow broker has not taken yet, waiting whole and in order. MQTT lets a
// publication of QoS 0 be lost: when the bytes waiting pass the bound, the oldest of those are
// dropped, whole. Every other packet (acknowledgements, pings, subscriptions, publications of
// QoS 1 and 2) is kept whatever the bound.
class MqttSendBacklog {
public:
    struct Dropped {
        int count = 0;
        qint64 bytes = 0;
    };

    // Appends the packet, then drops the oldest publications of QoS 0 (the new one included,
    // when it is all that is left to drop) until the bytes waiting are within maxBytes.
    Dropped push(QByteArray packet, qint64 maxBytes);
    QByteArray takeFront();
    QByteArray takeAll();
    bool isEmpty() const { return packets_.empty(); }
    qint64 bytes() const { return bytes_; }

private:
    std::deque<QByteArray> packets_;
    qint64 bytes_ = 0;
};

}  // namespace platform
