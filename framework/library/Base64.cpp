#include "framework/library/Base64.h"

#include <array>

namespace zol {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kPadding = 64;
constexpr int kOutside = -1;

// Value of every byte: 0..63 for the alphabet, kPadding for "=", kOutside for the rest. A
// full table of 256, so that no input byte can index outside it.
constexpr std::array<int, 256> decodeTable()
{
    std::array<int, 256> table{};
    for (int& v : table)
        v = kOutside;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    table[static_cast<unsigned char>('=')] = kPadding;
    return table;
}
constexpr std::array<int, 256> kDecode = decodeTable();

}  // namespace

void encodeBase64(const unsigned char* source, qsizetype n, char* destination)
{
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned b0 = source[i], b1 = source[i + 1], b2 = source[i + 2];
        *destination++ = kAlphabet[b0 >> 2];
        *destination++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *destination++ = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
        *destination++ = kAlphabet[b2 & 63];
    }
    const qsizetype rest = n - i;
    if (rest == 1) {
        const unsigned b0 = source[i];
        *destination++ = kAlphabet[b0 >> 2];
        *destination++ = kAlphabet[(b0 & 3) << 4];
        *destination++ = '=';
        *destination++ = '=';
    } else if (rest == 2) {
        const unsigned b0 = source[i], b1 = source[i + 1];
        *destination++ = kAlphabet[b0 >> 2];
        *destination++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
        *destination++ = kAlphabet[(b1 & 15) << 2];
        *destination++ = '=';
    }
}

qsizetype decodeBase64(const char* source, qsizetype m, unsigned char* destination)
{
    qsizetype written = 0;
    int group[4];
    int filled = 0;
    for (qsizetype i = 0; i < m; ++i) {
        const int value = kDecode[static_cast<unsigned char>(source[i])];
        if (value == kOutside)
            continue;
        group[filled++] = value;
        if (filled < 4)
            continue;
        filled = 0;
        // Padding in the first two places carries no bits.
        const unsigned c0 = group[0] == kPadding ? 0 : group[0];
        const unsigned c1 = group[1] == kPadding ? 0 : group[1];
        destination[written++] = static_cast<unsigned char>((c0 << 2) | (c1 >> 4));
        if (group[2] == kPadding)
            continue;
        const unsigned c2 = group[2];
        destination[written++] = static_cast<unsigned char>((c1 << 4) | (c2 >> 2));
        if (group[3] == kPadding)
            continue;
        destination[written++] = static_cast<unsigned char>((c2 << 6) | group[3]);
    }
    return written;
}

AnsiString CodificaBase64Ansi(const AnsiString& texto)
{
    AnsiString out((texto.size() + 2) / 3 * 4, Qt::Uninitialized);
    encodeBase64(reinterpret_cast<const unsigned char*>(texto.constData()), texto.size(),
                 out.data());
    return out;
}

AnsiString DecodificaBase64Ansi(const AnsiString& texto)
{
    AnsiString out(texto.size() / 4 * 3, Qt::Uninitialized);
    out.resize(decodeBase64(texto.constData(), texto.size(),
                            reinterpret_cast<unsigned char*>(out.data())));
    return out;
}

}  // namespace zol
