#pragma once

#include "framework/ui/script/ScriptEngine.h"

namespace zol {

// Gives every TTB of a script the table's members that work on more than its records: its
// structure, keys and indexes from the dictionary (CriaTabela, AtualizaTabela, ReCriaTabela,
// CriaIndicePrimario, CriaIndiceSecundarios ...), the change history, the physical lookups,
// TemRestricaoIntegridade, Pesquisa3, SomaCampo, VerificaTabelaExiste and the small
// utilities. A nil connection is the table's own. Part of the table's script library.
void DefineMembrosEsquemaTTB(ScriptEngine& engine);

}  // namespace zol
