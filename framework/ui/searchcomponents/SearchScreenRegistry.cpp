/*
 * Answers the table layer's requests for a search component, building a configured TPesquisaQEP
 * for the kinds that have a screen and passing the others on to the base class.
 */
#include "framework/ui/searchcomponents/SearchScreenRegistry.h"

#include "framework/ui/searchcomponents/PesquisaQEP.h"

namespace zol {

std::unique_ptr<QObject> TRegistroTelasPesquisa::criaPesquisaTela(int tipoTela,
                                                                  TConnection* conexao,
                                                                  TTB* tbEmpresa)
{
    // This check also guards the cast below, as it rejects negative numbers and those past the end
    // of the screen table.
    if (!TPesquisaQEP::PossuiTela(tipoTela))
        return TCamadaJanelasPesquisa::criaPesquisaTela(tipoTela, conexao, tbEmpresa);
    auto componente = std::make_unique<TPesquisaQEP>();
    componente->setTipoTelaPesquisa(TTTelaPesquisa(tipoTela));
    componente->set_Connection(conexao);
    // Kept as a plain pointer, so the company table must outlive the component returned.
    componente->set_TBEmpresa(tbEmpresa);
    return componente;
}

std::unique_ptr<TRegistroTelasPesquisa> registraTelasPesquisa()
{
    return std::make_unique<TRegistroTelasPesquisa>();
}

}  // namespace zol
