/*
 * Answers the three chart-of-accounts kinds by passing the component itself to
 * PesquisaPlanoContas; for any other kind Executa returns an empty text and opens no window.
 */
#include "framework/ui/pesquisa/PesquisaGeral.h"

#include "framework/ui/pesquisa/TelasPesquisa.h"

namespace zol {

TPesquisaGeral::TPesquisaGeral(QObject* owner) : TPesquisa(owner) {}

TPesquisaGeral::~TPesquisaGeral() = default;

bool TPesquisaGeral::PlanoDeContas(TTTelaPesquisa tipo)
{
    return tipo == tpPlanoContasPagar || tipo == tpPlanoContasReceber || tipo == tpPlanoContasTodos;
}

QString TPesquisaGeral::Executa()
{
    return PlanoDeContas(FTipoTelaPesquisa) ? PesquisaPlanoContas(*this) : QString();
}

}  // namespace zol
