#include <algorithm>

#include "platform/xls/BiffStream_p.h"
#include "platform/xls/XlsWorkbook.h"

namespace platform::biff {

void Stream::record(quint16 type, const QByteArray& body)
{
    if (body.size() > kMaxRecordData)
        throw XlsError("internal: a record longer than the format allows");
    Body header;
    header.u16(type).u16(quint16(body.size()));
    bytes += header.data;
    bytes += body;
}

void Stream::patch(quint32 position, const QByteArray& body)
{
    bytes.replace(qsizetype(position - m_base) + 4, body.size(), body);
}

bool isWide(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void appendCharacters(QByteArray& out, QStringView text, bool wide)
{
    out.reserve(out.size() + text.size() * (wide ? 2 : 1));
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        if (wide)
            out.append(char(c.unicode() >> 8));
    }
}

namespace {

// A string with its count of characters in `countBytes` bytes, at most 255 characters.
QByteArray countedString(QStringView text, int countBytes)
{
    text = text.left(255);
    const bool wide = isWide(text);
    Body b;
    if (countBytes == 1)
        b.u8(quint8(text.size()));
    else
        b.u16(quint16(text.size()));
    b.u8(wide ? 1 : 0);
    appendCharacters(b.data, text, wide);
    return b.data;
}

}  // namespace

QByteArray shortUnicodeString(QStringView text)
{
    return countedString(text, 1);
}

QByteArray unicodeString(QStringView text)
{
    return countedString(text, 2);
}

}  // namespace platform::biff
