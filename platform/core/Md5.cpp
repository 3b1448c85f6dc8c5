#include "platform/core/Md5.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

inline std::uint32_t rotl(std::uint32_t x, int n)
{
    return (x << n) | (x >> (32 - n));
}

// T[i] = floor(2^32 * |sin(i + 1)|), as the RFC tabulates it.
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

void transform(std::uint32_t state[4], const std::uint8_t block[64])
{
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = std::uint32_t(block[i * 4]) | std::uint32_t(block[i * 4 + 1]) << 8 |
               std::uint32_t(block[i * 4 + 2]) << 16 | std::uint32_t(block[i * 4 + 3]) << 24;
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t f;
        int k;
        switch (round) {
            case 0:
                f = (b & c) | (~b & d);
                k = i;
                break;  // F
            case 1:
                f = (b & d) | (c & ~d);
                k = (5 * i + 1) % 16;
                break;  // G
            case 2:
                f = b ^ c ^ d;
                k = (3 * i + 5) % 16;
                break;  // H
            default:
                f = c ^ (b | ~d);
                k = (7 * i) % 16;
                break;  // I
        }
        const std::uint32_t next = b + rotl(a + f + kSine[i] + x[k], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

}  // namespace

void md5Init(Md5Context& context)
{
    context.state[0] = 0x67452301;
    context.state[1] = 0xefcdab89;
    context.state[2] = 0x98badcfe;
    context.state[3] = 0x10325476;
    context.count[0] = context.count[1] = 0;
    std::memset(context.buffer, 0, sizeof context.buffer);
}

void md5Update(Md5Context& context, const void* bytes, std::size_t length)
{
    if (length == 0)
        return;
    const auto* input = static_cast<const std::uint8_t*>(bytes);
    std::size_t used = (context.count[0] >> 3) & 0x3F;
    const std::uint64_t bits =
        (std::uint64_t(context.count[1]) << 32 | context.count[0]) + (std::uint64_t(length) << 3);
    context.count[0] = std::uint32_t(bits);
    context.count[1] = std::uint32_t(bits >> 32);

    std::size_t i = 0;
    if (used > 0) {
        const std::size_t take = std::min(length, 64 - used);
        std::memcpy(context.buffer + used, input, take);
        i = take;
        used += take;
        if (used < 64)
            return;
        transform(context.state, context.buffer);
    }
    for (; i + 64 <= length; i += 64)
        transform(context.state, input + i);
    if (i < length)
        std::memcpy(context.buffer, input + i, length - i);
}

void md5Final(Md5Context& context, Md5Digest& digest)
{
    std::uint8_t bits[8];
    for (int i = 0; i < 4; ++i) {
        bits[i] = std::uint8_t(context.count[0] >> (8 * i));
        bits[i + 4] = std::uint8_t(context.count[1] >> (8 * i));
    }
    // 0x80, then zeros up to 56 bytes modulo 64, then the bit count.
    static const std::uint8_t padding[64] = {0x80};
    const std::size_t used = (context.count[0] >> 3) & 0x3F;
    md5Update(context, padding, used < 56 ? 56 - used : 120 - used);
    md5Update(context, bits, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            digest[size_t(i * 4 + j)] = std::uint8_t(context.state[i] >> (8 * j));
    std::memset(&context, 0, sizeof context);
}

Md5Digest md5(QByteArrayView bytes)
{
    Md5Context context;
    md5Init(context);
    md5Update(context, bytes.data(), size_t(bytes.size()));
    Md5Digest digest;
    md5Final(context, digest);
    return digest;
}

QString md5Hex(const Md5Digest& digest)
{
    static const char kDigits[] = "0123456789abcdef";
    QString text(32, Qt::Uninitialized);
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = QLatin1Char(kDigits[digest[size_t(i)] >> 4]);
        text[2 * i + 1] = QLatin1Char(kDigits[digest[size_t(i)] & 0xF]);
    }
    return text;
}

}  // namespace platform
