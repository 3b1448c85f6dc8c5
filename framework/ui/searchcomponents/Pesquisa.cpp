/*
 * Holds what a search screen needs from its caller and turns the screen's outcome into a key. The
 * script accessors translate between plain objects and the connection and tables kept here. A
 * screen takes its connection, company and button settings before it is shown, and calls
 * ChaveEscolhida after it closes. The company table has to be set before Empresa or
 * AbreTabelasDaEmpresa is called, since both throw without it.
 */
#include "framework/ui/searchcomponents/Pesquisa.h"

#include <QAbstractButton>

#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"
#include "framework/ui/script/TableComponents.h"
#include "framework/ui/script/WatchedSettings.h"

namespace zol {

TPesquisa::TPesquisa(QObject* owner) : QObject(owner) {}

TPesquisa::~TPesquisa() = default;

QObject* TPesquisa::conexaoScript() const
{
    return F_Connection;
}

void TPesquisa::setConexaoScript(QObject* conexao)
{
    set_Connection(ConexaoDoObjeto(conexao));
}

QObject* TPesquisa::empresaScript() const
{
    // The cast gives null both when no table is set and when the table is not a QObject.
    return dynamic_cast<QObject*>(F_TBEmpresa);
}

// A table a script gives is let go when it is destroyed (a screen's component freed, or the
// script's own collected).
void TPesquisa::setEmpresaScript(QObject* tabela)
{
    AtribuiEnquantoViver(F_TBEmpresa, TabelaDoObjeto(tabela), tabela, this,
                         QStringLiteral("_TBEmpresa"));
}

QObject* TPesquisa::tabelaPesquisaScript() const
{
    return dynamic_cast<QObject*>(F_TTBPesquisa);
}

void TPesquisa::setTabelaPesquisaScript(QObject* tabela)
{
    AtribuiEnquantoViver(F_TTBPesquisa, TabelaDoObjeto(tabela), tabela, this,
                         QStringLiteral("_TTBPesquisa"));
}

void TPesquisa::setBotoesUsuario(const QString& caption1, const QString& caption2,
                                 const TUserButtom1& botao1, const TUserButtom2& botao2)
{
    XUserCaption1 = caption1;
    XUserCaption2 = caption2;
    UserButtom1 = botao1;
    UserButtom2 = botao2;
}

int TPesquisa::Empresa() const
{
    // Without a company table the screens would read no company at all.
    if (!F_TBEmpresa)
        throw Exception(QStringLiteral("Propriedade _TBEmpresa do componente de pesquisa \"") +
                        objectName() + QStringLiteral("\" está vazia!"));
    return F_TBEmpresa->fieldByName(QStringLiteral("codigo")).asInteger();
}

void TPesquisa::AbreTabelasDaEmpresa(TTB& tbEmpresa, TTB& tabela) const
{
    // Read first, so that a missing company table throws before either of the screen's tables is
    // touched.
    const int empresa = Empresa();
    tabela.setConnection(F_Connection);
    tbEmpresa.setConnection(F_Connection);
    tbEmpresa.open();
    // The company row is found before the detail table opens, so the detail starts on the right
    // master. Company 7 gives the condition "codigo = 7".
    tbEmpresa.PosicionaTB(QStringLiteral("codigo = ") + QString::number(empresa));
    tabela.open();
}

TChavePesquisa TPesquisa::ChaveEscolhida(bool escolhido, TTB& tabela)
{
    // An empty screen gives nothing to choose, whatever the user pressed.
    return TChavePesquisa::doRegistro(escolhido, tabela);
}

void TPesquisa::LigaBotoesUsuario(QAbstractButton& botao1, QAbstractButton& botao2)
{
    botao1.setText(XUserCaption1);
    botao2.setText(XUserCaption2);
    botao1.setVisible(!XUserCaption1.isEmpty());
    botao2.setVisible(!XUserCaption2.isEmpty());
    // The handler is looked up at each click, so one assigned after this call is still used, and
    // an empty one is skipped. Having this as context ends the connection when the component is
    // destroyed. Call once for a pair of buttons, as a second call would raise the handler twice
    // per click.
    connect(&botao1, &QAbstractButton::clicked, this, [this, b = &botao1] {
        if (UserButtom1)
            UserButtom1(b, nullptr);
    });
    connect(&botao2, &QAbstractButton::clicked, this, [this, b = &botao2] {
        if (UserButtom2)
            UserButtom2(b, nullptr);
    });
}

}  // namespace zol
