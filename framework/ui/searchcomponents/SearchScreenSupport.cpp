/*
 * Holds the steps the search screens share before and after they are shown: setting up a table,
 * handing over the caller's table, and reading the chosen key. EntregaTabelaDoChamador must run
 * before the window is executed, and ChaveDaPesquisa after it, while the window still exists.
 */
#include "framework/ui/searchcomponents/SearchScreenSupport.h"

#include "framework/data/table/TTB.h"
#include "framework/ui/search/UPesquisa.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"

namespace zol {

void PreparaTabela(TTB& tabela, const QString& nome, const QString& tabelaFisica,
                   const QString& indice, platform::DataSource* mestre, const QString& camposMestre)
{
    tabela.setName(nome);
    tabela.setTableName(tabelaFisica);
    tabela.setIndexFieldNames(indice);
    tabela.setMasterSource(mestre);
    tabela.MasterFields = camposMestre;
}

void EntregaTabelaDoChamador(TPesquisaQEP& componente, TFMPesquisa& janela, bool vazia)
{
    TTB* tabela = componente._TTBPesquisa();
    // Returning here also skips the extra condition, so xFiltro2 reaches the window only along
    // with a caller's table.
    if (!tabela)
        return;
    if (vazia) {
        tabela->close();
        tabela->setFiltered(false);
        tabela->TabelaVazia();
    } else {
        tabela->setPacketRecords(0);
        tabela->setFiltered(false);
    }
    janela.DSXTB.setDataSet(tabela);
    janela.Xfiltro2 = componente.xFiltro2;
    // The values go with the condition above, so both are handed over together.
    janela.Xfiltro2Valores = componente.xFiltro2Valores;
}

TChavePesquisa ChaveDaPesquisa(TFMPesquisa& janela)
{
    // The table is dereferenced at once, so the window must have one to search even when the user
    // cancelled.
    return TPesquisa::ChaveEscolhida(janela.XOK, *janela.tabelaPesquisada());
}

}  // namespace zol
