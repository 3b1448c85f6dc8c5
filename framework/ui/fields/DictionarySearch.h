#pragma once

#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace zol {

class TTB;

// The search component of a specialised search screen (a `TTTelaPesquisa` name), on the
// library's connection and company table. Raises "Connection não atribuido em funcoes" or
// "XTBEmpresa não atribuido em funcoes" when the library has not got them.
std::unique_ptr<QObject> PesquisaDaTela(const QString& tipoTela);

// The search a dictionary field of `ligada` defines in its control properties ("table |
// own=other pairs copied back | search name | screen kind | other=own filter pairs"): a
// table of the library's connection for the search table, filtered by `filtroAdicional`
// and by the filter pairs (the record's values bound, never written into the statement),
// searched through the screen kind's component when one is named. When the user chooses
// a record, `ligada` goes into edit state (unless it is editing) and takes the pairs'
// values, `depoisDeCopiar` seeing each one as text. False when the field defines no search
// or nothing was chosen. `vaziaAntes`: the search table reads no rows before the search.
bool ExecutaPesquisaDoCampo(TTB& ligada, const QString& nomeCampo, const QString& filtroAdicional,
                            bool vaziaAntes,
                            const std::function<void(const QString& valor)>& depoisDeCopiar);

}  // namespace zol
