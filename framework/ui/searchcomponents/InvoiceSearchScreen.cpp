// The invoice search of TPesquisaQEP.

#include <QPushButton>

#include "framework/ui/search/UPesquisaNotaFiscal.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "framework/ui/searchcomponents/SearchScreenSupport.h"
#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {

// Connections and the company are set before the window is shown; Empresa() throws when the
// component has no company table, so the search then never opens.
QString PesquisaNotaFiscal(TPesquisaQEP& componente)
{
    TFMPesquisaNotaFiscal janela;
    janela.setConexoes(componente._Connection(), componente._Connection());
    janela.XNomePesquisa = componente._NomePesquisa();
    janela.Xtabela = QStringLiteral("TNOTA_FISCAL");
    componente.LigaBotoesUsuario(*janela.BtnUserButton1, *janela.BtnUserButton2);
    janela.TBCFG_NF.open();
    janela.TbCFG_NF_Parametro.open();
    janela.xFiltrado = componente._TrazerFiltrado();
    janela.XCodEmpresa = componente.Empresa();
    // With false, a table given by the caller is not closed, only unfiltered and set to fetch no
    // rows. Without one, the window keeps its own table.
    EntregaTabelaDoChamador(componente, janela, false);
    janela.exec();
    return ChaveDaPesquisa(janela);
}

}  // namespace zol
