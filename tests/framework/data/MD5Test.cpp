#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "framework/data/MD5.h"

using namespace zol;

namespace {

TEST(MD5, RfcTestSuite)
{
    const struct {
        const char* texto;
        const char* digest;
    } casos[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(MD5ParaHex(MD5DeTexto(AnsiString(caso.texto))), AnsiString(caso.digest))
            << caso.texto;
}

// Lengths around the block edges (the bit count spilling into a second block, several
// blocks), every byte value, given at once and in uneven pieces; another implementation
// is the judge.
TEST(MD5, BlockEdgesAndPiecesAgreeWithAnotherImplementation)
{
    for (int tamanho : {55, 56, 57, 63, 64, 65, 119, 120, 128, 200, 1000}) {
        AnsiString texto;
        for (int i = 0; i < tamanho; ++i)
            texto.append(char((i * 37 + 11) % 256));
        const QByteArray esperado =
            QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex();
        EXPECT_EQ(MD5ParaHex(MD5DeTexto(texto)), esperado) << tamanho;

        TMD5Context contexto;
        MD5Inicia(contexto);
        int pos = 0;
        for (int pedaco = 1; pos < tamanho; pedaco = pedaco * 3 % 71 + 1) {
            const int n = std::min(pedaco, tamanho - pos);
            MD5Atualiza(contexto, texto.constData() + pos, size_t(n));
            pos += n;
        }
        TMD5Digest digest;
        MD5Finaliza(contexto, digest);
        EXPECT_EQ(MD5ParaHex(digest), esperado) << "in pieces, " << tamanho;
        // The context is wiped: nothing of the input stays in memory.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&contexto);
        EXPECT_TRUE(
            std::all_of(bytes, bytes + sizeof contexto, [](unsigned char b) { return b == 0; }));
    }
}

}  // namespace
