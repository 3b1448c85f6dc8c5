#include "platform/core/Utf8.h"

#include <QStringEncoder>
#include <algorithm>

namespace platform {

namespace {

// Texts up to this long are tried as plain ASCII first: the fields of a message and the parts
// of a topic, a few characters each, cost less that way than the encoder's set-up.
constexpr qsizetype kShortText = 32;

}  // namespace

char* writeUtf8(char* out, QStringView text)
{
    if (text.size() <= kShortText) {
        const char16_t* at = text.utf16();
        const char16_t* const end = at + text.size();
        for (; at != end && *at < 0x80; ++at)
            *out++ = char(*at);
        if (at == end)
            return out;
        // From the first character beyond ASCII on, which never splits a surrogate pair.
        text = QStringView(at, end);
    }
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    char* const end = encoder.appendToBuffer(out, text);
    if (!encoder.hasError())
        return end;
    // The encoder writes U+FFFD for half a surrogate pair where the rest of the program
    // writes '?': the rare text that has one is converted as everywhere else.
    const QByteArray converted = text.toUtf8();
    return std::copy_n(converted.constData(), converted.size(), out);
}

}  // namespace platform
