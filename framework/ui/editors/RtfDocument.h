#pragma once

#include <QByteArray>

class QTextDocument;

namespace zol {

// Rich text (RTF) in and out of the editors' documents. What is kept both ways: paragraphs
// and their alignment, line breaks, tabs, font names and sizes, bold, italic, underline,
// strike-out, superscript and subscript, text and highlight colours, every character
// (Windows-1252 bytes as \'hh, others as \uN). List items travel as paragraphs that begin
// with their bullet or number. Pictures, tables and other destinations are not read.

// Replaces the document's content. False, leaving the document untouched, when the bytes
// are not RTF (they must begin with "{\rtf"); broken RTF after that gives what could be
// read.
bool CarregaRTF(QTextDocument& documento, const QByteArray& rtf);
QByteArray SalvaRTF(const QTextDocument& documento);

}  // namespace zol
