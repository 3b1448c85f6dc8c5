#pragma once

#include <QString>
#include <functional>

namespace zol {

class TTB;

// Work a table hands to other units of the data layer, which register it when they are
// linked in: the table log of a deletion (fields whose pending value differs from the
// stored one) and the push of the current record's values into the tables that keep a
// physical copy of them. While a service is not registered the table does without it.
struct TServicosTabela {
    std::function<void(TTB& tabela, const QString& nomeTabela, const QString& chave,
                       const QString& operacao)>
        GravaLogTabela;
    std::function<void(TTB& tabela)> AtualizaLookupFisicoRegistroPosicionado;
};

TServicosTabela& servicosTabela();

}  // namespace zol
