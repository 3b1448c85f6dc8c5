// The bytes a broker sends, cut into packets, arriving in slices of any size. The decoder
// never holds more than one unfinished packet within its limit plus the slice just fed.

#include "fuzz/FuzzSupport.h"
#include "platform/mqtt/MqttPacketDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The first byte says how the rest arrives: all at once, or in slices of 1 to 127 bytes.
    const qsizetype slice = data[0] & 0x7F ? data[0] & 0x7F : qsizetype(size);
    const QByteArray stream = fuzzing::bytesOf(data + 1, size - 1);
    constexpr qint64 kLimit = 1024;  // small, so that the payloads past it are read too
    platform::MqttPacketDecoder decoder(kLimit);
    for (qsizetype at = 0; at < stream.size() && !decoder.failed(); at += slice) {
        decoder.feed(stream.mid(at, slice));
        platform::MqttIncomingPacket packet;
        for (;;) {
            const auto result = decoder.next(packet);
            if (result == platform::MqttPacketDecoder::Result::NeedMore ||
                result == platform::MqttPacketDecoder::Result::Error)
                break;
            FUZZ_CHECK(packet.payload.size() <= kLimit);
        }
        FUZZ_CHECK(decoder.bufferedBytes() <= kLimit + 5 + slice);
    }
    return 0;
}
