// The router engine's route tables: announcements, removals, queries, lists and credentials.
#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/core/DateTimeFormat.h"
#include "service/messages/Identifiers.h"
#include "service/router/RouterMessages.h"
#include "service/router/RouterProtocol.h"
#include "service/router/RouterTexts.h"

namespace vardeck {

using Handle = RouteTable::Handle;
using platform::MqttClient;

namespace {

// Works on its own copy, so the caller's text stays as it is. "a|b" becomes "a/b", which can't be
// undone, since a slash that was there before looks the same. AdicionarRota puts two description
// texts through it before they go into a removal's parameters.
QString comBarras(QString texto)
{
    return texto.replace(QChar('|'), QChar('/'));
}

}  // namespace

// Route query ("pesq" to "ROUTER") ------------------------------------------------------------

bool TRouterProtocol::ConsultarRota(int conexao, TProtMsg& mensagem,
                                    TProClienteDescricao& descricao, const QString& origem)
{
    const RouteTable& rotasDaConexao = FConexoes[conexao].Rotas;
    // The asker's own route on this connection sets how the query is answered. An asker without a
    // route here gets the plain mode, with one answer per match.
    const Handle perguntador = rotasDaConexao.lastById(mensagem.IDOrigem);
    const bool maisDisponivel =
        perguntador != RouteTable::npos &&
        rotasDaConexao.at(perguntador).TipoComunicacao == ctMaiorDisponibilidade;

    QStringList linhas;
    // Read only once a line has been kept, so the starting 0 never shuts out a first match,
    // whatever its availability.
    qint32 disponibilidadeUltima = 0;
    for (int k = 0; k < QuantidadeConexoes(); ++k) {
        const RouteTable& rotas = FConexoes[k].Rotas;
        // The name asked for may be an instance name or a client ID. The tables of all connections
        // are searched, the asker's included.
        for (const Handle h : rotas.withInstanceOrId(descricao.NomeInstancia)) {
            const TProClienteDescricao& rota = rotas.at(h);
            if (maisDisponivel && !linhas.isEmpty()) {
                // Keeps a single best line. With availabilities 3, 5, 5 the first is taken, the
                // second replaces it, and the third is skipped as a tie.
                if (rota.Disponibilidade <= disponibilidadeUltima)
                    continue;  // ties keep the earlier route
                linhas.removeLast();
            }
            TProClienteDescricao linha = rota;
            // A client on another connection is reached through this router, so the asker must see
            // this router's ID there. The change is made on a copy, so the stored route keeps its
            // own RouterID.
            if (k != conexao)
                linha.RouterID = FRouterID;
            linhas.append(linha.ToText());
            disponibilidadeUltima = rota.Disponibilidade;
        }
    }

    if (linhas.isEmpty()) {
        // Unknown here: the first master asks the upper router, which answers the asker.
        for (const TConexoes& c : FConexoes) {
            if (c.Tipo != tcMaster)
                continue;
            // Answers travel along the RouterID in the query's description (see the send at the
            // end of this method), so putting this router's ID there leads the upper router's
            // answer back through here.
            descricao.RouterID = FRouterID;
            mensagem.Mensagem = descricao.ToText();
            EnviarMensagem(c.Cliente, mensagem, texto::kLocal);
            break;
        }
        // False makes Prosseguir stop, so a query passed upwards is not also handled as an
        // announcement.
        return false;
    }

    // Each match goes out as its own "add" message from "ROUTER", on the connection that asked,
    // through the router named in the query.
    for (const QString& linha : linhas) {
        TProtMsg resposta;
        resposta.Create();
        resposta.IDOrigem = texto::kRouter;
        resposta.IDDestino = origem;
        resposta.Tipo = texto::kSysRouter;
        resposta.Acao = texto::kAdd;
        resposta.Mensagem = linha;
        EnviarMensagem(FConexoes[conexao].Cliente, resposta, descricao.RouterID);
    }
    return true;
}

// Announcements to "ROUTER" -------------------------------------------------------------------

void TRouterProtocol::TratarAnuncioRouter(int conexao, TProtMsg& mensagem,
                                          TProClienteDescricao& descricao, Handle& indiceRota)
{
    indiceRota = FConexoes[conexao].Rotas.firstById(mensagem.IDOrigem);
    // Must be read before AdicionarRota, which sets indiceRota to the stored route. Read later, a
    // first announcement would look like a known one.
    const bool novo = indiceRota == RouteTable::npos;

    // Only slave connections store routes here. On a master an "add" still reaches the relay step
    // below, but leaves its table alone.
    if (mensagem.Acao == texto::kAdd && FConexoes[conexao].Tipo == tcSlave) {
        AdicionarRota(conexao, mensagem, indiceRota);
    } else if (mensagem.Acao == texto::kDel && indiceRota != RouteTable::npos) {
        // False means an update that changed nothing, so there is nothing to pass on.
        if (!RemoverRotaAnunciada(conexao, mensagem, descricao, indiceRota))
            return;
    }

    // An unknown sender gets through with whatever action it used, a "del" included. A "del" from
    // a known sender does not, because RemoverRotaAnunciada has already told the masters.
    if (novo || mensagem.Acao == texto::kAdd) {
        for (int k = 0; k < QuantidadeConexoes(); ++k) {
            if (k == conexao || FConexoes[k].Tipo != tcMaster)
                continue;
            descricao.RouterID = FRouterID;
            mensagem.Mensagem = descricao.ToText();
            // Only instances whose name is unique in the network are announced upwards, and they
            // carry this router's ID, so the master side sees them as reached through here.
            if (descricao.NomeDeInstanciaUnica)
                EnviarMensagem(FConexoes[k].Cliente, mensagem, texto::kLocal);
        }
    }
}

// Drops an announced route and spreads the news: first to the removed client if the removal is
// permanent, then for the clients behind it, then to the masters and the local clients. Returns
// false only for an update whose ID, instance name and router all match the stored route.
bool TRouterProtocol::RemoverRotaAnunciada(int conexao, TProtMsg& mensagem,
                                           TProClienteDescricao& descricao, Handle indiceRota)
{
    MqttClient* recebedor = FConexoes[conexao].Cliente;
    // A copy, because the route may be removed a few lines below while its fields are needed to
    // the end. The reference to its ID points into this copy.
    const TProClienteDescricao rota = FConexoes[conexao].Rotas.at(indiceRota);
    const QString& removido = rota.ID;
    const QString parametro = mensagem.Parametro1.toLower();

    if (parametro == texto::kPermanente) {
        mensagem.IDDestino = removido;  // the removed client learns it was removed
        EnviarMensagem(recebedor, mensagem, texto::kLocal);
    }
    // An update leaves the route in the table; any other parameter, or none, removes it.
    if (parametro != texto::kUpdate)
        FConexoes[conexao].Rotas.remove(indiceRota);
    if (parametro == texto::kUpdate && descricao.ID == rota.ID &&
        descricao.NomeInstancia == rota.NomeInstancia && descricao.RouterID == rota.RouterID)
        return false;

    // Clients reached through the removed router: their removals come back to this router on
    // its "ROUTER" subscription and are handled one by one.
    for (const TConexoes& c : FConexoes) {
        // Tables of all connections are searched, but the notices go out on the connection the
        // removal came from. This loop removes no route itself.
        const QList<Handle> atras = c.Rotas.withRouterId(removido);
        for (auto it = atras.crbegin(); it != atras.crend(); ++it) {
            TProtMsg remocao;
            remocao.FromText(MontarMensagemRemoverRota(c.Rotas.at(*it).ID, QString()));
            EnviarMensagem(recebedor, remocao, texto::kLocal);
        }
    }

    // Saved before the loop, since telling a master overwrites descricao.RouterID with this
    // router's ID. Without the saved value, the test on local clients would depend on whether a
    // master comes first in the list.
    const QString roteadorRemovido = descricao.RouterID;
    for (const TConexoes& c : FConexoes) {
        if (c.Tipo == tcMaster) {
            descricao.RouterID = FRouterID;
            mensagem.IDDestino = texto::kRouter;
            mensagem.Mensagem = descricao.ToText();
            EnviarMensagem(c.Cliente, mensagem, texto::kLocal);
            continue;
        }
        if (!c.Cliente || !c.Cliente->IsConnected())
            continue;  // nothing could be sent on it
        for (const auto& [handle, local] : c.Rotas) {
            // Clients behind the router named in the removal's description are left out; clients
            // with a local route are not filtered here. With "R1" in the description, a route
            // through "R1" is skipped and one through "R2" goes on to the next test.
            if (!texto::RotaLocal(local.RouterID) && local.RouterID == roteadorRemovido)
                continue;
            mensagem.IDDestino = local.ID;
            // Keeps the notice from going back through the router that sent it.
            if (mensagem.IDOrigem != local.RouterID)
                EnviarMensagem(c.Cliente, mensagem, local.RouterID);
        }
    }
    return true;
}

// Relayed announcements and credentials ---------------------------------------------------------

void TRouterProtocol::TratarAnuncioRepassado(int conexao, TProtMsg& mensagem,
                                             TProClienteDescricao& descricao)
{
    const bool add = mensagem.Acao == texto::kAdd;
    const bool del = mensagem.Acao == texto::kDel;
    // The notices about clients behind a router that left carry no description: the removed
    // client is then the notice's origin. Without this, the route would outlive its router and
    // queries would still be answered with it.
    const QString& removido = del && descricao.ID.isEmpty() ? mensagem.IDOrigem : descricao.ID;
    // The table being changed is that of the receiving connection, yet the change sits inside the
    // loop over slaves: with no slave connection nothing is stored or removed.
    for (int s = 0; s < QuantidadeConexoes(); ++s) {
        if (FConexoes[s].Tipo != tcSlave)
            continue;
        // Looked up again on each pass, because the pass before may have added or removed this
        // very route. After a "del" the second slave finds none and skips the removal.
        Handle indiceRota = FConexoes[conexao].Rotas.firstById(del ? removido : descricao.ID);
        if (add)
            AdicionarRota(conexao, mensagem, indiceRota);
        else if (del && indiceRota != RouteTable::npos)
            FConexoes[conexao].Rotas.remove(indiceRota);

        // The addressee, when it is a client of this local broker, receives the message; and
        // the holder of a unique name that another instance took, when it is one, is told. The
        // holder is found by the origin whatever the message is addressed to: the upper router
        // addresses it to this router.
        const RouteTable& rotas = FConexoes[s].Rotas;
        const QString origem = mensagem.IDOrigem;
        QList<Handle> envolvidas;
        const QList<Handle> destinatarios = rotas.withId(mensagem.IDDestino);
        const QList<Handle> titulares = rotas.withId(origem);
        // Gives each client one turn even if it is both addressee and origin: {2, 5} and {5, 7}
        // give {2, 5, 7}. std::set_union needs both lists in ascending order, so withId has to
        // keep returning them that way.
        std::set_union(destinatarios.begin(), destinatarios.end(), titulares.begin(),
                       titulares.end(), std::back_inserter(envolvidas));
        for (const Handle h : envolvidas) {
            // The handles are a snapshot, so each is checked again before at() reads its route.
            if (!rotas.contains(h))
                continue;
            const TProClienteDescricao rota = rotas.at(h);
            if (mensagem.IDDestino == rota.ID) {
                descricao.RouterID = FRouterID;
                // A "del" keeps its origin: the test for the permanent holder below still compares
                // it with the route's ID.
                if (!del)
                    mensagem.IDOrigem = FRouterID;
                if (add || del)
                    mensagem.Mensagem = descricao.ToText();
                EnviarMensagem(FConexoes[s].Cliente, mensagem, rota.RouterID);
            }
            // The origin is the client losing its name, so the notice is turned round and
            // addressed to it.
            if (del && mensagem.Parametro1 == texto::kPermanente && mensagem.IDOrigem == rota.ID) {
                mensagem.IDDestino = mensagem.IDOrigem;
                EnviarMensagem(FConexoes[s].Cliente, mensagem, texto::kLocal);
            }
        }
    }
}

void TRouterProtocol::ResponderCredenciaisPedidas()
{
    // The set is emptied before the first answer, so a request that arrives meanwhile goes into a
    // fresh set and waits for the next run, without disturbing this loop.
    for (const int conexao : std::exchange(FCredenciaisPedidas, {}))
        ResponderCredencial(conexao);
}

void TRouterProtocol::ResponderCredencial(int conexao)
{
    // This connection goes first, while the slave tables still list their clients: removal notices
    // are addressed to the routes in those tables. ZerarTodasRotas runs from the last connection
    // to the first, so alone it could empty a slave's table before its clients were told of the
    // master's routes.
    RemoverRotasConexao(conexao);
    ZerarTodasRotas();

    // Announces the router itself to the master. The slaves' clients are asked to announce
    // themselves only after the tables are empty, so that their answers fill them afresh.
    EnviarMensagem(FConexoes[conexao].Cliente,
                   router_messages::announcement(FRouterID, FProClienteDescricao), texto::kLocal);

    for (const TConexoes& c : FConexoes) {
        if (c.Tipo == tcSlave && c.Cliente && c.Cliente->IsConnected())
            EnviarRequisicaoCredencial(c.Cliente, true);
    }
}

// Table operations ------------------------------------------------------------------------------

void TRouterProtocol::AdicionarRota(int pConexao, const TProtMsg& pMensagem, Handle& pIndiceRota)
{
    // On entry pIndiceRota is the sender's known route or npos; on success it is the stored route.
    // A refused announcement leaves it untouched. An exception is logged and goes no further, but
    // steps already taken are not rolled back.
    try {
        TProClienteDescricao nova;
        nova.FromText(pMensagem.Mensagem);
        // These five texts are required; an announcement without one of them is dropped with no
        // log line.
        if (nova.Grupo.isEmpty() || nova.SubGrupo.isEmpty() || nova.Nome.isEmpty() ||
            nova.NomeInstancia.isEmpty() || nova.ID.isEmpty())
            return;
        // Routes behind another router are only taken for instances unique in the network.
        if (!nova.RouterID.isEmpty() && !nova.NomeDeInstanciaUnica)
            return;
        // Checked before any notice goes out, so a route that is refused never costs the present
        // holder its name.
        if (!RotaCabe(pConexao, nova, pIndiceRota))
            return;

        if (nova.NomeDeInstanciaUnica || nova.SubGrupo == texto::kDynamicBackup) {
            // The holders of the instance name, each once even as some are deleted on the way.
            std::vector<std::pair<int, Handle>> titulares;
            // Collected first, because the loop that follows can remove routes from the tables
            // being walked.
            for (int k = 0; k < QuantidadeConexoes(); ++k) {
                for (const Handle h : FConexoes[k].Rotas.withInstance(nova.NomeInstancia))
                    titulares.emplace_back(k, h);
            }
            for (const auto& [k, h] : titulares) {
                if (!FConexoes[k].Rotas.contains(h))
                    continue;
                const TProClienteDescricao titular = FConexoes[k].Rotas.at(h);
                TProtMsg remocao = router_messages::removal(titular);
                // The same client is only an update: if "A" holds the name on connection 1 and now
                // announces on connection 0, its old route is removed. If "B" announces that name
                // without a route here, "A" gets a permanent removal, while this loop leaves its
                // route in the table.
                if (pIndiceRota != RouteTable::npos || titular.ID == nova.ID) {
                    remocao.Parametro1 = texto::kUpdate;
                    if (pIndiceRota == RouteTable::npos) {
                        RegistrarLog(
                            ltWarning,
                            QStringLiteral(
                                "Excluindo uma rota que está sendo atualizada, possivelmente "
                                "foi uma troca de conexão entre router externo e router "
                                "interno:\r\n") +
                                titular.ToText() + QStringLiteral("\r\nConexãoRota: ") +
                                QString::number(k) + QStringLiteral(" ConexãoComunicação: ") +
                                QString::number(pConexao));
                        FConexoes[k].Rotas.remove(h);
                    }
                } else {
                    // A new instance takes the name: the holder is told who took it and where.
                    remocao.Parametro1 = texto::kPermanente;
                    remocao.Parametro2 = comBarras(nova.ToText());
                    remocao.Parametro3 = comBarras(FProClienteDescricao.ToText());
                }
                // Sent on the connection where the holder is known, which may differ from the one
                // the announcement came on.
                EnviarMensagem(FConexoes[k].Cliente, remocao, texto::kLocal);
            }
        }

        RouteTable& rotas = FConexoes[pConexao].Rotas;
        // A handle whose route has gone falls through to append, which gives the caller a valid
        // one.
        if (pIndiceRota != RouteTable::npos && rotas.contains(pIndiceRota))
            rotas.replace(pIndiceRota, nova);
        else
            pIndiceRota = rotas.append(nova);

        // With a single connection this clean-up is skipped altogether.
        if (texto::RotaLocal(nova.RouterID) && QuantidadeConexoes() > 1) {
            // The instance is local now: the same instance known through other routers goes.
            // "LOCAL" names no router, so a route marked so is local too (and the route just
            // added is never among those removed).
            std::vector<std::pair<int, Handle>> remotas;
            // Includes the connection just announced on. Handles are gathered before anything is
            // removed, as above.
            for (int k = 0; k < QuantidadeConexoes(); ++k) {
                const RouteTable& tabela = FConexoes[k].Rotas;
                for (const Handle h : tabela.withInstance(nova.NomeInstancia)) {
                    if (!texto::RotaLocal(tabela.at(h).RouterID))
                        remotas.emplace_back(k, h);
                }
            }
            for (const auto& [k, h] : remotas) {
                if (!FConexoes[k].Rotas.contains(h))
                    continue;
                // Copied before the removal, since the notice is built from its fields.
                const TProClienteDescricao remota = FConexoes[k].Rotas.at(h);
                FConexoes[k].Rotas.remove(h);
                TProtMsg remocao = router_messages::removal(remota);
                for (const TConexoes& s : FConexoes) {
                    if (s.Tipo != tcSlave || !s.Cliente || !s.Cliente->IsConnected())
                        continue;
                    // One message is built per removed route and only its addressee changes, so 2
                    // removed routes and 10 local clients make 20 sends.
                    for (const auto& [handle, q] : s.Rotas) {
                        remocao.IDDestino = q.ID;
                        EnviarMensagem(s.Cliente, remocao, texto::kLocal);
                    }
                }
            }
        }
    } catch (const std::exception& error) {
        RegistrarLog(ltError,
                     QStringLiteral("[AdicionarRota] Erro: ") + QString::fromUtf8(error.what()));
    }
}

bool TRouterProtocol::RotaCabe(int conexao, const TProClienteDescricao& nova, Handle indiceRota)
{
    // Pairs each text with the label used in the warning. The pointers lead into nova, so no text
    // is copied, and they hold only during this call. A new text field in the description needs an
    // entry here to be bounded.
    const std::pair<const char*, const QString*> textos[] = {{"Grupo", &nova.Grupo},
                                                             {"SubGrupo", &nova.SubGrupo},
                                                             {"Nome", &nova.Nome},
                                                             {"NomeInstancia", &nova.NomeInstancia},
                                                             {"ID", &nova.ID},
                                                             {"Versao", &nova.Versao},
                                                             {"Descricao", &nova.Descricao},
                                                             {"Propriedades", &nova.Propriedades},
                                                             {"Dominio", &nova.Dominio},
                                                             {"Metodos", &nova.Metodos},
                                                             {"Eventos", &nova.Eventos},
                                                             {"RouterID", &nova.RouterID}};
    for (const auto& [campo, texto] : textos) {
        // The limit itself still fits: with 1024, a text of 1024 passes and one of 1025 is
        // refused. QString::size() counts UTF-16 units, so a character outside the basic plane
        // counts as two.
        if (texto->size() > FOptions.maxDescriptionField) {
            // The ID may itself be the oversized text, so only its first 100 characters reach the
            // log.
            RegistrarLog(ltWarning, QStringLiteral("[AdicionarRota] Rota de %1 recusada: %2 com %3 "
                                                   "caracteres (o limite é %4)")
                                        .arg(nova.ID.left(100), QLatin1String(campo),
                                             QString::number(texto->size()),
                                             QString::number(FOptions.maxDescriptionField)));
            return false;
        }
    }
    const RouteTable& rotas = FConexoes[conexao].Rotas;
    // Replacing a route does not make the table grow, so clients already known can still update
    // when it is full.
    const bool substitui = indiceRota != RouteTable::npos && rotas.contains(indiceRota);
    // With a limit of 250,000, a new route is taken at 249,999 stored routes and refused at
    // 250,000.
    if (!substitui && rotas.size() >= FOptions.maxRoutesPerConnection) {
        RegistrarLog(ltWarning, QStringLiteral("[AdicionarRota] Rota de %1 recusada: a conexão %2 "
                                               "já tem %3 rotas (o limite)")
                                    .arg(nova.ID.left(100), QString::number(conexao),
                                         QString::number(rotas.size())));
        return false;
    }
    return true;
}

void TRouterProtocol::RemoverRotasConexao(int pConexao)
{
    // at() throws on an index out of range, so a bad connection number changes nothing.
    TConexoes& origem = FConexoes.at(pConexao);
    for (int k = QuantidadeConexoes() - 1; k >= 0; --k) {
        const TConexoes& outra = FConexoes[k];
        // Only connections of the other type are told: slave clients hear of lost master routes
        // and the reverse. The same test leaves out the connection being emptied.
        if (outra.Tipo == origem.Tipo || !outra.Cliente || !outra.Cliente->IsConnected())
            continue;  // nothing would be sent on an unconnected client
        // Every lost route is told to every client of the other table, so 3 routes and 4 clients
        // make 12 messages.
        for (auto r = origem.Rotas.rbegin(); r != origem.Rotas.rend(); ++r) {
            TProtMsg remocao = router_messages::removal(r->second);
            for (auto q = outra.Rotas.rbegin(); q != outra.Rotas.rend(); ++q) {
                remocao.IDDestino = q->second.ID;
                EnviarMensagem(outra.Cliente, remocao, texto::kLocal);
            }
        }
    }
    // Cleared last, because the notices are built from these routes. It happens even when no other
    // connection could be told.
    origem.Rotas.clear();
}

void TRouterProtocol::ZerarTodasRotas()
{
    RegistrarLog(ltInfo,
                 QStringLiteral("[TRouterProtocol.ZerarTodasRotas] Zerando todas as rotas..."));
    for (int k = QuantidadeConexoes() - 1; k >= 0; --k)
        RemoverRotasConexao(k);
}

void TRouterProtocol::RequisitarRotas()
{
    RegistrarLog(
        ltInfo, QStringLiteral("[TRouterProtocol.RequisitarRotas] Requisitando todas as rotas..."));
    // Only asks; no table is emptied here, so known routes stay in use until the clients' new
    // announcements replace them.
    for (int k = QuantidadeConexoes() - 1; k >= 0; --k) {
        const TConexoes& c = FConexoes[k];
        if (c.Tipo == tcSlave && c.Cliente && c.Cliente->IsConnected())
            EnviarRequisicaoCredencial(c.Cliente, false);
    }
}

QString TRouterProtocol::RetornarRotas() const
{
    const QString quebra = QStringLiteral("\r\n");
    QString texto;
    for (int i = 0; i < QuantidadeConexoes(); ++i) {
        const TConexoes& c = FConexoes[i];
        // Each connection gets a heading with its index, even when it has no routes; one without a
        // client shows an empty ID.
        texto += quebra + QString::number(i) + QStringLiteral(" - ") +
                 (c.Cliente ? c.Cliente->ClientID : QString());
        for (const auto& [handle, rota] : c.Rotas) {
            texto += quebra + QStringLiteral("   Grupo: ") + rota.Grupo;
            texto += quebra + QStringLiteral("   SubGrupo: ") + rota.SubGrupo;
            texto += quebra + QStringLiteral("   Nome: ") + rota.Nome;
            texto += quebra + QStringLiteral("   ID: ") + rota.ID;
            texto += quebra + QStringLiteral("   Versao: ") + rota.Versao;
            texto += quebra + QStringLiteral("   Descricao: ") + rota.Descricao;
            texto += quebra + QStringLiteral("   Propriedades: ") + rota.Propriedades;
            texto += quebra + QStringLiteral("   Metodos: ") + rota.Metodos;
            texto += quebra + QStringLiteral("   Eventos: ") + rota.Eventos;
            texto += quebra + QStringLiteral("   RouterID: ") + rota.RouterID;
            texto += quebra + QStringLiteral("   Disponibilidade: ") +
                     QString::number(rota.Disponibilidade);
            // In this pattern "nn" is the minutes, as "mm" is already the month.
            texto +=
                quebra + QStringLiteral("   DtUltimaMsg: ") +
                platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), rota.DtUltimaMsg);
            texto += quebra;
        }
    }
    return texto;
}

int TRouterProtocol::RetornarQtdeRotas() const
{
    int total = 0;
    // Adds up table entries, not distinct clients: one known on two connections counts twice.
    for (const TConexoes& c : FConexoes)
        total += c.Rotas.size();
    return total;
}

}  // namespace vardeck
