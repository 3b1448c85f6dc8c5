#pragma once

#include <QString>

namespace vardeck {

// Base64 (RFC 4648, "=" padding) of the text's UTF-8 bytes, CR LF between lines of 76.
QString CodificarBase64(const QString& texto);

// The UTF-8 text of a Base64 text; line breaks are ignored. Throws ConversionError for a
// text that is not Base64.
QString DecodificarBase64(const QString& texto);

}  // namespace vardeck
