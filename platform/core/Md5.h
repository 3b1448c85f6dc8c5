#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

namespace platform {

// The MD5 message digest of RFC 1321, our own code, in the shape the RFC gives it: a
// context that takes bytes in pieces and a 16-byte digest. MD5 is no protection against
// someone who wants two inputs with one digest; it names things (index names, file
// versions) and checks that a copy came through whole.
struct Md5Context {
    std::uint32_t state[4];   // A, B, C, D
    std::uint32_t count[2];   // bits taken in so far, low word first
    std::uint8_t buffer[64];  // the block being filled
};

using Md5Digest = std::array<std::uint8_t, 16>;

void md5Init(Md5Context& context);
void md5Update(Md5Context& context, const void* bytes, std::size_t length);
// Pads, writes the digest and wipes the context.
void md5Final(Md5Context& context, Md5Digest& digest);

Md5Digest md5(QByteArrayView bytes);
// 32 lower-case hexadecimal digits, high nibble first.
QString md5Hex(const Md5Digest& digest);

}  // namespace platform
