#pragma once

#include "framework/ui/fields/TTTelaPesquisa.h"
#include "framework/ui/searchcomponents/Pesquisa.h"

namespace zol {

// A search component with a choice of screen. On its own it opens only the chart of
// accounts (payable, receivable or all); for any other screen it finds nothing.
class TPesquisaGeral : public TPesquisa {
    Q_OBJECT
public:
    explicit TPesquisaGeral(QObject* owner = nullptr);
    ~TPesquisaGeral() override;

    TTTelaPesquisa _TipoTelaPesquisa() const { return FTipoTelaPesquisa; }
    void setTipoTelaPesquisa(TTTelaPesquisa tipo) { FTipoTelaPesquisa = tipo; }
    int TipoTelaPesquisa() const override { return int(FTipoTelaPesquisa); }
    bool _SelecionaGrupoPlanoContas = false;

    QString Executa() override;

    static bool PlanoDeContas(TTTelaPesquisa tipo);

private:
    TTTelaPesquisa FTipoTelaPesquisa = tpProduto;
};

}  // namespace zol
