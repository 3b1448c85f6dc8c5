#include "framework/ui/searchcomponents/PesquisaGeral.h"

#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {

TPesquisaGeral::TPesquisaGeral(QObject* owner) : TPesquisa(owner) {}

TPesquisaGeral::~TPesquisaGeral() = default;

bool TPesquisaGeral::PlanoDeContas(TTTelaPesquisa tipo)
{
    return tipo == tpPlanoContasPagar || tipo == tpPlanoContasReceber || tipo == tpPlanoContasTodos;
}

TChavePesquisa TPesquisaGeral::ExecutaChave()
{
    return PlanoDeContas(FTipoTelaPesquisa) ? PesquisaPlanoContas(*this) : TChavePesquisa();
}

}  // namespace zol
