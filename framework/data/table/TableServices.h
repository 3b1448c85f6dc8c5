#pragma once

#include <QString>
#include <functional>

#include "platform/core/Hook.h"

namespace zol {

class TTB;

// Work a table hands to other units of the data layer, which install it at their start-up:
// the table log of a deletion (fields whose pending value differs from the stored one) and
// the push of the current record's values into the tables that keep a physical copy of
// them. While a service is not installed the table does without it.
struct TServicosTabela {
    std::function<void(TTB& tabela, const QString& nomeTabela, const QString& chave,
                       const QString& operacao)>
        GravaLogTabela;
    std::function<void(TTB& tabela)> AtualizaLookupFisicoRegistroPosicionado;
};

platform::Hook<TServicosTabela>& servicosTabelaHook();
const TServicosTabela& servicosTabela();

}  // namespace zol
