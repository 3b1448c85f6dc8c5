#include "service/router/RouteListRequests.h"

#include <algorithm>
#include <utility>

#include "service/messages/ZOLFDTransport.h"
#include "service/router/RouterTexts.h"

namespace vardeck {

namespace {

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

bool pedeListaRotas(const TProtMsg& mensagem)
{
    return mensagem.Tipo == texto::kSysRouter && mensagem.Acao == texto::kPesqLista;
}

}  // namespace

bool RouteListRequests::asksForList(const TProtMsg& mensagem, const QString& destino)
{
    return pedeListaRotas(mensagem) ||
           (destino == texto::kRouter && mensagem.Tipo == texto::kUsuariosOnline &&
            mensagem.Acao == texto::kSolicitacao);
}

bool RouteListRequests::add(Request request)
{
    if (!pending_.empty() && (pending_.size() >= limits_.maxRequests ||
                              pendingBytes_ + request.bytes > limits_.maxBytes))
        return false;
    pendingBytes_ += request.bytes;
    pending_.push_back(std::move(request));
    return true;
}

std::vector<RouteListRequests::Answer> RouteListRequests::walk(
    const std::vector<const RouteTable*>& tabelas, qint64 budget)
{
    std::vector<Request> pedidos = std::exchange(pending_, {});
    pendingBytes_ = 0;

    // Which requests this walk takes: those of the first filters, and every online-user list.
    std::vector<FiltroRotas> filtros;
    std::vector<int> filtroDoPedido(pedidos.size(), -1);
    std::vector<bool> usuariosDaConexao(tabelas.size(), false);
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        if (!pedeListaRotas(pedidos[i].mensagem)) {
            usuariosDaConexao[std::size_t(pedidos[i].conexao)] = true;
            continue;
        }
        const FiltroRotas filtro(pedidos[i].descricao);
        auto it = std::find(filtros.begin(), filtros.end(), filtro);
        if (it == filtros.end() && filtros.size() < limits_.maxFiltersPerWalk)
            it = filtros.insert(filtros.end(), filtro);
        if (it != filtros.end())
            filtroDoPedido[i] = int(it - filtros.begin());
    }

    // The walk: each route's text is made once, whatever the number of lists it goes into.
    ++walks_;
    std::vector<TransportTable> listas(filtros.size(), tabelaRotas());
    std::vector<TransportTable> usuarios(tabelas.size(), tabelaUsuariosOnline());
    for (std::size_t k = 0; k < tabelas.size(); ++k) {
        for (const auto& [handle, rota] : *tabelas[k]) {
            QString texto;
            for (std::size_t f = 0; f < filtros.size(); ++f) {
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
    std::vector<QString> textosUsuarios(tabelas.size());
    for (std::size_t k = 0; k < tabelas.size(); ++k) {
        if (usuariosDaConexao[k])
            textosUsuarios[k] = TZOLFDTransport::ConvertToString(usuarios[k]);
    }

    std::vector<Answer> respostas;
    qint64 enviado = 0;
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        const bool rotas = pedeListaRotas(pedidos[i].mensagem);
        const QString* texto =
            rotas
                ? (filtroDoPedido[i] < 0 ? nullptr : &textosListas[std::size_t(filtroDoPedido[i])])
                : &textosUsuarios[std::size_t(pedidos[i].conexao)];
        if (!texto || (enviado > 0 && enviado + texto->size() > budget)) {
            pendingBytes_ += pedidos[i].bytes;
            pending_.push_back(std::move(pedidos[i]));
            continue;
        }
        enviado += texto->size();
        respostas.push_back({std::move(pedidos[i]), *texto, rotas});
    }
    return respostas;
}

QString RouteListRequests::onlineUsers(const RouteTable& rotas)
{
    TransportTable usuarios = tabelaUsuariosOnline();
    for (const auto& [handle, rota] : rotas)
        adicionarUsuario(usuarios, rota);
    return TZOLFDTransport::ConvertToString(usuarios);
}

}  // namespace vardeck
