#pragma once

#include <QString>

#include "framework/library/DictionaryTypes.h"

namespace platform {
class DataSet;
class Field;
}  // namespace platform

namespace zol {

class TQEPConnection;
class TTB;

// A data field a screen may write: neither calculated nor read-only.
bool campoModificavel(const platform::Field& campo);

// The dictionary entry of a field of a framework table placed in the dictionary: the one at
// the field's own position when the names agree (fields follow the dictionary), else the
// one of that name; null for other datasets and for fields the dictionary does not list.
const TSatrib* atributoDicionario(const platform::DataSet& dados, const platform::Field& campo);

// Appends a record to `destino` and copies into it, by name, every writable field of the
// source's current record. "COD_EMPRESA" is copied only with `copiarEmpresa`; when the
// target is in the data dictionary its key fields are left as its new record set them.
// The screen's new-record event of the target runs only with `eventoNovo` (the table's
// own defaults always do). A field that fails to copy, and a failing post or apply, are
// passed over: the caller finds the record as far as it got. The required-fields check is
// off during the post and back on afterwards, also when the post fails. Always 0.
double copiaTabela(platform::DataSet& origem, TTB& destino, bool eventoNovo, bool aplicar,
                   bool copiarEmpresa, bool gravar);

// Appends a record to `destino`, copies the source's writable fields into its fields of the
// same name (those it lacks, or that refuse the value, are passed over) and posts. Always 0.
double copiaClientDataSet(platform::DataSet& origem, platform::DataSet& destino);

// "type format -   m1 d1   x   m2 d2 ..." of a unit-of-measure format: the descriptions
// of the type and format of the company, and each measure with its column's name when the
// format names that measure. A database error is shown in the system's message box and
// the result is empty.
QString DescricaoMedidasME(int empresa, int tipo, int formato, double medida1, double medida2,
                           double medida3, double medida4, TQEPConnection* conexao);

}  // namespace zol
