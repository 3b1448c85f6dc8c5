#pragma once

#include <QString>

#include "framework/library/Types.h"

namespace zol {

// The plain text of a rich text (RTF): paragraphs and line breaks as CR LF (the mark that
// closes the last paragraph adds none), tabs and table cells as tabs; fonts, colours,
// pictures, fields' codes and every other destination that holds no visible text are
// left out. Bytes written as \'hh are read in Windows-1252; \uN characters are kept.
// Text that is not RTF comes back unchanged. Never raises: broken RTF gives what could be
// read.
QString rtfToPlainText(const QString& rtf);

// The same as an 8-bit text (characters outside Windows-1252 become "?").
AnsiString LimpaFormatacaoTexto(const QString& rtf);

}  // namespace zol
