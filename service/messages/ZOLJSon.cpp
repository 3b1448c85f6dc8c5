#include "service/messages/ZOLJSon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "service/messages/ConversionError.h"

namespace vardeck {
namespace {

std::optional<QJsonDocument> parse(const QByteArray& text)
{
    QJsonParseError error{};
    QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document;
}

// The last part of a path, refused when it names no file of its own.
QString plainFileName(const QString& name)
{
    QString base = name;
    base.replace('\\', '/');
    base = base.section('/', -1);
    if (base.isEmpty() || base == QLatin1String(".") || base == QLatin1String(".."))
        throw ConversionError(QStringLiteral("Nome de arquivo inválido: \"%1\"").arg(name));
    return base;
}

}  // namespace

std::optional<QJsonObject> TZOLJSon::StringToJSonObject(const QString& pJsonString)
{
    const auto document = parse(pJsonString.toUtf8());
    if (!document)
        return std::nullopt;
    if (!document->isObject())
        throw ConversionError(QStringLiteral("Tipo inválido: o JSON não é um objeto"));
    return document->object();
}

QString TZOLJSon::JSonObjectToString(const QJsonObject& pJSonObject)
{
    return QString::fromUtf8(QJsonDocument(pJSonObject).toJson(QJsonDocument::Compact));
}

std::optional<QJsonArray> TZOLJSon::StringToJSonArray(const QString& pJSonString)
{
    QByteArray ascii;
    ascii.reserve(pJSonString.size());
    for (const QChar c : pJSonString)
        ascii += c.unicode() < 128 ? static_cast<char>(c.unicode()) : '?';
    const auto document = parse(ascii);
    if (!document)
        return std::nullopt;
    if (!document->isArray())
        throw ConversionError(QStringLiteral("Tipo inválido: o JSON não é uma lista"));
    return document->array();
}

QString TZOLJSon::JSonArrayToString(const QJsonArray& pJSonArray)
{
    return QString::fromUtf8(QJsonDocument(pJSonArray).toJson(QJsonDocument::Compact));
}

QString TZOLJSon::StreamToString(QIODevice* pStream)
{
    if (!pStream)
        return {};
    if (!pStream->isOpen())
        pStream->open(QIODevice::ReadOnly);
    pStream->seek(0);
    return QString::fromUtf8(pStream->readAll());
}

std::unique_ptr<QBuffer> TZOLJSon::StringToStream(const QString& pString)
{
    auto stream = std::make_unique<QBuffer>();
    stream->setData(pString.toUtf8());
    stream->open(QIODevice::ReadWrite);
    return stream;
}

QJsonArray TZOLJSon::FileToJSonFile(const QString& pFileName)
{
    QFile file(pFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ConversionError(QStringLiteral("Não foi possível ler o arquivo \"%1\": %2")
                                  .arg(pFileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    QString numbers;
    numbers.reserve(bytes.size() * 5);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            numbers += QLatin1String(", ");
        numbers += QString::number(static_cast<unsigned char>(bytes[i]));
    }
    return QJsonArray{numbers, static_cast<qint64>(bytes.size()), QFileInfo(pFileName).fileName()};
}

void TZOLJSon::JSonFileToFile(const QJsonArray& pJSonFile, const QString& pDestDir,
                              const QString& pFileName)
{
    if (pJSonFile.size() < 3 || !pJSonFile[0].isString() || !pJSonFile[1].isDouble())
        throw ConversionError(QStringLiteral("Arquivo JSON inválido"));
    const double count = pJSonFile[1].toDouble();
    if (count < 0 || count != static_cast<double>(static_cast<qint64>(count)))
        throw ConversionError(
            QStringLiteral("Arquivo JSON inválido: contagem de bytes %1").arg(count));

    const QStringList pieces = pJSonFile[0].toString().split(',', Qt::SkipEmptyParts);
    if (static_cast<double>(pieces.size()) < count)
        throw ConversionError(
            QStringLiteral("Arquivo JSON inválido: %1 bytes anunciados, %2 listados")
                .arg(static_cast<qint64>(count))
                .arg(pieces.size()));
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(count));
    for (qsizetype i = 0; i < static_cast<qsizetype>(count); ++i) {
        bool ok = false;
        const int value = pieces[i].trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 255)
            throw ConversionError(
                QStringLiteral("Arquivo JSON inválido: byte \"%1\"").arg(pieces[i].trimmed()));
        bytes += static_cast<char>(value);
    }

    const QString name = plainFileName(pFileName.isEmpty() ? pJSonFile[2].toString() : pFileName);
    if (!QDir().mkpath(pDestDir))
        throw ConversionError(
            QStringLiteral("Não foi possível criar a pasta \"%1\"").arg(pDestDir));
    QSaveFile file(QDir(pDestDir).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ConversionError(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                  .arg(file.fileName(), file.errorString()));
}

}  // namespace vardeck
