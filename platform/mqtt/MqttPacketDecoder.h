#pragma once

#include <QByteArray>
#include <QString>

#include "platform/mqtt/MqttPacket.h"

namespace platform {

// One packet a broker may send to a client, with the fields of its type filled in.
struct MqttIncomingPacket {
    MqttPacketType type = MqttPacketType::Pingresp;
    quint16 packetId = 0;  // PUBLISH of QoS 1 or 2, the acknowledgements, SUBACK, UNSUBACK
    // CONNACK
    bool sessionPresent = false;
    quint8 returnCode = 0;
    qint64 remainingLength = 0;  // as the fixed header declared it
    // PUBLISH
    int qos = 0;
    bool retain = false;
    bool dup = false;
    QString topic;
    QByteArray payload;
    // SUBACK: one code per filter of the SUBSCRIBE (0, 1, 2 granted QoS; 0x80 refused)
    QByteArray grantedQos;
};

// Cuts the byte stream a broker sends into packets. It faces the network, so it accepts any
// bytes in any slices, and the buffer never holds more than one unfinished packet within the
// limit plus the last slice fed. A PUBLISH whose declared length passes the limit is read past:
// its topic and identifier are kept, its payload is dropped as it arrives, and the stream goes
// on. Any other packet that long is refused as soon as its length field is read. After an
// error it stays failed; error() says what was wrong.
class MqttPacketDecoder {
public:
    // Skipped: a PUBLISH beyond the limit, with everything but its payload.
    enum class Result { NeedMore, Packet, Skipped, Error };

    explicit MqttPacketDecoder(qint64 maxRemainingLength = 16 * 1024 * 1024);

    void feed(QByteArray bytes);
    // Takes the next whole packet out of what was fed.
    Result next(MqttIncomingPacket& packet);

    QString error() const { return error_; }
    bool failed() const { return !error_.isEmpty(); }
    // Bytes fed and not yet returned as packets: a part of a packet when the stream stops.
    qsizetype bufferedBytes() const { return buffer_.size() - readOffset_; }
    // Memory the decoder holds for its buffer.
    qsizetype bufferCapacity() const { return buffer_.capacity(); }
    void reset();

private:
    Result fail(QString error);
    Result parseBody(quint8 firstByte, const char* body, qint64 length, MqttIncomingPacket& packet);
    Result skipPublish(quint8 firstByte, qsizetype headerSize, qint64 length,
                       MqttIncomingPacket& packet);
    bool passOverSkipped();

    qint64 maxRemainingLength_;
    QByteArray buffer_;
    qsizetype readOffset_ = 0;
    qint64 skipping_ = 0;  // bytes of a skipped payload still to come
    QString error_;
};

}  // namespace platform
