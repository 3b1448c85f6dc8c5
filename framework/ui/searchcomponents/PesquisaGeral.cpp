/*
 * Opens the chart-of-accounts screen when the component's kind is one of its three variants, and
 * answers any other kind with an empty string and no window.
 */
#include "framework/ui/searchcomponents/PesquisaGeral.h"

#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {

TPesquisaGeral::TPesquisaGeral(QObject* owner) : TPesquisa(owner) {}

TPesquisaGeral::~TPesquisaGeral() = default;

bool TPesquisaGeral::PlanoDeContas(TTTelaPesquisa tipo)
{
    return tipo == tpPlanoContasPagar || tipo == tpPlanoContasReceber || tipo == tpPlanoContasTodos;
}

QString TPesquisaGeral::Executa()
{
    // A component left at its initial kind, tpProduto, takes the empty branch.
    return PlanoDeContas(FTipoTelaPesquisa) ? PesquisaPlanoContas(*this) : QString();
}

}  // namespace zol
