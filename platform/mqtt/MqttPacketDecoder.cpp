#include "platform/mqtt/MqttPacketDecoder.h"

#include <algorithm>

namespace platform {

namespace {

quint16 readU16(const char* p)
{
    return quint16(quint8(p[0]) << 8 | quint8(p[1]));
}

// A broker sends only these; the flags of every type but PUBLISH are fixed.
bool firstByteProblem(quint8 firstByte, QString& problem)
{
    const int type = firstByte >> 4;
    const int flags = firstByte & 0x0f;
    int expectedFlags = 0;
    switch (MqttPacketType(type)) {
        case MqttPacketType::Publish:
            if (((flags >> 1) & 0x03) == 3) {
                problem = QStringLiteral("PUBLISH with QoS 3");
                return true;
            }
            return false;
        case MqttPacketType::Pubrel:
            expectedFlags = 0x02;
            break;
        case MqttPacketType::Connack:
        case MqttPacketType::Puback:
        case MqttPacketType::Pubrec:
        case MqttPacketType::Pubcomp:
        case MqttPacketType::Suback:
        case MqttPacketType::Unsuback:
        case MqttPacketType::Pingresp:
            break;
        default:
            problem = QStringLiteral("unexpected packet %1 from the broker (first byte 0x%2)")
                          .arg(mqttPacketTypeName(type))
                          .arg(firstByte, 2, 16, QLatin1Char('0'));
            return true;
    }
    if (flags != expectedFlags) {
        problem = QStringLiteral("%1 with reserved flags 0x%2")
                      .arg(mqttPacketTypeName(type))
                      .arg(flags, 0, 16);
        return true;
    }
    return false;
}

}  // namespace

MqttPacketDecoder::MqttPacketDecoder(qint64 maxRemainingLength)
    : maxRemainingLength_(qBound<qint64>(0, maxRemainingLength, kMqttMaxRemainingLength))
{
}

void MqttPacketDecoder::reset()
{
    buffer_ = QByteArray();
    readOffset_ = 0;
    skipping_ = 0;
    error_.clear();
}

void MqttPacketDecoder::feed(QByteArray bytes)
{
    if (failed() || bytes.isEmpty())
        return;
    if (readOffset_ == buffer_.size()) {
        // Nothing pending, the usual case: keep the slice as it is instead of copying it.
        buffer_ = std::move(bytes);
        readOffset_ = 0;
        return;
    }
    if (readOffset_ > 0) {
        buffer_.remove(0, readOffset_);
        readOffset_ = 0;
    }
    buffer_.append(bytes);
}

MqttPacketDecoder::Result MqttPacketDecoder::fail(QString error)
{
    error_ = std::move(error);
    buffer_ = QByteArray();
    readOffset_ = 0;
    skipping_ = 0;
    return Result::Error;
}

MqttPacketDecoder::Result MqttPacketDecoder::next(MqttIncomingPacket& packet)
{
    if (failed())
        return Result::Error;
    if (skipping_ > 0 && !passOverSkipped())
        return Result::NeedMore;
    const qsizetype available = buffer_.size() - readOffset_;
    if (available == 0)
        return Result::NeedMore;
    const char* p = buffer_.constData() + readOffset_;
    const quint8 firstByte = quint8(p[0]);
    if (QString problem; firstByteProblem(firstByte, problem))
        return fail(problem);

    qint64 length = 0;
    qsizetype headerSize = 1;
    for (int shift = 0;; shift += 7) {
        if (headerSize == 5)
            return fail(QStringLiteral("malformed remaining length (more than four bytes)"));
        if (headerSize >= available)
            return Result::NeedMore;
        const quint8 digit = quint8(p[headerSize++]);
        length |= qint64(digit & 0x7f) << shift;
        if (!(digit & 0x80))
            break;
    }
    if (length > maxRemainingLength_ && MqttPacketType(firstByte >> 4) == MqttPacketType::Publish)
        return skipPublish(firstByte, headerSize, length, packet);
    if (length > maxRemainingLength_)
        return fail(QStringLiteral("%1 of remaining length %2 exceeds the limit of %3 bytes")
                        .arg(mqttPacketTypeName(firstByte >> 4))
                        .arg(length)
                        .arg(maxRemainingLength_));
    if (available - headerSize < length)
        return Result::NeedMore;

    const Result result = parseBody(firstByte, p + headerSize, length, packet);
    if (result == Result::Error)
        return result;
    readOffset_ += headerSize + length;
    if (readOffset_ == buffer_.size()) {
        buffer_ = QByteArray();
        readOffset_ = 0;
    }
    return result;
}

MqttPacketDecoder::Result MqttPacketDecoder::skipPublish(quint8 firstByte, qsizetype headerSize,
                                                         qint64 length, MqttIncomingPacket& packet)
{
    // Only the variable header is kept: the topic, and the identifier its acknowledgement needs.
    const qsizetype available = buffer_.size() - readOffset_;
    if (available - headerSize < 2)
        return Result::NeedMore;
    const char* body = buffer_.constData() + readOffset_ + headerSize;
    const int qos = (firstByte >> 1) & 0x03;
    const qint64 variableLength = 2 + qint64(readU16(body)) + (qos > 0 ? 2 : 0);
    if (variableLength > length)
        return fail(QStringLiteral("PUBLISH of remaining length %1 with a topic of %2 bytes")
                        .arg(length)
                        .arg(variableLength - 2 - (qos > 0 ? 2 : 0)));
    if (variableLength > maxRemainingLength_)
        return fail(QStringLiteral("PUBLISH of remaining length %1 exceeds the limit of %2 bytes "
                                   "with its topic alone")
                        .arg(length)
                        .arg(maxRemainingLength_));
    if (available - headerSize < variableLength)
        return Result::NeedMore;
    if (parseBody(firstByte, body, variableLength, packet) == Result::Error)
        return Result::Error;
    packet.remainingLength = length;
    readOffset_ += headerSize + variableLength;
    skipping_ = length - variableLength;
    passOverSkipped();
    return Result::Skipped;
}

bool MqttPacketDecoder::passOverSkipped()
{
    const qint64 dropped = std::min<qint64>(skipping_, buffer_.size() - readOffset_);
    readOffset_ += dropped;
    skipping_ -= dropped;
    if (readOffset_ == buffer_.size()) {
        buffer_ = QByteArray();
        readOffset_ = 0;
    }
    return skipping_ == 0;
}

MqttPacketDecoder::Result MqttPacketDecoder::parseBody(quint8 firstByte, const char* body,
                                                       qint64 length, MqttIncomingPacket& packet)
{
    const auto type = MqttPacketType(firstByte >> 4);
    auto wrongLength = [&] {
        return fail(QStringLiteral("%1 of remaining length %2")
                        .arg(mqttPacketTypeName(int(type)))
                        .arg(length));
    };
    packet = MqttIncomingPacket{};
    packet.type = type;
    packet.remainingLength = length;

    switch (type) {
        case MqttPacketType::Connack: {
            if (length != 2)
                return wrongLength();
            const quint8 ackFlags = quint8(body[0]);
            if (ackFlags & 0xfe)
                return fail(
                    QStringLiteral("CONNACK with reserved flags 0x%1").arg(ackFlags, 0, 16));
            packet.sessionPresent = ackFlags & 0x01;
            packet.returnCode = quint8(body[1]);
            return Result::Packet;
        }
        case MqttPacketType::Publish: {
            packet.qos = (firstByte >> 1) & 0x03;
            packet.retain = firstByte & 0x01;
            packet.dup = firstByte & 0x08;
            if (length < 2)
                return wrongLength();
            const qint64 topicLength = readU16(body);
            const qint64 idLength = packet.qos > 0 ? 2 : 0;
            if (2 + topicLength + idLength > length)
                return fail(
                    QStringLiteral("PUBLISH of remaining length %1 with a topic of %2 bytes")
                        .arg(length)
                        .arg(topicLength));
            const QByteArrayView topic(body + 2, topicLength);
            if (topic.isEmpty())
                return fail(QStringLiteral("PUBLISH with an empty topic"));
            if (topic.contains('\0') || topic.contains('+') || topic.contains('#'))
                return fail(QStringLiteral("PUBLISH whose topic holds a NUL or a wildcard"));
            if (!topic.isValidUtf8())
                return fail(QStringLiteral("PUBLISH whose topic is not valid UTF-8"));
            packet.topic = QString::fromUtf8(topic);
            if (packet.qos > 0) {
                packet.packetId = readU16(body + 2 + topicLength);
                if (packet.packetId == 0)
                    return fail(QStringLiteral("PUBLISH of QoS %1 with packet identifier 0")
                                    .arg(packet.qos));
            }
            const qint64 payloadOffset = 2 + topicLength + idLength;
            packet.payload = QByteArray(body + payloadOffset, length - payloadOffset);
            return Result::Packet;
        }
        case MqttPacketType::Puback:
        case MqttPacketType::Pubrec:
        case MqttPacketType::Pubrel:
        case MqttPacketType::Pubcomp:
        case MqttPacketType::Unsuback:
            if (length != 2)
                return wrongLength();
            packet.packetId = readU16(body);
            if (packet.packetId == 0)
                return fail(QStringLiteral("%1 with packet identifier 0")
                                .arg(mqttPacketTypeName(int(type))));
            return Result::Packet;
        case MqttPacketType::Suback:
            if (length < 3)
                return wrongLength();
            packet.packetId = readU16(body);
            if (packet.packetId == 0)
                return fail(QStringLiteral("SUBACK with packet identifier 0"));
            packet.grantedQos = QByteArray(body + 2, length - 2);
            for (const char code : packet.grantedQos)
                if (quint8(code) > 2 && quint8(code) != 0x80)
                    return fail(QStringLiteral("SUBACK with return code 0x%1")
                                    .arg(quint8(code), 2, 16, QLatin1Char('0')));
            return Result::Packet;
        case MqttPacketType::Pingresp:
            if (length != 0)
                return wrongLength();
            return Result::Packet;
        default:
            // firstByteProblem() has refused every other type already.
            return fail(QStringLiteral("unexpected packet %1 from the broker")
                            .arg(mqttPacketTypeName(int(type))));
    }
}

}  // namespace platform
