// The router engine's lists ("pesq.lista" and "usuarios.online"): their answers walk the route
// tables, so a burst of them must not walk the tables once per request. Requests wait for the
// next walk; one walk, at most once per interval, answers every request that waited.
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "service/messages/ZOLFDTransport.h"
#include "service/router/IntervalGate.h"
#include "service/router/RouterProtocol.h"
#include "service/router/RouterTexts.h"

namespace vardeck {

namespace {

// Requests that may wait at once, and the payload bytes they may hold together; beyond either,
// a new request is dropped.
constexpr size_t kMaxPedidos = 1000;
constexpr qsizetype kMaxBytesPedidos = 16 * 1024 * 1024;
// Each distinct filter costs every route of the walk a comparison: a walk takes the requests
// of this many filters, the others wait for the next one.
constexpr size_t kMaxFiltrosPorVarredura = 16;

// What a route list filters on: a text that is not empty must equal the route's.
struct FiltroRotas {
    QString Grupo, SubGrupo, Nome, NomeInstancia, Metodos, Eventos;

    explicit FiltroRotas(const TProClienteDescricao& d)
        : Grupo(d.Grupo),
          SubGrupo(d.SubGrupo),
          Nome(d.Nome),
          NomeInstancia(d.NomeInstancia),
          Metodos(d.Metodos),
          Eventos(d.Eventos)
    {
    }
    bool aceita(const TProClienteDescricao& rota) const
    {
        const auto passa = [](const QString& filtro, const QString& valor) {
            return filtro.isEmpty() || filtro == valor;
        };
        return passa(Grupo, rota.Grupo) && passa(SubGrupo, rota.SubGrupo) &&
               passa(Nome, rota.Nome) && passa(NomeInstancia, rota.NomeInstancia) &&
               passa(Metodos, rota.Metodos) && passa(Eventos, rota.Eventos);
    }
    bool operator==(const FiltroRotas&) const = default;
};

TransportTable tabelaRotas()
{
    TransportTable lista(QStringLiteral("Rotas"));
    lista.addColumn(QStringLiteral("ROTA"), TransportFieldType::String, 1024);
    return lista;
}

TransportTable tabelaUsuariosOnline()
{
    TransportTable usuarios(QStringLiteral("UsuariosOnline"));
    for (const char* coluna :
         {"ID", "HOLDING", "USUARIO", "DISPOSITIVO", "IP", "CALLBACK", "SESSION"})
        usuarios.addColumn(QString::fromLatin1(coluna), TransportFieldType::String, 50);
    usuarios.addColumn(QStringLiteral("PRIMEIRA_COMUNICACAO"), TransportFieldType::DateTime);
    usuarios.addColumn(QStringLiteral("ULTIMA_COMUNICACAO"), TransportFieldType::DateTime);
    return usuarios;
}

void adicionarUsuario(TransportTable& usuarios, const TProClienteDescricao& rota)
{
    usuarios.appendRow({rota.ID, rota.Nome, rota.NomeInstancia, QString(), QString(), QString(),
                        QString(), platform::TDateTime(0), rota.DtUltimaMsg});
}

bool pedeLista(const TProtMsg& mensagem)
{
    return mensagem.Tipo == texto::kSysRouter && mensagem.Acao == texto::kPesqLista;
}

}  // namespace

bool TRouterProtocol::PedeVarredura(const TProtMsg& mensagem, const QString& destino)
{
    return pedeLista(mensagem) ||
           (destino == texto::kRouter && mensagem.Tipo == texto::kUsuariosOnline &&
            mensagem.Acao == texto::kSolicitacao);
}

void TRouterProtocol::AdiarParaVarredura(PedidoDeVarredura pedido)
{
    if (!FPedidosDeVarredura.empty() &&
        (FPedidosDeVarredura.size() >= kMaxPedidos ||
         FBytesPedidosDeVarredura + pedido.bytes > kMaxBytesPedidos)) {
        RegistrarLog(ltWarning, QStringLiteral("Pedido de lista de %1 descartado: %2 pedidos já "
                                               "aguardam a próxima varredura das rotas")
                                    .arg(pedido.origem.left(100),
                                         QString::number(FPedidosDeVarredura.size())));
        return;
    }
    FBytesPedidosDeVarredura += pedido.bytes;
    FPedidosDeVarredura.push_back(std::move(pedido));
    FVarredura->request();
}

void TRouterProtocol::ResponderPedidosDeVarredura()
{
    std::vector<PedidoDeVarredura> pedidos = std::exchange(FPedidosDeVarredura, {});
    FBytesPedidosDeVarredura = 0;

    // Which requests this walk takes: those of the first filters, and every online-user list.
    std::vector<FiltroRotas> filtros;
    std::vector<int> filtroDoPedido(pedidos.size(), -1);
    std::vector<bool> usuariosDaConexao(FConexoes.size(), false);
    for (size_t i = 0; i < pedidos.size(); ++i) {
        if (!pedeLista(pedidos[i].mensagem)) {
            usuariosDaConexao[size_t(pedidos[i].conexao)] = true;
            continue;
        }
        const FiltroRotas filtro(pedidos[i].descricao);
        auto it = std::find(filtros.begin(), filtros.end(), filtro);
        if (it == filtros.end() && filtros.size() < kMaxFiltrosPorVarredura)
            it = filtros.insert(filtros.end(), filtro);
        if (it != filtros.end())
            filtroDoPedido[i] = int(it - filtros.begin());
    }

    // The walk: each route's text is made once, whatever the number of lists it goes into.
    ++FVarreduras;
    std::vector<TransportTable> listas(filtros.size(), tabelaRotas());
    std::vector<TransportTable> usuarios(FConexoes.size(), tabelaUsuariosOnline());
    for (size_t k = 0; k < FConexoes.size(); ++k) {
        for (const auto& [handle, rota] : FConexoes[k].Rotas) {
            QString texto;
            for (size_t f = 0; f < filtros.size(); ++f) {
                if (!filtros[f].aceita(rota))
                    continue;
                if (texto.isNull())
                    texto = rota.ToText();
                listas[f].appendRow({texto});
            }
            if (usuariosDaConexao[k])
                adicionarUsuario(usuarios[k], rota);
        }
    }
    std::vector<QString> textosListas;
    for (const TransportTable& lista : listas)
        textosListas.push_back(TZOLFDTransport::ConvertToString(lista));
    std::vector<QString> textosUsuarios(FConexoes.size());
    for (size_t k = 0; k < FConexoes.size(); ++k) {
        if (usuariosDaConexao[k])
            textosUsuarios[k] = TZOLFDTransport::ConvertToString(usuarios[k]);
    }

    // The answers, in the order asked. What they send together stays within what a connection
    // may hold back for a slow broker; the rest waits, the first is always answered.
    qint64 enviado = 0;
    for (size_t i = 0; i < pedidos.size(); ++i) {
        PedidoDeVarredura& pedido = pedidos[i];
        const bool lista = pedeLista(pedido.mensagem);
        const QString* texto =
            lista ? (filtroDoPedido[i] < 0 ? nullptr : &textosListas[size_t(filtroDoPedido[i])])
                  : &textosUsuarios[size_t(pedido.conexao)];
        if (!texto || (enviado > 0 && enviado + texto->size() > FOptions.maxQueuedBytes)) {
            FBytesPedidosDeVarredura += pedido.bytes;
            FPedidosDeVarredura.push_back(std::move(pedido));
            continue;
        }
        enviado += texto->size();
        // One request that fails does not keep the others from their answers.
        try {
            if (lista) {
                ResponderListaRotas(pedido.conexao, pedido.mensagem, pedido.descricao, *texto);
                Prosseguir(pedido.conexao, pedido.mensagem, pedido.descricao, pedido.origem,
                           pedido.destino);
            } else {
                ResponderUsuariosOnline(pedido.conexao, pedido.mensagem, *texto);
            }
        } catch (const std::exception& error) {
            RelatarErroDeDespacho("AoReceberPublicacao", QString::fromUtf8(error.what()));
        }
    }
    if (!FPedidosDeVarredura.empty())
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
    TransportTable usuarios = tabelaUsuariosOnline();
    for (const auto& [handle, rota] : FConexoes.at(pConexao).Rotas)
        adicionarUsuario(usuarios, rota);
    return TZOLFDTransport::ConvertToString(usuarios);
}

int TRouterProtocol::VarredurasDeTabelas() const
{
    return FVarreduras;
}

}  // namespace vardeck
