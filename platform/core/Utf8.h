#pragma once

#include <QByteArray>
#include <QStringView>

namespace platform {

// Room that writeUtf8 needs for `utf16Units` UTF-16 units at the most.
constexpr qsizetype maxUtf8Size(qsizetype utf16Units)
{
    return 3 * utf16Units;
}

// Writes the UTF-8 of `text` at `out`, which has room for maxUtf8Size(text.size()) bytes, and
// returns where it ended: the same bytes as QString::toUtf8 (half a surrogate pair becomes
// '?'), without a QByteArray of its own, for texts put together in one buffer.
char* writeUtf8(char* out, QStringView text);

}  // namespace platform
