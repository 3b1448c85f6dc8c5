#include "framework/library/Scrambling.h"

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QSaveFile>
#include <algorithm>
#include <cctype>

#include "framework/library/Base64.h"
#include "framework/library/Exception.h"
#include "platform/core/AppPaths.h"

namespace zol {
namespace {

constexpr int kKeySize = 50;

// Serialises the creation of a missing key file.
QMutex& keyMutex()
{
    static QMutex mutex;
    return mutex;
}

AnsiString newKey()
{
    // 15 values per byte: 0..4 and 246..255 (see the header).
    AnsiString key(kKeySize, Qt::Uninitialized);
    for (char& byte : key) {
        const int n = static_cast<int>(QRandomGenerator::system()->bounded(15));
        byte = static_cast<char>(n < 5 ? n : 241 + n);
    }
    return key;
}

AnsiString readKey(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Exception(QStringLiteral("Não foi possível ler a chave de embaralhamento em %1: %2")
                            .arg(path, file.errorString()));
    }
    const QByteArray hex = file.read(4096).simplified().replace(" ", "");
    const AnsiString key = QByteArray::fromHex(hex);
    const bool hexOnly = std::all_of(hex.begin(), hex.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
    });
    if (!hexOnly || hex.size() != 2 * kKeySize || key.size() != kKeySize) {
        throw Exception(
            QStringLiteral("Chave de embaralhamento inválida em %1: são esperados %2 bytes "
                           "em hexadecimal")
                .arg(path)
                .arg(kKeySize));
    }
    return key;
}

void writeKey(const QString& path, const AnsiString& key)
{
    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) &&
                    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                    file.write(key.toHex() + '\n') == 2 * kKeySize + 1 && file.commit();
    if (!ok) {
        throw Exception(
            QStringLiteral("Não foi possível gravar a chave de embaralhamento em %1: %2")
                .arg(path, file.errorString()));
    }
}

// Key positions 1..50, then 2..50 over and over.
int keyIndex(qsizetype i)
{
    return i < kKeySize ? static_cast<int>(i)
                        : 1 + static_cast<int>((i - kKeySize) % (kKeySize - 1));
}

AnsiString scramble(const AnsiString& texto, int sign)
{
    const AnsiString key = scrambleKey();
    AnsiString out(texto.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const int c = static_cast<unsigned char>(texto.at(i));
        const int k = static_cast<unsigned char>(key.at(keyIndex(i)));
        out[i] = static_cast<char>((c + sign * k + 256) % 256);
    }
    return out;
}

AnsiString trimBlanks(const AnsiString& texto)
{
    qsizetype start = 0, end = texto.size();
    while (start < end && static_cast<unsigned char>(texto.at(start)) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(texto.at(end - 1)) <= ' ')
        --end;
    return texto.mid(start, end - start);
}

}  // namespace

QString scrambleKeyFile()
{
    return platform::executableFolder() + QStringLiteral("ZOLCripto.key");
}

AnsiString scrambleKey()
{
    // Read on every use: scrambling is rare (saving or opening an alias) and a key changed by
    // the installation takes effect at once.
    const QString path = scrambleKeyFile();
    QMutexLocker lock(&keyMutex());
    if (QFile::exists(path))
        return readKey(path);
    const AnsiString key = newKey();
    writeKey(path, key);
    return key;
}

AnsiString cripto_e(const AnsiString& texto)
{
    return scramble(texto, +1);
}

AnsiString cripto_d(const AnsiString& texto)
{
    return scramble(texto, -1);
}

AnsiString CriptografaSenhaConnection(const AnsiString& usuario, const AnsiString& senha)
{
    const AnsiString a = cripto_e(CodificaBase64Ansi(usuario));
    const AnsiString b = cripto_e(CodificaBase64Ansi(senha));
    const qsizetype n = std::max(a.size(), b.size());
    AnsiString out;
    out.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        out.append(i < a.size() ? a.at(i) : ' ');
        out.append(i < b.size() ? b.at(i) : ' ');
    }
    return out;
}

AnsiString DescriptografaSenhaConnection(const AnsiString& armazenado)
{
    AnsiString pares;
    for (qsizetype i = 1; i < armazenado.size(); i += 2)
        pares.append(armazenado.at(i));
    return DecodificaBase64Ansi(cripto_d(trimBlanks(pares)));
}

}  // namespace zol
