#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace platform {

// The 8-bit code page of texts that must match bytes written by other programs. The five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same value, so every byte survives a round trip through QString.
// Characters the code page cannot hold become "?".
QByteArray toWindows1252(QStringView text);
QString fromWindows1252(QByteArrayView bytes);

// The code of one character in the code page, or -1 when it has none.
int windows1252Code(char32_t codePoint);

}  // namespace platform
