#include "service/messages/Base64.h"

#include <QByteArray>

#include "service/messages/ConversionError.h"

namespace vardeck {
namespace {
constexpr qsizetype kCaracteresPorLinha = 76;
}

QString CodificarBase64(const QString& texto)
{
    const QByteArray encoded = texto.toUtf8().toBase64();
    QString result;
    result.reserve(encoded.size() + 2 * (encoded.size() / kCaracteresPorLinha));
    for (qsizetype start = 0; start < encoded.size(); start += kCaracteresPorLinha) {
        if (start > 0)
            result += QLatin1String("\r\n");
        result += QLatin1String(encoded.mid(start, kCaracteresPorLinha));
    }
    return result;
}

QString DecodificarBase64(const QString& texto)
{
    QByteArray compact;
    compact.reserve(texto.size());
    for (const QChar c : texto) {
        if (c == '\r' || c == '\n')
            continue;
        if (c.unicode() > 127)
            throw ConversionError(
                QStringLiteral("Texto Base64 inválido: caractere fora do alfabeto"));
        compact += static_cast<char>(c.unicode());
    }
    // Padding is required, as the encoder always writes it.
    if (compact.size() % 4 != 0)
        throw ConversionError(
            QStringLiteral("Texto Base64 inválido: tamanho %1 não é múltiplo de 4")
                .arg(compact.size()));
    const auto decoded =
        QByteArray::fromBase64Encoding(compact, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ConversionError(QStringLiteral("Texto Base64 inválido"));
    return QString::fromUtf8(decoded.decoded);
}

}  // namespace vardeck
