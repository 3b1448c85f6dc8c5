#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/secrets/SecretStore.h"

using namespace platform;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class SecretStoreTest : public ::testing::Test {
protected:
    QString keyFile(const char* name = "vardeck.key") const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(SecretStoreTest, ProtectedValuesOpenAgainWithTheSameKeyFile)
{
    const QString secrets[] = {"senha", "", "çãõ € 日本 🙂", "a|b=c;d \"e\"",
                               QString(500, 'x')};
    const SecretStore writer(keyFile());
    for (const QString& secret : secrets) {
        const QString stored = writer.protect(secret);
        EXPECT_TRUE(SecretStore::isProtected(stored));
        if (secret.size() > 3) {
            EXPECT_FALSE(stored.contains(secret)) << stored.toStdString();
        }
        EXPECT_NE(stored, writer.protect(secret)) << "a fresh nonce every time";
        EXPECT_EQ(SecretStore(keyFile()).reveal(stored), secret);  // another reader
    }
}

TEST_F(SecretStoreTest, KeyFileIsMadeOnceAndOnlyItsOwnerMayReadIt)
{
    const QString first = SecretStore(keyFile()).protect("um");
    QFile key(keyFile());
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QByteArray bytes = key.readAll();
    EXPECT_EQ(bytes.size(), 32);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(keyFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SecretStore(keyFile()).protect("dois");
    key.seek(0);
    EXPECT_EQ(key.readAll(), bytes) << "the key must not change once made";
    EXPECT_EQ(SecretStore(keyFile()).reveal(first), "um");
}

TEST_F(SecretStoreTest, PlainValuesAreTheSecretItself)
{
    const SecretStore store(keyFile());
    for (const char* plain : {"senha", "", "AESGCM1", "{AESGCM}x", " {AESGCM1}x"})
        EXPECT_EQ(store.reveal(plain), plain);
    EXPECT_FALSE(QFile::exists(keyFile())) << "reading plain values makes no key";
}

TEST_F(SecretStoreTest, ValuesThatDoNotOpenGiveAnErrorWithoutTheSecret)
{
    const QString stored = SecretStore(keyFile()).protect("segredo-muito-secreto");
    const QString other = SecretStore(keyFile("other.key")).protect("segredo-muito-secreto");
    QString flipped = stored;
    flipped[flipped.size() - 6] = flipped[flipped.size() - 6] == 'A' ? 'B' : 'A';

    const QString bad[] = {
        other,                                   // another installation's key
        flipped,                                 // changed
        SecretStore::kProtectedPrefix + "@@@",   // not Base64
        SecretStore::kProtectedPrefix + "AAAA",  // too short
        stored.left(stored.size() - 8),          // cut
    };
    for (const QString& value : bad) {
        try {
            SecretStore(keyFile()).reveal(value);
            ADD_FAILURE() << "opened: " << value.toStdString();
        } catch (const SecretError& e) {
            EXPECT_THAT(e.what(), Not(HasSubstr("segredo")));
        }
    }
    EXPECT_THROW(SecretStore(keyFile("missing.key")).reveal(stored), SecretError);
}

TEST_F(SecretStoreTest, KeyFileOthersCanReadIsRefused)
{
    const QString stored = SecretStore(keyFile()).protect("x");
    ASSERT_EQ(::chmod(QFile::encodeName(keyFile()).constData(), 0644), 0);
    try {
        SecretStore(keyFile()).reveal(stored);
        FAIL() << "a key readable by others was used";
    } catch (const SecretError& e) {
        EXPECT_THAT(e.what(), HasSubstr("chmod 600"));
    }
}

TEST(SecretStoreKeyFile, SitsNextToTheSettingsFile)
{
    EXPECT_EQ(SecretStore::keyFileFor("/opt/zol/vardeck.ini"), "/opt/zol/vardeck.key");
    EXPECT_EQ(SecretStore::keyFileFor("/opt/zol/vardeck"), "/opt/zol/vardeck.key");
}

}  // namespace
