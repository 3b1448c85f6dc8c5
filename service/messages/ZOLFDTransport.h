#pragma once

#include <QString>

#include "service/messages/TransportTable.h"

namespace vardeck {

// The transport text of a table: a JSON dataset list holding the one table, Base64-coded
// (CodificarBase64) so that it carries no "|" and can ride in a message's Mensagem.
//
// The JSON, written compact, is self-describing so that every messaging client can read a
// list without knowing it in advance:
//
//   {"datasets": [{
//       "name":    "Rotas",
//       "columns": [{"name": "ROTA", "type": "string", "size": 1024}, ...],
//       "rows":    [["Router|Router.SubGrupo|..."], ...]
//   }]}
//
// "type" is one of "string", "integer", "float", "boolean", "datetime"; "size" is the
// declared length of a string column (0 for the others). Each row is an array with one value
// per column, in column order: a JSON string, number or boolean, or null. A date-time is the
// local wall-clock text "yyyy-mm-ddThh:nn:ss.zzz" (30 December 1899 is the zero date).
// Readers take the first dataset of the list.
class TZOLFDTransport {
public:
    static QString ConvertToString(const TransportTable& ADataSet);
    // Replaces the target's rows (and columns, and name) by those of the first dataset of
    // the text. Throws ConversionError for a text that is not a transport text; the target
    // is then left unchanged.
    static void ConvertFromString(TransportTable& ADataSet, const QString& AString);
};

}  // namespace vardeck
