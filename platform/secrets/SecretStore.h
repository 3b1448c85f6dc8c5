#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace platform {

// A key file that cannot be made or read, or a protected value that does not open with it.
// Messages never carry the secret.
class SecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps secrets of settings files (passwords) out of the clear. A protected value is
// kProtectedPrefix followed by Base64 of nonce, AES-256-GCM ciphertext and tag, under a
// random key made once per installation in a key file readable only by its owner. A value
// without the prefix is taken as the secret itself, so hand-written plain values still work.
class SecretStore {
public:
    static inline const QString kProtectedPrefix = QStringLiteral("{AESGCM1}");

    explicit SecretStore(QString keyFile);

    // The key file that belongs to a settings file: same folder and name, extension ".key".
    static QString keyFileFor(const QString& settingsFile);
    static bool isProtected(const QString& stored);

    QString keyFile() const { return keyFile_; }

    // Makes the key file on first use.
    QString protect(const QString& secret) const;
    // The plain text of a stored value; throws SecretError when a protected value does not
    // open (another installation's key, a changed value, no key file).
    QString reveal(const QString& stored) const;

private:
    QByteArray readKey() const;
    QByteArray readOrCreateKey() const;

    QString keyFile_;
};

}  // namespace platform
