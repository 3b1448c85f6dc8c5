/*
 * Reaches the search windows through one hook shared by the whole program and lets layers stand in
 * front of each other. A layer installs itself when constructed; a request it does not override
 * goes to the one it replaced, and so on down the chain.
 */
#include "framework/data/table/SearchWindows.h"

#include "framework/data/table/TTB.h"
#include "framework/library/Exception.h"

namespace zol {

TChavePesquisa TChavePesquisa::doRegistro(bool escolhido, TTB& tabela)
{
    if (!escolhido || !tabela.active() || tabela.isEmpty())
        return {};
    // Both forms are read from the same current row, so the values and the text name one record.
    return {tabela.ValoresIndicePrimario(), tabela.RetornaValoresIndicePrimario()};
}

platform::Hook<TJanelasPesquisa*>& janelasPesquisaHook()
{
    // Built on first use, so that a layer constructed during static initialisation finds it ready.
    static platform::Hook<TJanelasPesquisa*> hook;
    return hook;
}

TJanelasPesquisa* janelasPesquisa()
{
    return janelasPesquisaHook().get();
}

TCamadaJanelasPesquisa::TCamadaJanelasPesquisa() : instalacao_(janelasPesquisaHook().install(this))
{
}

std::unique_ptr<TJanelaPesquisa> TCamadaJanelasPesquisa::criaPesquisa(
    TTB& tabela, const TParametrosPesquisa& parametros)
{
    if (!anteriores())
        throw Exception(
            QStringLiteral("As janelas de pesquisa não estão disponíveis neste programa."));
    return anteriores()->criaPesquisa(tabela, parametros);
}

std::unique_ptr<TJanelaPesquisaAvancada> TCamadaJanelasPesquisa::criaPesquisaAvancada(
    TTB& tabela, const QString& nomeVisao)
{
    if (!anteriores())
        throw Exception(QStringLiteral("A pesquisa avançada não está disponível neste programa."));
    return anteriores()->criaPesquisaAvancada(tabela, nomeVisao);
}

std::unique_ptr<QObject> TCamadaJanelasPesquisa::criaPesquisaTela(int tipoTela,
                                                                  TConnection* conexao,
                                                                  TTB* tbEmpresa)
{
    return anteriores() ? anteriores()->criaPesquisaTela(tipoTela, conexao, tbEmpresa) : nullptr;
}

}  // namespace zol
