#pragma once

#include <memory>

#include "framework/data/table/SearchWindows.h"

namespace zol {

// The framework's specialised search screens registered with the table layer: a screen
// kind that has one gets a TPesquisaQEP of that kind; every other request goes to what was
// registered before. Destroying it puts the earlier registration back.
class TRegistroTelasPesquisa : public TCamadaJanelasPesquisa {
public:
    std::unique_ptr<QObject> criaPesquisaTela(int tipoTela, TConnection* conexao,
                                              TTB* tbEmpresa) override;
};

std::unique_ptr<TRegistroTelasPesquisa> registraTelasPesquisa();

}  // namespace zol
