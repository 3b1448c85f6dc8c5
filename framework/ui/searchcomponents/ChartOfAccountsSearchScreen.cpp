// The chart-of-accounts screen as both search components open it.

#include "framework/data/table/TTB.h"
#include "framework/ui/searchcomponents/PesquisaGeral.h"
#include "framework/ui/searchcomponents/SearchScreens.h"
#include "framework/ui/searchcomponents/UPesquisaPlanoContas.h"

namespace zol {

// The window is a local, so it and its tables still exist when the key is read after exec()
// returns. A component without a company table makes AbreTabelasDaEmpresa throw before anything is
// shown.
QString PesquisaPlanoContas(TPesquisaGeral& componente)
{
    TFMPesquisaPlanoContas janela;
    componente.AbreTabelasDaEmpresa(janela.TBEmpresa, janela.Tabela);
    janela.Tabela._Filtro2 = componente._WhereAdicional();
    janela.Tabela.setFiltered(true);
    janela.XSelecionaGrupoPlanoContas = componente._SelecionaGrupoPlanoContas;
    // Receivable keeps rows with TIPO 'E' and payable those with 'S'. Any other kind, such as
    // tpPlanoContasTodos, sets no TIPO filter, which leaves _WhereAdicional as the only condition
    // given here, and it alone runs with xPesquisa true.
    switch (componente._TipoTelaPesquisa()) {
        case tpPlanoContasReceber:
            janela.xPesquisa = false;
            janela.Tabela.setFilter(QStringLiteral("TIPO = 'E'"));
            janela.setWindowTitle(QStringLiteral("Plano de Contas - Receber"));
            break;
        case tpPlanoContasPagar:
            janela.xPesquisa = false;
            janela.Tabela.setFilter(QStringLiteral("TIPO = 'S'"));
            janela.setWindowTitle(QStringLiteral("Plano de Contas - Pagar"));
            break;
        default:
            janela.xPesquisa = true;
            janela.setWindowTitle(QStringLiteral("Plano de Contas - Geral"));
    }
    janela.exec();
    return TPesquisa::ChaveEscolhida(janela.xOk, janela.Tabela);
}

}  // namespace zol
