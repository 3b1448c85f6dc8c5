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
// widths), tables nested inside cells (\itap, \nestcell, \nestrow, \nesttableprops); PNG
// and JPEG pictures (\pict), kept with their own bytes; EMF and WMF pictures, which Qt
// cannot draw, kept with their bytes and shown as a placeholder of their size; hidden text
// (\v), kept where it stands in an invisible object of no width. Bytes written as \'hh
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

// Hidden text: an object of this type (no handler draws it, so it takes no room) whose
// format holds the hidden runs, their texts (a QStringList) and their character formats
// (a QVariantList of QTextCharFormat).
inline constexpr int kRtfHiddenTextObject = QTextFormat::UserObject + 0x5254;
inline constexpr int kRtfHiddenTexts = QTextFormat::UserProperty + 0x5255;
inline constexpr int kRtfHiddenFormats = QTextFormat::UserProperty + 0x5256;

// A picture Qt cannot draw (EMF, WMF): its image format holds the picture's kind as the
// RTF control word that names it ("emfblip", "wmetafile8"), its bytes, and its \picw and
// \pich; the image shown is a placeholder.
inline constexpr int kRtfPictureKind = QTextFormat::UserProperty + 0x5257;
inline constexpr int kRtfPictureBytes = QTextFormat::UserProperty + 0x5258;
inline constexpr int kRtfPictureExtent = QTextFormat::UserProperty + 0x5259;  // QSize

}  // namespace platform
