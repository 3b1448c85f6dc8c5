// The product search of TPesquisaQEP.

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include "framework/ui/search/UPesquisaProduto_.h"
#include "framework/ui/searchcomponents/PesquisaQEP.h"
#include "framework/ui/searchcomponents/SearchScreenSupport.h"
#include "framework/ui/searchcomponents/SearchScreens.h"

namespace zol {
namespace {

// The application's product registration form is the active window.
bool cadastroDeProdutoAtivo()
{
    const QWidget* ativa = QApplication::activeWindow();
    return ativa && QString::fromLatin1(ativa->metaObject()->className())
                            .section(QStringLiteral("::"), -1) == QLatin1String("TFMProduto");
}

}  // namespace

QString PesquisaProduto(TPesquisaQEP& componente)
{
    // Called again from inside its own modal loop (a user button's handler, say): the open
    // window belongs to that first call, which alone may show and free it.
    if (componente.xFormPesquisa && componente.xFormPesquisa->isVisible())
        return {};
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
    EntregaTabelaDoChamador(componente, janela, false);
    // The component (and with it the window) may go while the window is open.
    const QPointer<TPesquisaQEP> vivo(&componente);
    janela.exec();
    if (!vivo || !componente.xFormPesquisa)
        return {};
    const QString chave = ChaveDaPesquisa(janela);
    delete componente.xFormPesquisa;
    return chave;
}

}  // namespace zol
