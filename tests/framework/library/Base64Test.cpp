/*
 * Pins the Base64 coder and decoder to the standard vectors, to Qt's own coder over all byte
 * values, and to fixed rules for input that is incomplete or holds foreign characters. Coded text
 * is compared with a known result, and decoding must then give the same bytes back. The last test
 * feeds random bytes and bounds only the size of the result.
 */
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "framework/library/Base64.h"

using namespace zol;

TEST(Base64, Rfc4648Vectors)
{
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(CodificaBase64Ansi(plain), AnsiString(coded)) << plain;
        EXPECT_EQ(DecodificaBase64Ansi(coded), AnsiString(plain)) << coded;
    }
}

TEST(Base64, EveryByteValueRoundTripsAndMatchesTheStandardCoding)
{
    AnsiString all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    for (qsizetype length = 0; length <= all.size(); ++length) {
        const AnsiString text = all.right(length);  // the high bytes first
        const AnsiString coded = CodificaBase64Ansi(text);
        ASSERT_EQ(coded, text.toBase64()) << length;
        // Every started group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8.
        ASSERT_EQ(coded.size(), (length + 2) / 3 * 4);
        ASSERT_EQ(DecodificaBase64Ansi(coded), text) << length;
    }
}

TEST(Base64, DecodingReadsWholeGroupsAndSkipsForeignCharacters)
{
    EXPECT_EQ(DecodificaBase64Ansi("Zm9vY"), "foo");  // five characters: only the first four
    EXPECT_EQ(DecodificaBase64Ansi("Zm9"), "");
    EXPECT_EQ(DecodificaBase64Ansi("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(DecodificaBase64Ansi("Zg==Zm8="), "ffo");  // goes on after a padded group
    // Without the blank and the bytes 0x80, 0xff and 0x01, Zg== is left, which is f.
    EXPECT_EQ(DecodificaBase64Ansi(" Z\x80g\xff=\x01="), "f");
}

TEST(Base64, ArbitraryBytesNeverOverrunTheOutput)
{
    auto* random = QRandomGenerator::global();
    for (int round = 0; round < 2000; ++round) {
        AnsiString garbage(static_cast<qsizetype>(random->bounded(64)), Qt::Uninitialized);
        for (char& c : garbage)
            c = static_cast<char>(random->bounded(256));
        const AnsiString decoded = DecodificaBase64Ansi(garbage);
        // At most 63 bytes go in, and 63 / 4 * 3 allows 45 out, since an incomplete group yields
        // nothing.
        ASSERT_LE(decoded.size(), garbage.size() / 4 * 3);
    }
}
