/*
 * Wraps the standard search dialog behind the interface the table layer uses: the constructor
 * copies the caller's parameters and a few settings of its table into the dialog, ShowModal runs
 * it, and the getters read the outcome afterwards. The wrapper owns the dialog, so rows read
 * through DSXTB from the dialog's own table are gone once the wrapper is destroyed.
 */
#include "framework/ui/search/StandardSearchWindow.h"

#include <QPushButton>

#include "framework/data/table/TTB.h"
#include "framework/ui/search/UPesquisa.h"

namespace zol {

TJanelaPesquisaPadrao::TJanelaPesquisaPadrao(TTB& tabela, const TParametrosPesquisa& p)
    : janela_(std::make_unique<TFMPesquisa>())
{
    TFMPesquisa& j = *janela_;
    j.setConexoes(p.conexaoTabela, p.conexaoConsultas);
    j.BtnUserButton1->setText(p.captionBotao1);
    j.BtnUserButton2->setText(p.captionBotao2);
    if (p.cliqueBotao1)
        QObject::connect(j.BtnUserButton1, &QPushButton::clicked, &j,
                         [clique = p.cliqueBotao1, botao = j.BtnUserButton1] { clique(botao); });
    if (p.cliqueBotao2)
        QObject::connect(j.BtnUserButton2, &QPushButton::clicked, &j,
                         [clique = p.cliqueBotao2, botao = j.BtnUserButton2] { clique(botao); });
    // An invalid variant means that no company was given: the dialog's own XCodEmpresa stays.
    if (p.codEmpresa.isValid())
        j.XCodEmpresa = p.codEmpresa.toInt();
    j.Xtabela = p.tabela;
    j.XNomePesquisa = p.nomePesquisa;
    j.Xfiltro2 = p.filtro2;
    j.xFiltrado = p.filtrado;
    // What the window reads of the caller's table besides the parameters.
    j.XTB._CamposAdicionaisParaPesquisa = tabela._CamposAdicionaisParaPesquisa;
    j.XTB.ForcarUserButton1 = tabela.ForcarUserButton1;
    j.XTB.ForcarUserButton2 = tabela.ForcarUserButton2;
    // A table handed in takes the place of XTB: the dialog reaches the searched table through
    // DSXTB, so it searches in that one.
    if (p.tabelaPesquisa)
        j.DSXTB.setDataSet(p.tabelaPesquisa);
}

TJanelaPesquisaPadrao::~TJanelaPesquisaPadrao() = default;

void TJanelaPesquisaPadrao::ShowModal()
{
    janela_->exec();
}

bool TJanelaPesquisaPadrao::xIgnorarPesquisa() const
{
    return janela_->xIgnorarPesquisa;
}

bool TJanelaPesquisaPadrao::XOK() const
{
    return janela_->XOK;
}

platform::DataSet* TJanelaPesquisaPadrao::DSXTB()
{
    return janela_->DSXTB.dataSet();
}

std::unique_ptr<TJanelaPesquisa> TRegistroPesquisaPadrao::criaPesquisa(
    TTB& tabela, const TParametrosPesquisa& parametros)
{
    return std::make_unique<TJanelaPesquisaPadrao>(tabela, parametros);
}

std::unique_ptr<TRegistroPesquisaPadrao> registraPesquisaPadrao()
{
    return std::make_unique<TRegistroPesquisaPadrao>();
}

}  // namespace zol
