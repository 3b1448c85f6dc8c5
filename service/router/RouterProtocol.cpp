// The router engine's broker connections: clients, subscriptions, last will, publishing,
// connection status and the engine's log channel.
#include "service/router/RouterProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <exception>

#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/mqtt/MqttPacket.h"
#include "service/messages/Identifiers.h"
#include "service/router/IntervalGate.h"
#include "service/router/RouterMessages.h"
#include "service/router/RouterTexts.h"
#include "service/runtime/TimerThread.h"

namespace vardeck {

using platform::MqttClient;
using platform::MqttConnectionStatus;

namespace {

// A broker drops the client that publishes on a topic MQTT does not allow: wildcards, NUL,
// control characters, more than 65,535 bytes. Identifiers come from outside, so the topics
// made of them are checked here.
bool topicoPublicavel(const QByteArray& bytes, const QString& origem, const QString& destino,
                      QString& motivo)
{
    // The limit counts UTF-8 bytes, not characters: 40,000 letters "ã" take 80,000 bytes and are
    // refused. The reason quotes at most 200 characters of the topic, so a huge identifier cannot
    // flood the log.
    if (bytes.size() > 65535) {
        motivo = QStringLiteral("Tópico longo demais para publicação: ") +
                 texto::TopicoMensagem(origem, destino).left(200);
        return false;
    }
    if (!platform::mqttTopicNameProblem(bytes).isEmpty()) {
        motivo = QStringLiteral("Tópico inválido para publicação: ") +
                 texto::TopicoMensagem(origem, destino).left(200);
        return false;
    }
    return true;
}

// TopicoMensagem in UTF-8, with one conversion and no intermediate texts: every forwarded
// message needs one.
QByteArray topicoMensagemUtf8(const QString& origem, const QString& destino)
{
    QString topico;
    // The 1 is the slash between the identifiers. The sum is the exact length, so the appends
    // below do not reallocate.
    topico.reserve(texto::kPrefixoMensagens.size() + origem.size() + 1 + destino.size());
    topico += texto::kPrefixoMensagens;
    topico += origem;
    topico += QChar('/');
    topico += destino;
    return topico.toUtf8();
}

}  // namespace

TRouterProtocol::TRouterProtocol(QObject* owner) : TRouterProtocol(owner, Options{}) {}

TRouterProtocol::TRouterProtocol(QObject* owner, Options options)
    : QObject(owner), FOptions(std::move(options))
{
    // The ID comes first because the description below uses it as Nome, NomeInstancia and ID;
    // TrocarRouterID later keeps these same three fields equal to it.
    FRouterID = GerarIDUnico();
    FTimerPing = CriarTimerPing();

    FProClienteDescricao.Create();
    FProClienteDescricao.Grupo = QStringLiteral("Router");
    FProClienteDescricao.SubGrupo = QStringLiteral("Router.SubGrupo");
    FProClienteDescricao.Nome = FRouterID;
    FProClienteDescricao.NomeInstancia = FRouterID;
    FProClienteDescricao.ID = FRouterID;
    FProClienteDescricao.Descricao = QStringLiteral("Router Client");
    FProClienteDescricao.Propriedades = QStringLiteral("Propriedades");
    FProClienteDescricao.Metodos = QStringLiteral("Metodos");
    FProClienteDescricao.Eventos = QStringLiteral("Eventos");
    FProClienteDescricao.DtUltimaMsg = platform::now();

    // Wraps a member function so that a gate runs it through Despachar: an exception is logged
    // instead of escaping into the gate, and clients retired meanwhile are freed later. The
    // operation name is kept as a bare pointer, so pass a string literal.
    const auto emDespacho = [this](const char* operacao, void (TRouterProtocol::*trabalho)()) {
        return [this, operacao, trabalho] { Despachar(operacao, [&] { (this->*trabalho)(); }); };
    };
    FZerarRotas = std::make_unique<IntervalGate>(
        FOptions.commandInterval, emDespacho("ZerarTodasRotas", &TRouterProtocol::ZerarTodasRotas));
    FRequisitarRotas = std::make_unique<IntervalGate>(
        FOptions.commandInterval, emDespacho("RequisitarRotas", &TRouterProtocol::RequisitarRotas));
    FCredencial = std::make_unique<IntervalGate>(
        FOptions.commandInterval,
        emDespacho("ResponderCredencial", &TRouterProtocol::ResponderCredenciaisPedidas));
    FVarredura = std::make_unique<IntervalGate>(
        FOptions.commandInterval,
        emDespacho("AoReceberPublicacao", &TRouterProtocol::ResponderPedidosDeVarredura));
    FRelatorioDescartes = std::make_unique<IntervalGate>(
        FOptions.commandInterval, emDespacho("EnviarMensagem", &TRouterProtocol::RelatarDescartes));

    // Only an unset folder gets the default beside the executable, which needs a QCoreApplication
    // to be known. A folder set to an empty text stays empty, and no directory is made.
    if (!FOptions.logFolder && QCoreApplication::instance())
        FOptions.logFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Log");
    if (FOptions.logFolder && !FOptions.logFolder->isEmpty())
        QDir().mkpath(*FOptions.logFolder);
}

TRouterProtocol::~TRouterProtocol()
{
    // Threads and timers first, so that no callback reaches an engine being taken apart.
    FResetThreads.clear();
    FTimerPing.reset();
    FZerarRotas.reset();
    FRequisitarRotas.reset();
    FCredencial.reset();
    FVarredura.reset();
    FRelatorioDescartes.reset();
    for (TConexoes& conexao : FConexoes) {
        if (conexao.Cliente) {
            disconnect(conexao.Cliente, nullptr, this, nullptr);
            // Deleting a client also takes it off this object's list of children, so QObject does
            // not delete it again. Clients retired with deleteLater and not yet freed are still
            // children and go with the engine.
            delete conexao.Cliente;
            conexao.Cliente = nullptr;
        }
    }
}

std::unique_ptr<TTimerThread> TRouterProtocol::CriarTimerPing()
{
    // The callback holds a bare `this`, so the thread must end before the engine does; the
    // destructor resets it ahead of the clients.
    return std::make_unique<TTimerThread>(
        true, static_cast<int>(FOptions.pingTick.count()),
        [this](TTimerThread*) { PingStrategy(); }, false);
}

bool TRouterProtocol::PingAtivo() const
{
    // PingStrategy asks this first, so a tick arriving while the timer is paused does nothing.
    return FTimerPing && !FTimerPing->Paused();
}

int TRouterProtocol::ThreadsDeResetPendentes() const
{
    // A thread that has fired still counts until its reset is over, when AoDispararReset takes it
    // off the list.
    return static_cast<int>(FResetThreads.size());
}

int TRouterProtocol::ConexaoDoCliente(MqttClient* pCliente) const
{
    if (!pCliente)
        return -1;
    const int tag = pCliente->Tag;
    // The tag alone is not enough. A client retired from slot 1 still carries tag 1, but the slot
    // now holds another pointer, so the answer is -1 and its late events are ignored.
    if (tag < 0 || tag >= QuantidadeConexoes() || FConexoes[tag].Cliente != pCliente)
        return -1;
    return tag;
}

template <typename F>
void TRouterProtocol::Despachar(const char* operacao, F&& handler)
{
    // A depth rather than a flag, because dispatches can nest: after 1, 2, 1 the outer handler is
    // still running and AposentarCliente must still defer its deletes.
    ++FDespachando;
    try {
        handler();
    } catch (const std::exception& error) {
        RelatarErroDeDespacho(operacao, QString::fromUtf8(error.what()));
    } catch (...) {
        RelatarErroDeDespacho(operacao, QStringLiteral("exceção desconhecida"));
    }
    --FDespachando;
}

void TRouterProtocol::RelatarErroDeDespacho(const char* operacao, const QString& mensagem)
{
    try {
        // RegistrarLog runs the OnLog callback, which may throw as well. Without this inner try,
        // that exception would leave Despachar from inside its catch block and skip the decrement.
        RegistrarLog(ltError,
                     QStringLiteral("[%1] Erro: %2").arg(QLatin1String(operacao), mensagem));
    } catch (const std::exception& error) {
        // The log itself failed: stderr is all that is left.
        qCritical("[%s] Erro: %s (e o registro falhou: %s)", operacao, qPrintable(mensagem),
                  error.what());
    }
}

void TRouterProtocol::AposentarCliente(MqttClient* cliente)
{
    // Freed without DISCONNECT, so the broker ends the session as lost and publishes the will.
    // Inside one of the client's own events it can only go once that event has returned.
    disconnect(cliente, nullptr, this, nullptr);
    // The count covers the whole engine, not this client: an event of connection 0 that retires
    // the client of connection 1 defers the delete too. The event loop then has to run for the
    // memory to be freed.
    if (FDespachando > 0)
        cliente->deleteLater();
    else
        delete cliente;
}

void TRouterProtocol::AdicionarConexao(const QString& pBrokerHostName, const QString& pUsername,
                                       const QString& pPassword, TTipoConexao pTipoConexao)
{
    TConexoes conexao;
    conexao.Tipo = pTipoConexao;
    conexao.BrokerHostName = pBrokerHostName;
    conexao.Username = pUsername;
    conexao.Password = pPassword;
    FConexoes.push_back(std::move(conexao));
    // The version must be set before the client is made, since RecriarCliente writes the
    // description into the last will. The new client stays unconnected until Connect or a ping
    // tick connects it.
    FProClienteDescricao.Versao = FVersao;
    RecriarCliente(QuantidadeConexoes() - 1);
}

void TRouterProtocol::RecriarCliente(int pConexao)
{
    TConexoes& conexao = FConexoes.at(pConexao);
    if (conexao.Cliente) {
        AposentarCliente(conexao.Cliente);
        // The slot is emptied at once, so an exception while the new client is being built does
        // not leave it pointing at a retired one.
        conexao.Cliente = nullptr;
    }
    auto* cliente = new MqttClient(this);
    cliente->ClientID = GerarIDAgora();
    cliente->BrokerHostName = conexao.BrokerHostName;
    cliente->Credentials = {conexao.Username, conexao.Password};
    // The tag is the connection's index, which ConexaoDoCliente uses to find the slot again; the
    // order of FConexoes must therefore not change.
    cliente->Tag = pConexao;
    cliente->KeepAliveSettings.KeepConnectionAlive = true;
    cliente->KeepAliveSettings.AutoReconnect = true;
    cliente->KeepAliveSettings.KeepAliveInterval = FOptions.clientKeepAlive;
    cliente->KeepAliveSettings.AutoReconnectInterval = FOptions.clientReconnectInterval;
    // MQTT hands the will over in the CONNECT packet, so it is fixed here, before connecting, with
    // the current router ID. That is why ResetarClients changes the ID before it calls
    // Connect(true).
    cliente->LastWillSettings.Topic = texto::TopicoMensagem(FRouterID, texto::kRouter);
    cliente->LastWillSettings.WillMessage =
        MontarMensagemRemoverRota(FRouterID, FProClienteDescricao.ToText());
    cliente->LastWillSettings.QoS = 0;
    cliente->LastWillSettings.Retain = false;
    // Beyond this many waiting bytes the oldest messages are dropped, and OnPublicationsDropped
    // reports them below.
    cliente->MaxQueuedBytes = FOptions.maxQueuedBytes;

    connect(cliente, &MqttClient::OnConnectedStatusChanged, this,
            [this](MqttClient* sender, bool connected, MqttConnectionStatus status) {
                Despachar("AoMudarStatus", [&] { AoMudarStatus(sender, connected, status); });
            });
    connect(cliente, &MqttClient::OnPublishReceived, this,
            [this](MqttClient* sender, quint16 packetId, const QString& topic,
                   const QByteArray& payload) {
                Despachar("AoReceberPublicacao", [&] {
                    // A retained publication is only logged and does not reach the message
                    // handling.
                    if (sender->PublishReceivedRetained())
                        IgnorarPublicacaoRetida(topic);
                    else
                        AoReceberPublicacao(sender, packetId, topic, payload);
                });
            });
    connect(cliente, &MqttClient::OnPublicationSkipped, this,
            [this](MqttClient* sender, const QString& topic, qint64 size) {
                Despachar("AoReceberPublicacao", [&] {
                    RegistrarLog(ltWarning, QStringLiteral("Publicação de %1 bytes ignorada (o "
                                                           "limite é %2 bytes): %3")
                                                .arg(size)
                                                .arg(sender->MaxPacketSize)
                                                .arg(topic.left(200)));
                });
            });
    connect(cliente, &MqttClient::OnPublicationsDropped, this,
            [this](MqttClient* sender, int count, qint64 bytes) {
                const int c = ConexaoDoCliente(sender);
                if (c < 0)
                    return;
                // The counts add up until RelatarDescartes reports and clears them: drops of 3 and
                // then 2 messages within one interval become one line saying 5.
                FConexoes[c].Descartadas += count;
                FConexoes[c].BytesDescartados += bytes;
                FRelatorioDescartes->request();  // one line per interval, however many go
            });
    connect(cliente, &MqttClient::OnPingResponse, this, [this](MqttClient* sender) {
        Despachar("AoReceberPing", [&] { AoReceberPing(sender); });
    });
    // Stored last: until the slot holds this pointer, ConexaoDoCliente answers -1 for the new
    // client.
    conexao.Cliente = cliente;
}

void TRouterProtocol::Connect(bool pForce)
{
    try {
        for (int i = 0; i < QuantidadeConexoes(); ++i) {
            MqttClient* atual = FConexoes[i].Cliente;
            if (atual && atual->IsConnected() && !pForce)
                continue;
            // A client that is not connected is replaced rather than reused, so it starts with a
            // new ClientID and a will for the current router ID. With pForce, connected ones are
            // replaced as well.
            RecriarCliente(i);
            // Read again from the slot, because RecriarCliente retired the client that `atual`
            // points to and may already have deleted it.
            MqttClient* cliente = FConexoes[i].Cliente;
            cliente->Connect(true);
            RegistrarLog(ltInfo, QStringLiteral("[Connect] Host: ") + FConexoes[i].BrokerHostName +
                                     QStringLiteral(" ID: ") + cliente->ClientID +
                                     QStringLiteral(" Tipo: ") + enumName(FConexoes[i].Tipo));
        }
        // Resumes the watch that Disconnect or ResetarClients paused.
        FTimerPing->RestartThread();
    } catch (const std::exception& error) {
        RegistrarLog(ltError, QStringLiteral("[Connect] ") + QString::fromUtf8(error.what()));
    }
}

void TRouterProtocol::Disconnect()
{
    try {
        // The pause comes first: an active PingStrategy treats an unconnected client as lost and
        // would connect it again. RecriarCliente then leaves fresh clients that have not been told
        // to connect.
        FTimerPing->PauseThread();
        for (int i = 0; i < QuantidadeConexoes(); ++i) {
            FConexoes[i].Rotas.clear();
            if (FConexoes[i].Cliente)
                RecriarCliente(i);
        }
    } catch (const std::exception& error) {
        RegistrarLog(ltError, QStringLiteral("[Disconnect] ") + QString::fromUtf8(error.what()));
    }
}

void TRouterProtocol::EnviarMensagem(MqttClient* pCliente, const TProtMsg& pMensagem,
                                     const QString& pRouterID)
{
    try {
        // A message for a connection that is down is dropped without a log line; it is not kept
        // for later.
        if (!pCliente || !pCliente->IsConnected())
            return;
        // A route behind another router is addressed by that router. From A to B with router R the
        // topic ends in A/R, while the message still names B; with an empty or "LOCAL" router it
        // ends in A/B. Both operands are references, so no text is copied.
        const QString& destino =
            (pRouterID.isEmpty() || pRouterID == texto::kLocal) ? pMensagem.IDDestino : pRouterID;
        const QByteArray topico = topicoMensagemUtf8(pMensagem.IDOrigem, destino);
        QString motivo;
        // The exception goes no further than the catch below, so a bad identifier costs one error
        // line and the caller carries on.
        if (!topicoPublicavel(topico, pMensagem.IDOrigem, destino, motivo))
            throw std::invalid_argument(motivo.toStdString());
        pCliente->PublishUtf8(topico, pMensagem.ToText().toUtf8(), 0, false);
    } catch (const std::exception& error) {
        RegistrarLog(ltError, QStringLiteral("[EnviarMensagem]") + QString::fromUtf8(error.what()));
    }
}

void TRouterProtocol::RegistrarLog(TLogType pLogType, const QString& pLog)
{
    // Without a listener the time is not even formatted. Otherwise OnLog runs on the calling
    // thread, before this returns.
    if (!OnLog)
        return;
    OnLog(pLogType,
          platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss.zzz"), platform::now()) +
              QChar(' ') + pLog);
}

void TRouterProtocol::EnviarRequisicaoCredencial(MqttClient* cliente, bool criada)
{
    // Published directly, since the topic is fixed and not built from identifiers. Nothing is
    // checked here: the caller must pass a connected client.
    cliente->Publish(texto::kTopicoCredencial,
                     router_messages::credentialRequest(FRouterID, criada).ToText(), 0, false);
}

void TRouterProtocol::AoConectar(MqttClient* pCliente)
{
    const int c = ConexaoDoCliente(pCliente);
    if (c < 0)
        return;
    // Built from the ID of the moment, so a connection that returns after TrocarRouterID listens
    // under the new one.
    pCliente->Subscribe(texto::FiltroMensagensPara(FRouterID), 0);
    pCliente->Subscribe(texto::kTopicoCredencial, 0);

    if (FConexoes[c].Tipo == tcSlave) {
        // Old routes go before the subscription to router commands, so that announcements arriving
        // through it are not wiped out afterwards.
        RemoverRotasConexao(c);
        pCliente->Subscribe(texto::FiltroMensagensPara(texto::kRouter), 0);
    }

    if (FConexoes[c].Tipo == tcMaster) {
        TProtMsg anuncio = router_messages::announcement(FRouterID, FProClienteDescricao);
        // kLocal makes EnviarMensagem use the message's own addressee, the router topic, instead
        // of a router ID.
        EnviarMensagem(pCliente, anuncio, texto::kLocal);
        // Unique instances of the local brokers are known to the whole network through here.
        for (const TConexoes& escrava : FConexoes) {
            if (escrava.Tipo != tcSlave)
                continue;
            for (const auto& [handle, rota] : escrava.Rotas) {
                if (!rota.NomeDeInstanciaUnica)
                    continue;
                // Works on a copy, so the table keeps the route's own RouterID. The network is
                // told this router's ID instead, because it reaches the client through here. The
                // announcement is reused, with only origin and text changed for each route.
                TProClienteDescricao repassada = rota;
                repassada.RouterID = FRouterID;
                anuncio.IDOrigem = rota.ID;
                anuncio.Mensagem = repassada.ToText();
                EnviarMensagem(pCliente, anuncio, texto::kLocal);
            }
        }
    }

    if (FConexoes[c].Tipo == tcSlave) {
        RegistrarLog(ltInfo,
                     QStringLiteral("[TRouterProtocol.AoConectar] FRouterID: ") + FRouterID);
        // Asked last, once the subscriptions above have been requested, so that answers have
        // somewhere to arrive. The connection is checked again because the calls in between may
        // have found it gone.
        if (pCliente->IsConnected())
            EnviarRequisicaoCredencial(pCliente, true);
    }
}

void TRouterProtocol::AoMudarStatus(MqttClient* pCliente, bool /*pConnected*/,
                                    MqttConnectionStatus AStatus)
{
    const int c = ConexaoDoCliente(pCliente);
    if (c < 0)
        return;
    switch (AStatus) {
        case platform::csConnectionLost: {
            RegistrarLog(ltWarning, QStringLiteral("Caiu conexão ... ID: ") + FRouterID);
            int outra = -1;
            // Takes the highest-numbered connection of the other type. With slave, master, master
            // and connection 0 lost, `outra` becomes 2; if all share one type it stays -1.
            for (int k = QuantidadeConexoes() - 1; k >= 0; --k) {
                if (FConexoes[k].Tipo != FConexoes[c].Tipo) {
                    outra = k;
                    break;
                }
            }
            if (outra >= 0) {
                RegistrarLog(ltWarning,
                             QStringLiteral("unsubscribe da conexão do id: ") + FRouterID);
                MqttClient* cliente = FConexoes[outra].Cliente;
                // Must come before TrocarRouterID, because the filter to cancel is built from the
                // old ID.
                if (cliente && cliente->IsConnected())
                    cliente->Unsubscribe(texto::FiltroMensagensPara(FRouterID));
            }
            RegistrarLog(ltWarning, QStringLiteral("trocando id... "));
            TrocarRouterID();
            RegistrarLog(ltWarning, QStringLiteral("Subscribe da conexão do id: ") + FRouterID);
            // With no connection of the other type this falls back to connection 0. If that is the
            // lost one, the check below skips it, and AoConectar subscribes with the new ID when
            // it returns.
            MqttClient* alvo = FConexoes[outra >= 0 ? outra : 0].Cliente;
            if (alvo && alvo->IsConnected())
                alvo->Subscribe(texto::FiltroMensagensPara(FRouterID), 0);
            RemoverRotasConexao(c);
            break;
        }
        case platform::csConnecting:
        case platform::csReconnecting:
            RemoverRotasConexao(c);
            break;
        case platform::csConnected: {
            AoConectar(pCliente);
            const platform::TDateTime agora = platform::now();
            // Both times start equal, so PingStrategy, which looks for a response older than the
            // request, does not take a leftover time from the previous session for an unanswered
            // ping.
            FConexoes[c].FPingRequestTime = agora;
            FConexoes[c].FPingResponseTime = agora;
            break;
        }
        default:
            break;
    }
    // Listeners are told last, after routes, ID and subscriptions have been dealt with. A client
    // no longer in its slot has returned above and is not reported.
    if (OnStatusChanged)
        OnStatusChanged(pCliente, AStatus);
}

void TRouterProtocol::IgnorarPublicacaoRetida(const QString& topico)
{
    // A broker replays what it kept at every subscription: acting on it would repeat a command
    // or bring an announcement back after every reconnection, for ever.
    RegistrarLog(ltWarning, QStringLiteral("Publicação retida ignorada: ") + topico.left(200));
}

void TRouterProtocol::RelatarDescartes()
{
    for (int c = 0; c < QuantidadeConexoes(); ++c) {
        TConexoes& conexao = FConexoes[c];
        if (conexao.Descartadas == 0)
            continue;
        RegistrarLog(ltWarning,
                     QStringLiteral("%1 mensagens (%2 bytes) descartadas na conexão %3 (%4): o "
                                    "broker não as leu a tempo, e as mais antigas foram "
                                    "descartadas para não passar de %5 bytes em espera")
                         .arg(QString::number(conexao.Descartadas),
                              QString::number(conexao.BytesDescartados), QString::number(c),
                              conexao.BrokerHostName, QString::number(FOptions.maxQueuedBytes)));
        // Cleared only after the line is written: if logging throws, the counts remain for the
        // next report.
        conexao.Descartadas = 0;
        conexao.BytesDescartados = 0;
    }
}

void TRouterProtocol::TrocarRouterID()
{
    // Changes only the ID and the description. Subscriptions and wills already made keep the old
    // ID, so each caller follows up: AoMudarStatus moves a subscription, and ResetarClients
    // replaces the clients.
    FRouterID = GerarIDUnico();
    FProClienteDescricao.Nome = FRouterID;
    FProClienteDescricao.NomeInstancia = FRouterID;
    FProClienteDescricao.ID = FRouterID;
}

}  // namespace vardeck
