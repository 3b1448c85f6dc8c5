#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "framework/library/Base64.h"
#include "framework/library/Exception.h"
#include "framework/library/Scrambling.h"
#include "platform/core/AppPaths.h"

using namespace zol;

namespace {

// Each test gets an installation folder of its own, so the key file starts absent.
class Scrambling : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        installation = platform::executableFolderHook().install(folder.path());
    }

    void writeKeyFile(const QByteArray& content)
    {
        QFile file(folder.filePath("ZOLCripto.key"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir folder;
    platform::Hook<QString>::Installation installation;
};

AnsiString bytes(std::initializer_list<int> values)
{
    AnsiString out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

}  // namespace

TEST_F(Scrambling, FirstUseCreatesAnOwnerOnlyKeyOfSafeBytes)
{
    EXPECT_FALSE(QFile::exists(scrambleKeyFile()));
    const AnsiString key = scrambleKey();
    ASSERT_EQ(key.size(), 50);
    for (char c : key) {
        const int b = static_cast<unsigned char>(c);
        EXPECT_TRUE(b <= 4 || b >= 246) << b;
    }
    QFile file(scrambleKeyFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray::fromHex(file.readAll().trimmed()), key);
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // Another installation gets another key.
    QTemporaryDir other;
    installation = platform::executableFolderHook().install(other.path());
    EXPECT_NE(scrambleKey(), key);
}

TEST_F(Scrambling, EveryLengthAndByteValueRoundTrips)
{
    for (int length = 0; length <= 300; ++length) {
        AnsiString text(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            text[i] = static_cast<char>((i * 7 + length) % 256);
        const AnsiString scrambled = cripto_e(text);
        ASSERT_EQ(scrambled.size(), length);
        ASSERT_EQ(cripto_d(scrambled), text) << length;
    }
}

TEST_F(Scrambling, KeyPositionsRunOneToFiftyThenTwoToFifty)
{
    AnsiString key;
    for (int i = 1; i <= 50; ++i)
        key.append(static_cast<char>(i));
    writeKeyFile(key.toHex());
    const AnsiString scrambled = cripto_e(AnsiString(101, '\0'));
    EXPECT_EQ(static_cast<int>(scrambled[0]), 1);
    EXPECT_EQ(static_cast<int>(scrambled[49]), 50);
    EXPECT_EQ(static_cast<int>(scrambled[50]), 2);  // the 51st character
    EXPECT_EQ(static_cast<int>(scrambled[51]), 3);
    EXPECT_EQ(static_cast<int>(scrambled[98]), 50);
    EXPECT_EQ(static_cast<int>(scrambled[99]), 2);
    EXPECT_EQ(cripto_e(bytes({255})), bytes({0}));  // wraps modulo 256
    EXPECT_EQ(cripto_d(bytes({0})), bytes({255}));
}

TEST_F(Scrambling, ConnectionPasswordForm)
{
    struct Case {
        AnsiString usuario, senha;
    };
    AnsiString highBytes;
    for (int b = 128; b < 256; ++b)
        highBytes.append(static_cast<char>(b));
    const Case cases[] = {
        {"sysdba", "masterkey"},
        {"usuario1", ""},
        {"a", "uma senha bem mais longa que o usuario"},
        {"", "x"},
        {"", ""},
        {"joão", highBytes},
        {highBytes.left(40), bytes({0, 1, 2, 32, 9, 13, 10})},
        {"u", "  blanks at both ends  "},
    };
    for (const Case& c : cases) {
        const AnsiString stored = CriptografaSenhaConnection(c.usuario, c.senha);
        const qsizetype n =
            std::max(CodificaBase64Ansi(c.usuario).size(), CodificaBase64Ansi(c.senha).size());
        ASSERT_EQ(stored.size(), 2 * n);
        for (char ch : stored) {  // printable ASCII: the alias file stays clean
            const int b = static_cast<unsigned char>(ch);
            ASSERT_TRUE(b >= 32 && b <= 126) << b;
        }
        EXPECT_EQ(DescriptografaSenhaConnection(stored), c.senha) << c.usuario.toStdString();
        // The odd positions carry the user name the same way.
        AnsiString impares;
        for (qsizetype i = 0; i < stored.size(); i += 2)
            impares.append(stored.at(i));
        EXPECT_EQ(DecodificaBase64Ansi(cripto_d(impares.trimmed())), c.usuario);
    }

    const AnsiString semSenha = CriptografaSenhaConnection("usuario1", "");
    for (qsizetype i = 1; i < semSenha.size(); i += 2)
        EXPECT_EQ(semSenha.at(i), ' ');

    const AnsiString longa = CriptografaSenhaConnection("a", "senha longa");
    const qsizetype userLength = CodificaBase64Ansi("a").size();
    for (qsizetype i = 2 * userLength; i < longa.size(); i += 2)
        EXPECT_EQ(longa.at(i), ' ');
}

TEST_F(Scrambling, ABrokenKeySettingIsReportedNotUsed)
{
    const QByteArray malformed[] = {"", "00ff", QByteArray(100, 'g'), QByteArray(102, 'a')};
    for (const QByteArray& content : malformed) {
        writeKeyFile(content);
        try {
            cripto_e("x");
            ADD_FAILURE() << "accepted key " << content.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains("ZOLCripto.key")) << e.message().toStdString();
        }
    }

    // Blanks and line breaks around the digits are fine.
    writeKeyFile(" " + QByteArray(50, '\x01').toHex() + "\r\n");
    EXPECT_EQ(cripto_e(bytes({1})), bytes({2}));

    installation = platform::executableFolderHook().install(folder.filePath("missing/folder"));
    EXPECT_THROW(cripto_e("x"), Exception);
}
