// The globals substream of a workbook: what every sheet shares.

#include <QHash>
#include <algorithm>

#include "platform/xls/XlsSubstreams_p.h"
#include "platform/xls/XlsWorkbook.h"

namespace platform::biff {
namespace {

constexpr quint16 kFirstCustomFormat = 164;

// Formats every reader knows by number; others get a FORMAT record of their own.
int builtInFormat(const QString& format)
{
    static const QHash<QString, int> builtIn{
        {QString(), 0},
        {QStringLiteral("General"), 0},
        {QStringLiteral("0"), 1},
        {QStringLiteral("0.00"), 2},
        {QStringLiteral("#,##0"), 3},
        {QStringLiteral("#,##0.00"), 4},
        {QStringLiteral("0%"), 9},
        {QStringLiteral("0.00%"), 10},
        {QStringLiteral("0.00E+00"), 11},
        {QStringLiteral("@"), 49},
    };
    return builtIn.value(format, -1);
}

QByteArray font(bool bold)
{
    Body b;
    b.u16(200)              // 10 points, in twentieths
        .u16(bold ? 1 : 0)  // the weight below says bold; older readers look here
        .u16(0x7FFF)        // the window's text colour
        .u16(bold ? 700 : 400)
        .u16(0)  // neither superscript nor subscript
        .u8(0)   // not underlined
        .u8(0)   // family
        .u8(0)   // character set
        .u8(0)
        .bytes(shortUnicodeString(u"Arial"));
    return b.data;
}

enum class XfKind { NormalStyle, OtherStyle, Cell };

QByteArray xf(XfKind kind, quint16 font, quint16 format)
{
    quint16 protection = 0x0001;   // locked
    quint8 usedAttributes = 0xFC;  // a cell format's own number, font, alignment... apply
    if (kind != XfKind::Cell) {
        protection = 0xFFF5;  // locked, a style, no parent
        // For a style, a set bit means "not part of this style".
        usedAttributes = kind == XfKind::NormalStyle ? 0x00 : 0xF4;
    }
    Body b;
    b.u16(font)
        .u16(format)
        .u16(protection)
        .u8(0x20)  // general horizontal alignment, bottom
        .u8(0)     // no rotation
        .u8(0)     // no indent
        .u8(usedAttributes)
        .u32(0)        // no borders
        .u32(0)        // no fill
        .u16(0x20C0);  // the system's foreground (64) and background (65) colours
    return b.data;
}

void writeSharedStrings(Stream& out, const QStringList& strings, quint32 references)
{
    // The index over the table: where every `perBucket`-th string starts.
    const quint16 perBucket = quint16(std::max<qsizetype>(8, (strings.size() + 127) / 128));
    Body index;
    index.u16(perBucket);

    Body head;
    head.u32(references).u32(quint32(strings.size()));
    QByteArray body = head.data;
    quint16 type = kSst;
    auto flush = [&] {
        out.record(type, body);
        body.clear();
        type = kContinue;
    };
    for (qsizetype i = 0; i < strings.size(); ++i) {
        const QString& s = strings[i];
        const bool wide = isWide(s);
        const int unit = wide ? 2 : 1;
        // A string's count and flags stay with its first character.
        if (kMaxRecordData - body.size() < 3 + unit)
            flush();
        if (i % perBucket == 0)
            index.u32(out.position() + 4 + quint32(body.size()))
                .u16(quint16(4 + body.size()))
                .u16(0);
        Body stringHead;
        stringHead.u16(quint16(s.size())).u8(wide ? 1 : 0);
        body += stringHead.data;
        QStringView rest(s);
        for (;;) {
            const qsizetype room = (kMaxRecordData - body.size()) / unit;
            appendCharacters(body, rest.left(room), wide);
            rest = rest.mid(std::min(room, rest.size()));
            if (rest.isEmpty())
                break;
            // The rest goes on in a CONTINUE record that says again how wide it is.
            flush();
            body.append(char(wide ? 1 : 0));
        }
    }
    flush();
    out.record(kExtSst, index.data);
}

}  // namespace

QByteArray bof(quint16 kind)
{
    Body b;
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return b.data;
}

QByteArray globalsSubstream(const XlsWorkbook& book, quint32 textCells,
                            std::vector<quint32>& sheetOffsetFields)
{
    Stream out;
    out.record(kBof, bof(0x0005));
    out.record(kCodePage, Body().u16(1200).data);  // texts are Unicode
    out.record(kWindow1, Body()
                             .u16(0)
                             .u16(0)
                             .u16(15000)
                             .u16(9000)
                             .u16(0x0038)  // scroll bars and sheet tabs shown
                             .u16(0)       // the first sheet is the active one
                             .u16(0)
                             .u16(1)
                             .u16(600)
                             .data);
    out.record(kDate1904, Body().u16(0).data);  // the 1900 date system

    for (int i = 0; i < 4; ++i)
        out.record(kFont, font(false));
    out.record(kFont, font(true));

    QHash<QString, quint16> formats;
    quint16 nextFormat = kFirstCustomFormat;
    for (const XlsCellStyle& style : book.styles()) {
        const int known = builtInFormat(style.numberFormat);
        if (known >= 0 || formats.contains(style.numberFormat))
            continue;
        formats.insert(style.numberFormat, nextFormat);
        out.record(kFormat, Body().u16(nextFormat).bytes(unicodeString(style.numberFormat)).data);
        ++nextFormat;
    }

    out.record(kXf, xf(XfKind::NormalStyle, 0, 0));
    for (int i = 1; i < kFirstCellXf; ++i)
        out.record(kXf, xf(XfKind::OtherStyle, 0, 0));
    for (const XlsCellStyle& style : book.styles()) {
        const int known = builtInFormat(style.numberFormat);
        out.record(kXf, xf(XfKind::Cell, style.bold ? kBoldFont : 0,
                           known >= 0 ? quint16(known) : formats.value(style.numberFormat)));
    }
    out.record(kStyle, Body().u16(0x8000).u8(0).u8(0xFF).data);  // built-in "Normal" is XF 0

    for (const auto& sheet : book.sheets()) {
        sheetOffsetFields.push_back(quint32(out.bytes.size()) + 4);
        out.record(kBoundSheet, Body()
                                    .u32(0)  // filled in once the sheets are laid out
                                    .u8(0)   // visible
                                    .u8(0)   // a worksheet
                                    .bytes(shortUnicodeString(sheet->name()))
                                    .data);
    }

    if (!book.sharedStrings().isEmpty())
        writeSharedStrings(out, book.sharedStrings(), textCells);
    out.record(kEof, {});
    return out.bytes;
}

}  // namespace platform::biff
