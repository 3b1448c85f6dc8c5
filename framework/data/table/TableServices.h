#pragma once

#include <QString>
#include <functional>

#include "platform/core/Hook.h"

namespace zol {

class TTB;

// Work a table does around its own changes: the table log of a deletion (TableLog.h) and
// the push of the current record's values into the tables that keep a physical copy of
// them (PhysicalLookup.h). Every table has them from the start, whatever the program calls
// at its start-up; the hook lets a test watch them or do without them.
struct TServicosTabela {
    std::function<void(TTB& tabela, const QString& nomeTabela, const QString& chave,
                       const QString& operacao)>
        GravaLogTabela;
    std::function<void(TTB& tabela)> AtualizaLookupFisicoRegistroPosicionado;
};

platform::Hook<TServicosTabela>& servicosTabelaHook();
const TServicosTabela& servicosTabela();

}  // namespace zol
