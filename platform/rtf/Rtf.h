#pragma once

#include <QByteArray>
#include <QString>
#include <QTextFormat>

class QTextDocument;

namespace platform {

// Rich text (RTF), the format rich-text fields hold, read into and written from Qt's text
// documents. Every control that shows or edits such a field, and every routine that wants
// its plain text, goes through these functions.
//
// Read and written: paragraphs with alignment, indents and spacing; line breaks, tabs and
// page breaks; fonts (names, sizes), bold, italic, underline kinds, strike-out, capitals,
// superscript and subscript, text and highlight colours; bulleted and numbered lists with
// nested levels (\listtable and the older \pn paragraphs); tables (rows, cells, column
// widths); PNG and JPEG pictures (\pict), kept with their own bytes. Bytes written as \'hh
// or raw are decoded by the code page of their font's \fcharset, else the document's
// \ansicpg; \uN with its fallback. Unknown destinations ({\*\...}) are skipped.
// Formatting Qt cannot show (double underline, double strike-out, outline, shadow,
// emboss, engrave) travels in the character format and is written back as read.
//
// What is written is 7-bit text: Windows-1252 (\ansicpg1252) for the characters it holds
// as \'hh, \uN? for the others.

// True for bytes that begin (after blanks) with "{\rtf".
bool isRtf(const QByteArray& bytes);

// Replaces the document's content. False, leaving the document untouched, when the bytes
// are not RTF; broken RTF after that gives what could be read. Never raises.
bool readRtf(QTextDocument& document, const QByteArray& rtf);

QByteArray writeRtf(const QTextDocument& document);

// The plain text of a document: paragraphs and line breaks as CR LF (the mark that closes
// the last paragraph adds none), tabs as tabs, the cells of a table row separated by tabs;
// pictures leave nothing.
QString rtfPlainText(const QTextDocument& document);

// The plain text of RTF bytes; bytes that are not RTF come back as Windows-1252 text.
QString rtfPlainText(const QByteArray& rtf);

// After text moved from one document to another (a fragment, the clipboard), the target
// lacks the pictures it now shows: each is taken from the source.
void copyPictures(const QTextDocument& from, QTextDocument& to);

// The character format property that holds the RTF control words Qt cannot show
// (a QStringList such as {"uldb", "striked1"}).
inline constexpr int kRtfKeptFormatting = QTextFormat::UserProperty + 0x5254;

}  // namespace platform
