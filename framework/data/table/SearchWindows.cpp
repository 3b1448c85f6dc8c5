#include "framework/data/table/SearchWindows.h"

#include "framework/library/Exception.h"

namespace zol {
namespace {
TJanelasPesquisa* registradas = nullptr;
}

void setJanelasPesquisa(TJanelasPesquisa* janelas)
{
    registradas = janelas;
}

TJanelasPesquisa* janelasPesquisa()
{
    return registradas;
}

TCamadaJanelasPesquisa::TCamadaJanelasPesquisa() : anteriores_(registradas)
{
    registradas = this;
}

TCamadaJanelasPesquisa::~TCamadaJanelasPesquisa()
{
    if (registradas == this)
        registradas = anteriores_;
}

std::unique_ptr<TJanelaPesquisa> TCamadaJanelasPesquisa::criaPesquisa(
    TTB& tabela, const TParametrosPesquisa& parametros)
{
    if (!anteriores_)
        throw Exception(
            QStringLiteral("As janelas de pesquisa não estão disponíveis neste programa."));
    return anteriores_->criaPesquisa(tabela, parametros);
}

std::unique_ptr<TJanelaPesquisaAvancada> TCamadaJanelasPesquisa::criaPesquisaAvancada(
    TTB& tabela, const QString& nomeVisao)
{
    if (!anteriores_)
        throw Exception(QStringLiteral("A pesquisa avançada não está disponível neste programa."));
    return anteriores_->criaPesquisaAvancada(tabela, nomeVisao);
}

std::unique_ptr<QObject> TCamadaJanelasPesquisa::criaPesquisaTela(int tipoTela,
                                                                  TConnection* conexao,
                                                                  TTB* tbEmpresa)
{
    return anteriores_ ? anteriores_->criaPesquisaTela(tipoTela, conexao, tbEmpresa) : nullptr;
}

}  // namespace zol
