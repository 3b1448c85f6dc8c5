// The chart-of-accounts screen as both search components open it.

#include "framework/data/table/TTB.h"
#include "framework/ui/pesquisa/PesquisaGeral.h"
#include "framework/ui/pesquisa/TelasPesquisa.h"
#include "framework/ui/pesquisa/UPesquisaPlanoContas.h"

namespace zol {

QString PesquisaPlanoContas(TPesquisaGeral& componente)
{
    const int empresa = componente.Empresa();
    TFMPesquisaPlanoContas janela;
    janela.Tabela.setConnection(componente._Connection());
    janela.TBEmpresa.setConnection(componente._Connection());
    janela.TBEmpresa.open();
    // For company 3 the condition is "codigo = 3"; the company table has to be open before it can
    // be positioned.
    janela.TBEmpresa.PosicionaTB(QStringLiteral("codigo = ") + QString::number(empresa));
    janela.Tabela.open();
    // The caller's extra condition has a place of its own, so the TIPO filter set below does not
    // overwrite it.
    janela.Tabela._Filtro2 = componente._WhereAdicional();
    janela.Tabela.setFiltered(true);
    janela.XSelecionaGrupoPlanoContas = componente._SelecionaGrupoPlanoContas;
    switch (componente._TipoTelaPesquisa()) {
    case tpPlanoContasReceber:
        // Receivable and payable accounts differ in the filter and the title: TIPO 'E' for the
        // first and 'S' for the second.
        janela.xPesquisa = false;
        janela.Tabela.setFilter(QStringLiteral("TIPO = 'E'"));
        janela.setWindowTitle(QStringLiteral("Plano de Contas - Receber"));
        break;
    case tpPlanoContasPagar:
        janela.xPesquisa = false;
        janela.Tabela.setFilter(QStringLiteral("TIPO = 'S'"));
        janela.setWindowTitle(QStringLiteral("Plano de Contas - Pagar"));
        break;
    // Every remaining kind, tpPlanoContasTodos among them, sets no TIPO filter and turns xPesquisa
    // on.
    default:
        janela.xPesquisa = true;
        janela.setWindowTitle(QStringLiteral("Plano de Contas - Geral"));
    }
    janela.exec();
    // An empty tree gives nothing to choose, whatever the user pressed.
    if (!janela.xOk || !janela.Tabela.active() || janela.Tabela.isEmpty())
        return {};
    // The key is read while the window still lives, because the table belongs to it and goes away
    // on return.
    return janela.Tabela.RetornaValoresIndicePrimario();
}

}  // namespace zol
