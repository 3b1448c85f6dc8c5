// The production-process screen of TPesquisaQEP.

#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/ui/pesquisa/PesquisaQEP.h"
#include "framework/ui/pesquisa/TelasPesquisa.h"
#include "framework/ui/pesquisa/UPesquisaProcessoProdutivo.h"
#include "framework/ui/tb/TBGrid.h"

namespace zol {

QString PesquisaProcessoProdutivo(TPesquisaQEP& componente)
{
    const int empresa = componente.Empresa();
    // The window lives on the stack and owns its tables, so each return frees them together.
    TFMPesquisaPRO_PRO janela;
    // Each table gets the component's connection before it is opened.
    janela.Tabela.setConnection(componente._Connection());
    janela.TBEmpresa.setConnection(componente._Connection());
    janela.TBEmpresa.open();
    janela.TBEmpresa.PosicionaTB(QStringLiteral("codigo = ") + QString::number(empresa));
    janela.Tabela.open();
    janela.TBOS.setConnection(componente._Connection());
    janela.TBOS.open();
    // Both grids take the alternating colour from the global style value at the time the window
    // opens.
    janela.TBGrid1->setAlternatingRowColor(XCorJanelaEstilo);
    janela.TBGrid2->setAlternatingRowColor(XCorJanelaEstilo);
    janela.ShowModal();
    // An empty text stands for a cancelled search, a closed table or one without rows.
    if (!janela.xOk || !janela.Tabela.active() || janela.Tabela.isEmpty())
        return {};
    return janela.Tabela.RetornaValoresIndicePrimario();
}

}  // namespace zol
