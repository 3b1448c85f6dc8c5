/*
 * Drives MqttPacketDecoder by hand, with no socket: bytes go in through feed(), and next() is
 * called until it stops handing out packets. The tests cut the same streams into different slices,
 * because the result must not depend on where a read happens to end. They check the fields of
 * well-formed packets, the reason given for malformed ones, and the size limit, where an oversized
 * PUBLISH is skipped but an oversized SUBACK is an error. Buffer size is checked along the way,
 * and a seeded random run closes the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/mqtt/MqttPacket.h"
#include "platform/mqtt/MqttPacketDecoder.h"
#include "tests/support/Bytes.h"

using namespace platform;
using Result = MqttPacketDecoder::Result;
using testsupport::bytes;

namespace {

// What a broker may send, one of each kind.
QByteArray validStream()
{
    // The order matters, since the tests index the decoded packets by position: 0 is CONNACK, 1 to
    // 3 the publications, 6 PUBREL, 8 SUBACK and 10 PINGRESP. The 300-byte payload makes a
    // remaining length of 2 + 10 + 2 + 300 = 314, which needs two length bytes, so slicing can
    // also split the length field.
    return bytes({0x20, 2, 0, 0})                                   // CONNACK accepted
           + mqttPublishPacket("/MSG/A/B", "payload", 0, false, 0)  //
           + mqttPublishPacket("ação/☃", QByteArray(300, 'x'), 1, false, 9) +
           mqttPublishPacket("t", "", 2, true, 10, true)  //
           + bytes({0x40, 2, 0, 1})                       // PUBACK
           + bytes({0x50, 2, 0, 2})                       // PUBREC
           + bytes({0x62, 2, 0, 3})                       // PUBREL
           + bytes({0x70, 2, 0, 4})                       // PUBCOMP
           + bytes({0x90, 4, 0, 5, 0, 0x80})              // SUBACK, granted and refused
           + bytes({0xb0, 2, 0, 6})                       // UNSUBACK
           + bytes({0xd0, 0});                            // PINGRESP
}

// What one run over a stream produced: the packets in order, and how the decoder stood when the
// run ended.
struct Decoded {
    std::vector<MqttIncomingPacket> packets;
    // The answer of the latest next() call. It stays NeedMore for an empty stream, for which
    // next() is never called.
    Result last = Result::NeedMore;
    QString error;
};

// Feeds the stream in slices of the given sizes (cycled) and takes every packet out.
Decoded decodeInSlices(const QByteArray& stream, const std::vector<int>& slices,
                       qint64 limit = 16 * 1024 * 1024)
{
    // The slice list must not be empty, as its size is the divisor below, and needs a size above
    // zero, or the offset would never advance.
    MqttPacketDecoder decoder(limit);
    Decoded out;
    qsizetype offset = 0;
    size_t i = 0;
    // Stops feeding at the first error, so whatever follows the broken packet is not offered to
    // the decoder.
    while (offset < stream.size() && out.last != Result::Error) {
        // The last slice is cut to what is left. With sizes 2, 7, 3 the four-byte CONNACK is split
        // in half, and the second slice carries its end plus the first five bytes of the next
        // packet.
        const qsizetype size =
            std::min<qsizetype>(slices[i++ % slices.size()], stream.size() - offset);
        decoder.feed(stream.mid(offset, size));
        offset += size;
        MqttIncomingPacket packet;
        // One slice may complete several packets, so next() is repeated until it returns something
        // else. Skipped ends this loop too and is left in last, so a stream that goes on after an
        // oversized publication needs a loop of its own.
        while ((out.last = decoder.next(packet)) == Result::Packet)
            out.packets.push_back(packet);
    }
    out.error = decoder.error();
    return out;
}

}  // namespace

TEST(MqttPacketDecoder, EveryPacketABrokerSendsWholeOrByteByByte)
{
    // The first size is larger than the stream and delivers it whole; the second cuts at every
    // byte; the third cuts at shifting places inside headers, topics and payloads.
    for (const auto& slices :
         {std::vector<int>{1 << 20}, std::vector<int>{1}, std::vector<int>{2, 7, 3}}) {
        const Decoded d = decodeInSlices(validStream(), slices);
        // NeedMore is the normal end of a good stream: every packet is out and the decoder waits
        // for the next one. The count of 11 below proves that nothing was left half read.
        ASSERT_EQ(d.last, Result::NeedMore) << d.error.toStdString();
        ASSERT_EQ(d.packets.size(), 11u);
        EXPECT_EQ(d.packets[0].type, MqttPacketType::Connack);
        EXPECT_EQ(d.packets[0].returnCode, 0);
        EXPECT_EQ(d.packets[1].topic, "/MSG/A/B");
        EXPECT_EQ(d.packets[1].payload, "payload");
        EXPECT_EQ(d.packets[1].qos, 0);
        EXPECT_EQ(d.packets[2].topic, QString::fromUtf8("ação/☃"));
        EXPECT_EQ(d.packets[2].packetId, 9);
        EXPECT_EQ(d.packets[2].payload.size(), 300);
        // DUP, QoS 2 and RETAIN share the low four bits of the first byte, 0x3d here, so these
        // checks catch a mix-up between neighbouring bits.
        EXPECT_EQ(d.packets[3].qos, 2);
        EXPECT_TRUE(d.packets[3].retain);
        EXPECT_TRUE(d.packets[3].dup);
        EXPECT_TRUE(d.packets[3].payload.isEmpty());
        EXPECT_EQ(d.packets[6].type, MqttPacketType::Pubrel);
        EXPECT_EQ(d.packets[6].packetId, 3);
        // One code per requested filter, kept as raw bytes: 0 grants QoS 0 and 0x80 is a refusal,
        // which is a valid answer and not a decoding error.
        EXPECT_EQ(d.packets[8].grantedQos, bytes({0, 0x80}));
        EXPECT_EQ(d.packets[10].type, MqttPacketType::Pingresp);
    }
}

TEST(MqttPacketDecoder, MalformedPacketsFailWithAReason)
{
    // The reason is a fragment to be found in the error text, so the wording around it may change.
    // Each stream breaks one rule: 0x36, for instance, has both QoS bits set, which gives QoS 3,
    // and 0xed 0xa0 0x80 would encode the surrogate U+D800.
    struct Case {
        const char* name;
        QByteArray stream;
        const char* reason;
    } cases[] = {
        {"reserved type 0", bytes({0x00, 0}), "type 0"},
        {"reserved type 15", bytes({0xf0, 0}), "type 15"},
        {"CONNECT sent to a client", bytes({0x10, 0}), "unexpected packet CONNECT"},
        {"SUBSCRIBE sent to a client", bytes({0x82, 5, 0, 1, 0, 1, 'a'}), "SUBSCRIBE"},
        {"PINGREQ sent to a client", bytes({0xc0, 0}), "PINGREQ"},
        {"DISCONNECT sent to a client", bytes({0xe0, 0}), "DISCONNECT"},
        {"QoS 3", bytes({0x36, 5, 0, 1, 't', 0, 1}), "QoS 3"},
        {"flags on PUBACK", bytes({0x41, 2, 0, 1}), "reserved flags"},
        {"PUBREL without its flags", bytes({0x60, 2, 0, 1}), "reserved flags"},
        {"five-byte length", bytes({0x30, 0xff, 0xff, 0xff, 0xff, 0x01}),
         "malformed remaining length"},
        {"short CONNACK", bytes({0x20, 1, 0}), "CONNACK of remaining length 1"},
        {"CONNACK reserved flags", bytes({0x20, 2, 0x02, 0}), "reserved flags"},
        {"PINGRESP with a body", bytes({0xd0, 1, 0}), "PINGRESP of remaining length 1"},
        {"topic longer than packet", bytes({0x30, 4, 0, 9, 'a', 'b'}), "topic of 9 bytes"},
        {"empty topic", bytes({0x30, 2, 0, 0}), "empty topic"},
        {"wildcard topic", bytes({0x30, 3, 0, 1, '#'}), "wildcard"},
        {"NUL in topic", bytes({0x30, 4, 0, 2, 'a', 0}), "NUL"},
        {"invalid UTF-8 topic", bytes({0x30, 4, 0, 2, 0xc3, 0x28}), "UTF-8"},
        {"overlong UTF-8 topic", bytes({0x30, 4, 0, 2, 0xc0, 0xaf}), "UTF-8"},
        {"UTF-16 surrogate in topic", bytes({0x30, 5, 0, 3, 0xed, 0xa0, 0x80}), "UTF-8"},
        {"packet id 0", bytes({0x32, 5, 0, 1, 't', 0, 0}), "packet identifier 0"},
        {"PUBACK id 0", bytes({0x40, 2, 0, 0}), "packet identifier 0"},
        {"SUBACK bad code", bytes({0x90, 3, 0, 1, 3}), "return code 0x03"},
        {"SUBACK without codes", bytes({0x90, 2, 0, 1}), "SUBACK of remaining length 2"},
    };
    for (const Case& c : cases) {
        const Decoded d = decodeInSlices(c.stream, {1 << 20});
        EXPECT_EQ(d.last, Result::Error) << c.name;
        EXPECT_TRUE(d.error.contains(QLatin1String(c.reason)))
            << c.name << ": " << d.error.toStdString();
        // Each stream starts with its bad packet, so a packet here would mean that it was handed
        // out before it was fully checked.
        EXPECT_TRUE(d.packets.empty()) << c.name;
    }
}

TEST(MqttPacketDecoder, DeclaredLengthBeyondTheLimitFailsBeforeTheBodyArrives)
{
    // The length bytes 0x81 0x08 mean 1 + 8 * 128 = 1025, one above the limit. No body follows
    // them, so the error has to come from the header alone.
    MqttPacketDecoder decoder(1024);
    decoder.feed(bytes({0x20, 2, 0, 0, 0x90, 0x81, 0x08}));  // CONNACK, then SUBACK of 1025
    MqttIncomingPacket packet;
    // The good packet ahead of the bad one is still delivered, although both arrived in the same
    // feed().
    EXPECT_EQ(decoder.next(packet), Result::Packet);
    EXPECT_EQ(decoder.next(packet), Result::Error);
    EXPECT_TRUE(
        decoder.error().contains("SUBACK of remaining length 1025 exceeds the limit of 1024"))
        << decoder.error().toStdString();
    // An error also empties the buffer, so a failed decoder holds no leftover input.
    EXPECT_EQ(decoder.bufferedBytes(), 0);

    // Sticky: nothing after an error is decoded.
    decoder.feed(bytes({0xd0, 0}));
    EXPECT_EQ(decoder.next(packet), Result::Error);

    // The limit itself is allowed: 2 bytes of topic length, 1 of topic and 1021 of payload make
    // exactly 1024.
    MqttPacketDecoder exact(1024);
    exact.feed(mqttPublishPacket("t", QByteArray(1021, 'x'), 0, false, 0));
    EXPECT_EQ(exact.next(packet), Result::Packet);
}

// A publication beyond the limit costs nothing but its bytes: its payload is dropped as it
// arrives, whatever the slices, and what follows it is decoded as usual.
TEST(MqttPacketDecoder, PublishBeyondTheLimitIsReadPastWithoutKeepingItsPayload)
{
    constexpr qint64 limit = 1024;
    // The third publication has 2 + 8 bytes of topic field, hence the 10 taken off its payload
    // size: the remaining length comes to 1025. The small packets between and after the big ones
    // show that decoding resumes at the right byte.
    const QByteArray stream =
        bytes({0x20, 2, 0, 0}) +
        mqttPublishPacket("/CREDENCIAL", QByteArray(100'000, 'x'), 1, true, 7) +
        mqttPublishPacket("/MSG/A/B", "depois", 0, false, 0) +
        mqttPublishPacket("/MSG/A/C", QByteArray(limit + 1 - 10, 'y'), 0, false, 0) +
        bytes({0xd0, 0});
    for (const auto& slices : {std::vector<int>{1 << 20}, std::vector<int>{1},
                               std::vector<int>{3, 500, 7}, std::vector<int>{4096}}) {
        MqttPacketDecoder decoder(limit);
        std::vector<std::pair<Result, MqttIncomingPacket>> out;
        qsizetype offset = 0;
        size_t i = 0;
        while (offset < stream.size()) {
            const qsizetype size =
                std::min<qsizetype>(slices[i++ % slices.size()], stream.size() - offset);
            decoder.feed(stream.mid(offset, size));
            offset += size;
            // A new object for each slice, so the fields checked below must be filled in by the
            // very call that returns Skipped, even when the topic arrived in earlier slices.
            MqttIncomingPacket packet;
            Result result;
            while ((result = decoder.next(packet)) == Result::Packet || result == Result::Skipped)
                out.emplace_back(result, packet);
            ASSERT_EQ(result, Result::NeedMore) << decoder.error().toStdString();
            const int largestSlice = *std::max_element(slices.begin(), slices.end());
            // The 5 is the longest fixed header, one type byte and four length bytes, and the
            // factor 2 leaves room for a buffer that grows by doubling. With one-byte slices the
            // bound is 2 * (5 + 1024 + 1) = 2060, far below the 100,000-byte payload; with the
            // single large slice it is too wide to prove much.
            ASSERT_LE(decoder.bufferCapacity(), 2 * (5 + limit + largestSlice));
        }
        ASSERT_EQ(out.size(), 5u);
        EXPECT_EQ(out[0].second.type, MqttPacketType::Connack);
        const auto& [skipped, big] = out[1];
        EXPECT_EQ(skipped, Result::Skipped);
        EXPECT_EQ(big.type, MqttPacketType::Publish);
        EXPECT_EQ(big.topic, "/CREDENCIAL");
        EXPECT_EQ(big.qos, 1);
        EXPECT_EQ(big.packetId, 7);
        EXPECT_TRUE(big.retain);
        // The length as declared on the wire: topic length, topic, packet identifier and payload,
        // 100,015 in all. It still tells how big the publication was, since the payload comes back
        // empty.
        EXPECT_EQ(big.remainingLength, 2 + 11 + 2 + 100'000);
        EXPECT_TRUE(big.payload.isEmpty());
        EXPECT_EQ(out[2].first, Result::Packet);
        EXPECT_EQ(out[2].second.payload, "depois");
        EXPECT_EQ(out[3].first, Result::Skipped);  // one byte over
        EXPECT_EQ(out[3].second.topic, "/MSG/A/C");
        EXPECT_EQ(out[4].second.type, MqttPacketType::Pingresp);
    }

    // What cannot be read past, even so, is still an error.
    struct Case {
        const char* name;
        QByteArray stream;
        const char* reason;
    } cases[] = {
        {"topic longer than the packet", bytes({0x30, 20, 0, 30}) + QByteArray(18, 't'),
         "topic of 30 bytes"},
        {"topic alone beyond the limit", bytes({0x30, 40, 0, 20}) + QByteArray(38, 't'),
         "with its topic alone"},
        {"wildcard topic", bytes({0x30, 40, 0, 1, '#'}) + QByteArray(37, 'x'), "wildcard"},
    };
    for (const Case& c : cases) {
        // With a limit of 16 all three packets, of 20 and 40 bytes, are oversized and would
        // qualify for skipping. They fail because the topic must still be read and checked: 30
        // bytes do not fit in a packet of 20, and 2 + 20 bytes of topic field exceed 16 before any
        // payload.
        const Decoded d = decodeInSlices(c.stream, {1 << 20}, 16);
        EXPECT_EQ(d.last, Result::Error) << c.name;
        EXPECT_TRUE(d.error.contains(QLatin1String(c.reason)))
            << c.name << ": " << d.error.toStdString();
    }
}

TEST(MqttPacketDecoder, AnUnfinishedPacketStaysBuffered)
{
    MqttPacketDecoder decoder;
    const QByteArray publish = mqttPublishPacket("t", "abcdef", 0, false, 0);
    // The packet is 11 bytes long, and these five are its header and complete topic. They stay
    // counted as buffered because an ordinary packet is consumed only once it is whole.
    decoder.feed(publish.left(5));
    MqttIncomingPacket packet;
    EXPECT_EQ(decoder.next(packet), Result::NeedMore);
    EXPECT_EQ(decoder.bufferedBytes(), 5);
    decoder.feed(publish.mid(5));
    EXPECT_EQ(decoder.next(packet), Result::Packet);
    EXPECT_EQ(decoder.bufferedBytes(), 0);
}

// Random and mutated streams in random slices: the decoder never crashes, never reads out of
// bounds (run under the sanitizer build), fails for good once it fails, and never holds more
// than one packet within the limit plus the slice it was given.
TEST(MqttPacketDecoder, SurvivesRandomAndMutatedStreamsWithBoundedMemory)
{
    // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::mt19937 random(20261217);
    constexpr qint64 limit = 4096;
    constexpr int maxSlice = 512;
    // With a publication beyond the limit among the others, so that reading past one is fuzzed
    // too.
    const QByteArray valid =
        validStream() +
        mqttPublishPacket("/CREDENCIAL", QByteArray(limit + 500, 'x'), 1, false, 11) +
        bytes({0xd0, 0});
    auto randomBytes = [&](int size) {
        QByteArray out(size, Qt::Uninitialized);
        for (char& c : out)
            c = char(random());
        return out;
    };
    // Takes its stream by value, so the valid original stays intact for the next round. The stream
    // must not be empty, since positions are drawn modulo its size.
    auto mutate = [&](QByteArray stream) {
        const int edits = 1 + random() % 4;
        for (int e = 0; e < edits; ++e) {
            const int at = random() % stream.size();
            switch (random() % 4) {
                case 0:
                    stream[at] = char(random());
                    break;
                case 1:
                    // The remainder is taken before the shift, so this flips exactly one of the
                    // eight bits.
                    stream[at] = char(stream[at] ^ (1 << random() % 8));
                    break;
                case 2:
                    stream.insert(at, randomBytes(1 + random() % 8));
                    break;
                default:
                    stream.remove(at, 1 + random() % 8);
                    break;
            }
            // Removal may use up a short stream, and the next edit would then divide by zero when
            // it picks a position.
            if (stream.isEmpty())
                stream = randomBytes(8);
        }
        return stream;
    };

    int errors = 0;
    int packets = 0;
    int skipped = 0;
    for (int round = 0; round < 20'000; ++round) {
        // Odd rounds damage the valid stream and get deep into the packet handling; even rounds
        // are pure noise of 1 to 2048 bytes.
        const QByteArray stream = round % 2 ? mutate(valid) : randomBytes(1 + random() % 2048);
        MqttPacketDecoder decoder(limit);
        qsizetype offset = 0;
        bool failed = false;
        // Unlike decodeInSlices, this goes on feeding after an error, so that a packet decoded
        // later would trip the check on failed.
        while (offset < stream.size()) {
            const qsizetype size =
                std::min<qsizetype>(1 + random() % maxSlice, stream.size() - offset);
            decoder.feed(stream.mid(offset, size));
            offset += size;
            MqttIncomingPacket packet;
            Result result;
            while ((result = decoder.next(packet)) == Result::Packet || result == Result::Skipped) {
                ASSERT_FALSE(failed);
                ASSERT_LE(packet.payload.size(), limit);
                // Counts skipped publications too, which is why they also have a minimum of their
                // own at the end.
                ++packets;
                skipped += result == Result::Skipped;
            }
            if (result == Result::Error) {
                ASSERT_FALSE(decoder.error().isEmpty());
                failed = true;
            }
            // Checked once next() has nothing more to give, so only an unfinished packet can
            // remain, and that is shorter than the largest header plus the limit.
            ASSERT_LT(decoder.bufferedBytes(), 5 + limit);
            ASSERT_LE(decoder.bufferCapacity(), 2 * (5 + limit + maxSlice));
        }
        // Adds at most one per round, however many slices follow the failure.
        errors += failed;
    }
    // The mutated half must exercise both outcomes, or the test proves nothing.
    EXPECT_GT(errors, 1000);
    EXPECT_GT(packets, 1000);
    EXPECT_GT(skipped, 1000);
}
