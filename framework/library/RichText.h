#pragma once

#include <QByteArray>
#include <QString>

#include "framework/library/Types.h"

class QTextDocument;

namespace platform {
class Field;
}

namespace zol {

// The plain text of a rich text (RTF), read by the one RTF codec (platform/rtf):
// paragraphs and line breaks as CR LF (the mark that closes the last paragraph adds none),
// tabs and the cells of a table row as tabs; pictures and every destination that holds no
// visible text are left out. Text that is not RTF comes back unchanged. Never raises:
// broken RTF gives what could be read.
QString rtfToPlainText(const QString& rtf);

// The same as an 8-bit text (characters outside Windows-1252 become "?").
AnsiString LimpaFormatacaoTexto(const QString& rtf);

// Rich-text fields hold RTF: memo fields as 8-bit (Windows-1252) text, binary fields as its
// bytes. What a field holds, as bytes; what is to be written, into the field.
QByteArray RTFDoCampo(const platform::Field& campo);
void GravaRTFNoCampo(platform::Field& campo, const QByteArray& rtf);

// A rich-text value into a document: RTF through the codec; HTML (what earlier versions
// of the rich-text box wrote) as HTML, so that such rows show their text and not their tags
// until they are saved again, as RTF; anything else as plain text.
void CarregaTextoRico(QTextDocument& documento, const QByteArray& valor);
// The document as RTF into the field.
void GravaTextoRico(platform::Field& campo, const QTextDocument& documento);

// The text a rich-text value reads as (RTF, HTML or plain text), without its markup.
QString textoDoRico(const QString& valor);

}  // namespace zol
