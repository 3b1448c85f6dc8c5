// The production-process screen of TPesquisaQEP.

#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "framework/ui/searchcomponents/SearchScreens.h"
#include "framework/ui/searchcomponents/UPesquisaProcessoProdutivo.h"

namespace zol {

QString PesquisaProcessoProdutivo(TPesquisaQEP& componente)
{
    TFMPesquisaPRO_PRO janela;
    componente.AbreTabelasDaEmpresa(janela.TBEmpresa, janela.Tabela);
    // AbreTabelasDaEmpresa connects and opens only the two tables passed to it, so TBOS gets its
    // connection here, and before it is opened.
    janela.TBOS.setConnection(componente._Connection());
    janela.TBOS.open();
    janela.TBGrid1->setAlternatingRowColor(XCorJanelaEstilo);
    janela.TBGrid2->setAlternatingRowColor(XCorJanelaEstilo);
    janela.ShowModal();
    // The key comes from the current row of the window's own table, so it is read while the window
    // still exists; xOk false gives no key.
    return TPesquisa::ChaveEscolhida(janela.xOk, janela.Tabela);
}

}  // namespace zol
