#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>

class QStringDecoder;

namespace platform::rtf {

// The Windows code page a font's \fcharset names; 0 when the font follows the document's.
int codePageOfCharset(int charset);

// Decodes 8-bit text by Windows code page number (1252 when the number is unknown). Bytes
// of a double-byte code page must arrive together.
class CodePageDecoder {
public:
    CodePageDecoder();
    ~CodePageDecoder();
    QString decode(int codePage, const QByteArray& bytes);

private:
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

}  // namespace platform::rtf
