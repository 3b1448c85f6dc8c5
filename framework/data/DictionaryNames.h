#pragma once

#include "framework/data/QEPConnection.h"

namespace zol {

// The table layer, the grids and the controls write the dictionary's table and field names
// into their statements as they are. A dictionary is taken only when every name in it is a
// plain name of the database kind (dialeto::identificadorValido): the tables and their
// parents, fields, keys, parent relations, lookups, the synchronisation column, and the
// table and filter names in a search or lookup field's control properties (the lookup
// list's own SQL is the application's code and is not a name). Surrounding blanks and empty
// optional names are accepted. Raises zol::Exception naming the dictionary table and
// column, the table and the field that hold the first bad name.
void verificaNomesDicionario(TTipoBanco tipoBanco, const TArrayOfTabela& tabelas,
                             const TCamposLookupGeral& camposLookupGeral);

}  // namespace zol
