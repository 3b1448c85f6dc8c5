// The supplier, seller and carrier search of TPesquisaQEP.

#include <QPushButton>

#include "framework/ui/dataaware/TBCustom.h"
#include "framework/ui/search/UPesquisaFornecedor.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "framework/ui/searchcomponents/SearchScreenSupport.h"
#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {

QString PesquisaFornecedor(TPesquisaQEP& componente)
{
    // The product code of the filter box searches products with the product screen.
    TPesquisaQEP pesqProduto;
    pesqProduto.setObjectName(QStringLiteral("PesqProduto"));
    pesqProduto.setTipoTelaPesquisa(tpProduto);
    pesqProduto.set_NomePesquisa(QStringLiteral("nome"));
    pesqProduto.set_Connection(componente._Connection());
    pesqProduto.set_TBEmpresa(componente._TBEmpresa());

    TFMPesqFornecedor janela;
    janela.setConexoes(componente._Connection(), componente._Connection());
    const int tipo = componente.TipoTelaPesquisa();
    janela.XVendedor = tipo == tpVendedor;
    janela.XTransportadora = tipo == tpTransportadora;
    janela.XFornecedor = tipo == tpFornecedor;
    janela.xFornecedorTransportadora = tipo == tpFornecedorTransportadora;
    janela.TBCCodProduto->_TBEmpresa = componente._TBEmpresa();
    janela.TBCCodProduto->set_Pesquisa(&pesqProduto);
    janela.XCodEmpresa = componente.Empresa();
    janela.Xtabela = QStringLiteral("TFORNECE");
    janela.XNomePesquisa = componente._NomePesquisa();
    componente.LigaBotoesUsuario(*janela.BtnUserButton1, *janela.BtnUserButton2);
    janela.xFiltrado = componente._TrazerFiltrado();
    EntregaTabelaDoChamador(componente, janela, true);
    janela.exec();
    janela.TBCCodProduto->set_Pesquisa(nullptr);
    return ChaveDaPesquisa(janela);
}

}  // namespace zol
