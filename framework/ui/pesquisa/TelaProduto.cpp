// The product search of TPesquisaQEP.

#include <QApplication>
#include <QPushButton>

#include "framework/data/table/TTB.h"
#include "framework/ui/pesquisa/PesquisaQEP.h"
#include "framework/ui/pesquisa/TelasPesquisa.h"
#include "framework/ui/search/UPesquisaProduto_.h"

namespace zol {
namespace {

// The application's product registration form is the active window.
bool cadastroDeProdutoAtivo()
{
    // There is no active window while another program has the focus, and the answer is then false.
    // The class name is compared without its namespace: "zol::TFMProduto" gives "TFMProduto".
    const QWidget* ativa = QApplication::activeWindow();
    return ativa && QString::fromLatin1(ativa->metaObject()->className()).section(QStringLiteral("::"), -1)
                        == QLatin1String("TFMProduto");
}

}  // namespace

QString PesquisaProduto(TPesquisaQEP& componente)
{
    // A window already present in the component is used as it stands; the connections, table name,
    // user buttons and filter choice are set just on one created here.
    if (!componente.xFormPesquisa) {
        componente.xFormPesquisa = new TFMPesquisa_();
        TFMPesquisa_& nova = *componente.xFormPesquisa;
        nova.setConexoes(componente._Connection(), componente._Connection());
        nova.Xtabela = QStringLiteral("TPRODUTO");
        componente.LigaBotoesUsuario(*nova.BtnUserButton1, *nova.BtnUserButton2);
        nova.xFiltrado = componente._TrazerFiltrado();
    }
    TFMPesquisa_& janela = *componente.xFormPesquisa;
    // Outside the product registration the window starts from the user's own choice.
    janela.XNomePesquisa = cadastroDeProdutoAtivo() ? componente._NomePesquisa() : QString();
    janela.XCodEmpresa = componente.Empresa();
    TTB* tabela = componente._TTBPesquisa();
    // A table supplied by the caller takes the place of the window's own XTB, both on the screen
    // and when the key is read.
    if (tabela) {
        tabela->setPacketRecords(0);
        tabela->setFiltered(false);
        janela.DSXTB.setDataSet(tabela);
        janela.Xfiltro2 = componente.xFiltro2;
    }
    janela.exec();
    // The key is taken before the window is deleted, since XTB is part of that window.
    const QString chave = TPesquisa::ChaveEscolhida(janela.XOK, tabela ? *tabela : janela.XTB);
    delete componente.xFormPesquisa;
    return chave;
}

}  // namespace zol
