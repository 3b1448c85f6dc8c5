#include "platform/secrets/SecretStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>

namespace platform {
namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void fail(const QString& message)
{
    throw SecretError(message.toStdString());
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The prefix is authenticated too, so a value cannot be moved to another scheme's prefix.
const QByteArray& associatedData()
{
    static const QByteArray data = SecretStore::kProtectedPrefix.toUtf8();
    return data;
}

bool writeAll(int fd, const QByteArray& data)
{
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

}  // namespace

SecretStore::SecretStore(QString keyFile) : keyFile_(std::move(keyFile)) {}

QString SecretStore::keyFileFor(const QString& settingsFile)
{
    const QFileInfo info(settingsFile);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".key"));
}

bool SecretStore::isProtected(const QString& stored)
{
    return stored.startsWith(kProtectedPrefix);
}

QByteArray SecretStore::readKey() const
{
    const QByteArray path = QFile::encodeName(keyFile_);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        fail(QStringLiteral("Não foi possível ler o arquivo de chave \"%1\": %2")
                 .arg(keyFile_, systemError(errno)));
    struct stat st {};
    QByteArray key(kKeySize + 1, '\0');
    const bool statOk = ::fstat(fd, &st) == 0;
    const ssize_t n = statOk && S_ISREG(st.st_mode) ? ::read(fd, key.data(), key.size()) : -1;
    ::close(fd);
    if (!statOk || !S_ISREG(st.st_mode) || n != kKeySize)
        fail(QStringLiteral("O arquivo de chave \"%1\" não é uma chave válida").arg(keyFile_));
    if (st.st_mode & (S_IRWXG | S_IRWXO))
        fail(QStringLiteral("O arquivo de chave \"%1\" pode ser lido por outros usuários; "
                            "restrinja-o ao dono (chmod 600)")
                 .arg(keyFile_));
    key.truncate(kKeySize);
    return key;
}

QByteArray SecretStore::readOrCreateKey() const
{
    const QByteArray path = QFile::encodeName(keyFile_);
    struct stat st {};
    if (::lstat(path.constData(), &st) == 0)
        return readKey();

    QByteArray key(kKeySize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeySize) != 1)
        fail(QStringLiteral("Não foi possível gerar a chave de \"%1\"").arg(keyFile_));
    // Written under a temporary name and linked into place, so that no reader ever sees a
    // partial key and two processes making it at once end up with the same one.
    const QByteArray temporary = path + ".tmp." + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(QStringLiteral("Não foi possível criar o arquivo de chave \"%1\": %2")
                 .arg(keyFile_, systemError(errno)));
    const bool written = writeAll(fd, key) && ::fsync(fd) == 0;
    const int writeError = errno;
    ::close(fd);
    if (!written) {
        ::unlink(temporary.constData());
        fail(QStringLiteral("Não foi possível gravar o arquivo de chave \"%1\": %2")
                 .arg(keyFile_, systemError(writeError)));
    }
    const int linked = ::link(temporary.constData(), path.constData());
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked != 0 && linkError != EEXIST)
        fail(QStringLiteral("Não foi possível criar o arquivo de chave \"%1\": %2")
                 .arg(keyFile_, systemError(linkError)));
    return readKey();
}

QString SecretStore::protect(const QString& secret) const
{
    const QByteArray key = readOrCreateKey();
    const QByteArray plain = secret.toUtf8();
    QByteArray nonce(kNonceSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceSize) != 1)
        fail(QStringLiteral("Não foi possível proteger a senha: sem números aleatórios"));

    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    QByteArray cipher(plain.size() + 16, '\0');
    QByteArray tag(kTagSize, '\0');
    int len = 0, total = 0;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    auto* out = reinterpret_cast<unsigned char*>(cipher.data());
    const bool ok =
        ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) == 1 &&
        EVP_EncryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(associatedData().constData()),
                          int(associatedData().size())) == 1 &&
        EVP_EncryptUpdate(ctx.get(), out, &len,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          int(plain.size())) == 1 &&
        (total = len, EVP_EncryptFinal_ex(ctx.get(), out + total, &len) == 1) &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag.data()) == 1;
    if (!ok)
        fail(QStringLiteral("Não foi possível proteger a senha"));
    cipher.truncate(total + len);
    return kProtectedPrefix + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString SecretStore::reveal(const QString& stored) const
{
    if (!isProtected(stored))
        return stored;
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(kProtectedPrefix.size()).trimmed().toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    const QString invalid =
        QStringLiteral("Senha protegida inválida, alterada ou de outra instalação (chave \"%1\")")
            .arg(keyFile_);
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize)
        fail(invalid);
    const QByteArray& data = decoded.decoded;
    const QByteArray key = readKey();

    const qsizetype cipherSize = data.size() - kNonceSize - kTagSize;
    QByteArray plain(cipherSize + 16, '\0');
    QByteArray tag = data.right(kTagSize);
    CipherContext ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int len = 0, total = 0;
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr,
                           reinterpret_cast<const unsigned char*>(key.constData()),
                           reinterpret_cast<const unsigned char*>(data.constData())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), nullptr, &len,
                          reinterpret_cast<const unsigned char*>(associatedData().constData()),
                          int(associatedData().size())) == 1 &&
        EVP_DecryptUpdate(ctx.get(), out, &len,
                          reinterpret_cast<const unsigned char*>(data.constData() + kNonceSize),
                          int(cipherSize)) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        (total = len, EVP_DecryptFinal_ex(ctx.get(), out + total, &len) == 1);
    if (!ok)
        fail(invalid);
    plain.truncate(total + len);
    return QString::fromUtf8(plain);
}

}  // namespace platform
