// The router engine's lists ("pesq.lista" and "usuarios.online"): requests wait in
// RouteListRequests for the next walk of the route tables, which runs at most once per
// interval and answers every request that waited.
#include <exception>
#include <utility>
#include <vector>

#include "service/router/IntervalGate.h"
#include "service/router/RouterProtocol.h"
#include "service/router/RouterTexts.h"

namespace vardeck {

void TRouterProtocol::AdiarParaVarredura(RouteListRequests::Request pedido)
{
    const QString origem = pedido.origem;
    if (!FListas.add(std::move(pedido))) {
        RegistrarLog(ltWarning, QStringLiteral("Pedido de lista de %1 descartado: %2 pedidos já "
                                               "aguardam a próxima varredura das rotas")
                                    .arg(origem.left(100), QString::number(FListas.size())));
        return;
    }
    FVarredura->request();
}

void TRouterProtocol::ResponderPedidosDeVarredura()
{
    std::vector<const RouteTable*> tabelas;
    for (const TConexoes& conexao : FConexoes)
        tabelas.push_back(&conexao.Rotas);
    // What the answers send together stays within what a connection may hold back for a slow
    // broker; the rest waits for the next walk.
    for (RouteListRequests::Answer& resposta : FListas.walk(tabelas, FOptions.maxQueuedBytes)) {
        RouteListRequests::Request& pedido = resposta.request;
        // One request that fails does not keep the others from their answers.
        try {
            if (resposta.rotas) {
                ResponderListaRotas(pedido.conexao, pedido.mensagem, pedido.descricao,
                                    resposta.lista);
                Prosseguir(pedido.conexao, pedido.mensagem, pedido.descricao, pedido.origem,
                           pedido.destino);
            } else {
                ResponderUsuariosOnline(pedido.conexao, pedido.mensagem, resposta.lista);
            }
        } catch (const std::exception& error) {
            RelatarErroDeDespacho("AoReceberPublicacao", QString::fromUtf8(error.what()));
        }
    }
    if (!FListas.empty())
        FVarredura->request();
}

void TRouterProtocol::ResponderListaRotas(int conexao, TProtMsg& mensagem,
                                          const TProClienteDescricao& descricao,
                                          const QString& lista)
{
    mensagem.Acao = texto::kPesqListaResult;
    mensagem.IDDestino = mensagem.IDOrigem;
    mensagem.IDOrigem = FRouterID;
    mensagem.Mensagem = lista;
    EnviarMensagem(FConexoes[conexao].Cliente, mensagem, descricao.RouterID);
}

void TRouterProtocol::ResponderUsuariosOnline(int conexao, TProtMsg& mensagem, const QString& lista)
{
    mensagem.Mensagem = lista;
    mensagem.IDDestino = mensagem.IDOrigem;
    mensagem.IDOrigem = texto::kRouter;
    EnviarMensagem(FConexoes[conexao].Cliente, mensagem, texto::kLocal);
}

QString TRouterProtocol::ListarUsuariosOnline(int pConexao)
{
    return RouteListRequests::onlineUsers(FConexoes.at(pConexao).Rotas);
}

int TRouterProtocol::VarredurasDeTabelas() const
{
    return FListas.walks();
}

}  // namespace vardeck
