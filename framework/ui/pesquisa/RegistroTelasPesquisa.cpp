/*
 * Puts itself in front of the search windows already installed and answers the screen kinds that
 * TPesquisaQEP has. The other requests go to the previous provider, which must outlive this
 * object. Without one, the two window requests raise an exception, while an unknown screen kind
 * gives null.
 */
#include "framework/ui/pesquisa/RegistroTelasPesquisa.h"

#include "framework/library/Exception.h"
#include "framework/ui/pesquisa/PesquisaQEP.h"

namespace zol {

TRegistroTelasPesquisa::TRegistroTelasPesquisa() : anteriores_(janelasPesquisa())
{
    setJanelasPesquisa(this);
}

TRegistroTelasPesquisa::~TRegistroTelasPesquisa()
{
    // Restores the previous provider just while this one is still current; if another was
    // installed later, that one stays in place.
    if (janelasPesquisa() == this)
        setJanelasPesquisa(anteriores_);
}

std::unique_ptr<TJanelaPesquisa> TRegistroTelasPesquisa::criaPesquisa(TTB& tabela, const TParametrosPesquisa& parametros)
{
    if (!anteriores_)
        throw Exception(QStringLiteral("As janelas de pesquisa não estão disponíveis neste programa."));
    return anteriores_->criaPesquisa(tabela, parametros);
}

std::unique_ptr<TJanelaPesquisaAvancada> TRegistroTelasPesquisa::criaPesquisaAvancada(TTB& tabela, const QString& nomeVisao)
{
    if (!anteriores_)
        throw Exception(QStringLiteral("A pesquisa avançada não está disponível neste programa."));
    return anteriores_->criaPesquisaAvancada(tabela, nomeVisao);
}

std::unique_ptr<QObject> TRegistroTelasPesquisa::criaPesquisaTela(int tipoTela, TConnection* conexao, TTB* tbEmpresa)
{
    if (!TPesquisaQEP::PossuiTela(tipoTela))
        return anteriores_ ? anteriores_->criaPesquisaTela(tipoTela, conexao, tbEmpresa) : nullptr;
    // The component is returned configured but not run; the caller owns it and calls Executa.
    auto componente = std::make_unique<TPesquisaQEP>();
    componente->setTipoTelaPesquisa(TTTelaPesquisa(tipoTela));
    componente->set_Connection(conexao);
    componente->set_TBEmpresa(tbEmpresa);
    return componente;
}

std::unique_ptr<TRegistroTelasPesquisa> registraTelasPesquisa()
{
    return std::make_unique<TRegistroTelasPesquisa>();
}

}  // namespace zol
