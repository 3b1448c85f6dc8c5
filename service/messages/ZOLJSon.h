#pragma once

#include <QBuffer>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>

namespace vardeck {

// JSON and stream helpers of the messaging clients. Texts are UTF-8 where bytes are needed.
class TZOLJSon {
public:
    // Nothing for a text that is not JSON; ConversionError for JSON that is not an object.
    static std::optional<QJsonObject> StringToJSonObject(const QString& pJsonString);
    static QString JSonObjectToString(const QJsonObject& pJSonObject);

    // The text is first reduced to ASCII (other characters become "?"). Nothing for a text
    // that is not JSON; ConversionError for JSON that is not an array.
    static std::optional<QJsonArray> StringToJSonArray(const QString& pJSonString);
    static QString JSonArrayToString(const QJsonArray& pJSonArray);

    // The whole content from position 0; the empty text for no stream.
    static QString StreamToString(QIODevice* pStream);
    static std::unique_ptr<QBuffer> StringToStream(const QString& pString);

    // A file as JSON: [ "<bytes as decimal numbers joined by \", \">", <byte count>,
    // "<file name without folder>" ]. Throws ConversionError when the file cannot be read.
    static QJsonArray FileToJSonFile(const QString& pFileName);
    // Writes the bytes of a file JSON into pDestDir (created with its parents) as pFileName,
    // or under the stored name when pFileName is empty. Only the last part of either name is
    // used, so a name from outside never leads out of pDestDir. Throws ConversionError for
    // a malformed file JSON, a count beyond the listed bytes, or a file that cannot be written.
    static void JSonFileToFile(const QJsonArray& pJSonFile, const QString& pDestDir,
                               const QString& pFileName);
};

}  // namespace vardeck
