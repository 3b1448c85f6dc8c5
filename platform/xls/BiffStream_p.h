#pragma once

// The record layer of an Excel 97-2003 workbook stream: little-endian fields, records of at
// most 8224 bytes, and the string forms the records use.

#include <QByteArray>
#include <QString>
#include <QtEndian>

namespace platform::biff {

inline constexpr int kMaxRecordData = 8224;

enum RecordType : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDate1904 = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kExtSst = 0x00FF,
    kContinue = 0x003C,
    kIndex = 0x020B,
    kDefaultRowHeight = 0x0225,
    kWsBool = 0x0081,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kDbCell = 0x00D7,
    kWindow2 = 0x023E,
};

// A record's body, field by field.
class Body {
public:
    Body& u8(quint8 v)
    {
        data.append(char(v));
        return *this;
    }
    Body& u16(quint16 v) { return raw(v); }
    Body& u32(quint32 v) { return raw(v); }
    Body& f64(double v) { return raw(v); }
    Body& bytes(const QByteArray& b)
    {
        data += b;
        return *this;
    }

    QByteArray data;

private:
    template <typename T>
    Body& raw(T v)
    {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        data.append(b, sizeof(T));
        return *this;
    }
};

// Records appended one after the other; positions are those of the whole workbook stream,
// which starts `base` bytes before this part.
class Stream {
public:
    explicit Stream(quint32 base = 0) : m_base(base) {}

    quint32 position() const { return m_base + quint32(bytes.size()); }
    void record(quint16 type, const QByteArray& body);
    // Overwrites a body already written, of the same size, at a position it returned.
    void patch(quint32 position, const QByteArray& body);

    QByteArray bytes;

private:
    quint32 m_base;
};

// True when a character needs two bytes; BIFF keeps a string in one byte a character when
// every one of them has a zero high byte.
bool isWide(QStringView text);
void appendCharacters(QByteArray& out, QStringView text, bool wide);
// cch in one byte: sheet and font names (at most 255 characters).
QByteArray shortUnicodeString(QStringView text);
// cch in two bytes: number formats.
QByteArray unicodeString(QStringView text);

}  // namespace platform::biff
