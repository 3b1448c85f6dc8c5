#pragma once

#include <QString>

namespace zol {

class TTB;

// Whether other tables still refer to the table's current record through dictionary
// lookups (SATRIB lookup_arquivo with the links of SLOOKUP): XMensagem receives the names
// of the referring tables, one per line. With xSincronizado the key field COD_EMPRESA is
// left out, so a record is found referred to from any company. A lookup without links
// tells nothing and is passed over. A count that fails is shown and its table counts as
// referring, so that no record is deleted on an unanswered question.
bool TemRestricaoIntegridade(TTB& tabela, QString& XMensagem, bool xSincronizado);

}  // namespace zol
