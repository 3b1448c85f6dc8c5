#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/core/DateTime.h"
#include "platform/mqtt/MqttClient.h"
#include "service/messages/ProtMsg.h"
#include "service/messages/ServiceTypes.h"
#include "service/router/RouteListRequests.h"
#include "service/router/RouteTable.h"

namespace vardeck {

class IntervalGate;
class TTimerThread;

// One broker connection of the router: its client, its route table and its ping stamps.
struct TConexoes {
    platform::MqttClient* Cliente = nullptr;  // owned by the engine
    RouteTable Rotas;
    TTipoConexao Tipo = tcSlave;
    platform::TDateTime FPingRequestTime = 0;
    platform::TDateTime FPingResponseTime = 0;
    // Messages its client dropped for a slow broker and that the log has not told yet.
    int Descartadas = 0;
    qint64 BytesDescartados = 0;
    // Kept across client re-creation.
    QString BrokerHostName;
    QString Username;
    QString Password;
};

using TAoMudarStatusConexao = std::function<void(platform::MqttClient* pTTMSMQTTClient,
                                                 platform::MqttConnectionStatus AStatus)>;
// The message is the engine's own record: a handler may read it as the engine holds it.
using TAoReceberMensagem =
    std::function<void(platform::MqttClient* pTTMSMQTTClient, TProtMsg& pMensagem)>;
using TOnLog = std::function<void(TLogType pLogType, const QString& pLog)>;

// The router engine: one MQTT client per configured broker connection, a route table per
// connection learnt from the clients' announcements, route queries and router commands, and
// forwarding of every other message to the connection where its destination is known or up
// to the master connections. Everything runs in the thread that owns the engine (the main
// thread); the clients raise their events there and the timer threads call back there.
class TRouterProtocol : public QObject {
    Q_OBJECT
public:
    // Intervals the router runs on. The defaults are the production values; tests shorten them.
    // Keep answerLimit below quietLimit: a quiet connection is pinged again each quietLimit,
    // which restarts the wait for the answer.
    struct Options {
        std::chrono::milliseconds pingTick{10'000};
        std::chrono::milliseconds quietLimit{100'000};  // a connection this quiet is pinged
        std::chrono::milliseconds answerLimit{30'000};  // an unanswered ping drops it
        std::chrono::milliseconds resetDelay{1'000};    // "resetarclients" runs this much later
        std::chrono::seconds clientKeepAlive{120};
        std::chrono::milliseconds clientReconnectInterval{30'000};
        // "zerarrotas", "requisitarrotas", "credencial" and the lists walk the route tables or
        // make every client announce itself again: each runs at most once per interval, and a
        // burst is served by one run.
        std::chrono::milliseconds commandInterval{1'000};
        // Bounds on what clients can make the router hold, far beyond what an installation
        // reaches: the characters of each text of an announced description, the routes of one
        // connection, and the bytes a connection holds back for a slow broker (beyond them the
        // oldest messages are dropped).
        int maxDescriptionField = 1024;
        int maxRoutesPerConnection = 250'000;
        qint64 maxQueuedBytes = 64 * 1024 * 1024;
        // Folder made at creation for the service's logs; by default "Log" beside the
        // executable. Empty: none is made.
        std::optional<QString> logFolder;
    };

    explicit TRouterProtocol(QObject* owner = nullptr);
    TRouterProtocol(QObject* owner, Options options);
    ~TRouterProtocol() override;

    TAoMudarStatusConexao OnStatusChanged;
    TAoReceberMensagem OnReciveMessage;
    TOnLog OnLog;

    const QString& Versao() const { return FVersao; }
    void SetVersao(const QString& value) { FVersao = value; }

    // Broker connections ----------------------------------------------------------------
    void AdicionarConexao(const QString& pBrokerHostName, const QString& pUsername,
                          const QString& pPassword, TTipoConexao pTipoConexao);
    void RecriarCliente(int pConexao);
    void Connect(bool pForce);
    void Disconnect();
    void EnviarMensagem(platform::MqttClient* pCliente, const TProtMsg& pMensagem,
                        const QString& pRouterID);
    void RegistrarLog(TLogType pLogType, const QString& pLog);

    // Receiving -------------------------------------------------------------------------
    void AoReceberPublicacao(platform::MqttClient* pCliente, quint16 pPacketID,
                             const QString& pTopic, const QByteArray& pPayload);
    void SeparaOrigemDestino(const QString& pTopic, QString& pOrigem, QString& PDestino);

    // Route tables ----------------------------------------------------------------------
    void AdicionarRota(int pConexao, const TProtMsg& pMensagem, RouteTable::Handle& pIndiceRota);
    void RemoverRotasConexao(int pConexao);
    void ZerarTodasRotas();
    void RequisitarRotas();
    QString ListarUsuariosOnline(int pConexao);
    QString RetornarRotas() const;
    int RetornarQtdeRotas() const;

    // Ping strategy and resets ------------------------------------------------------------
    void PingStrategy();
    void AoReceberPing(platform::MqttClient* pCliente);
    void ResetarTimerThread();
    void ResetarClients();

    // State, for the data module and the configuration window.
    const QString& RouterID() const { return FRouterID; }
    const TProClienteDescricao& ProClienteDescricao() const { return FProClienteDescricao; }
    int QuantidadeConexoes() const { return static_cast<int>(FConexoes.size()); }
    const TConexoes& Conexao(int pConexao) const { return FConexoes.at(pConexao); }
    bool PingAtivo() const;  // the ping thread is running (not paused)
    int ThreadsDeResetPendentes() const;
    int VarredurasDeTabelas() const;  // walks made to answer lists

private:
    void AoMudarStatus(platform::MqttClient* pCliente, bool pConnected,
                       platform::MqttConnectionStatus AStatus);
    void AoConectar(platform::MqttClient* pCliente);
    void AoDispararReset(TTimerThread* pSender);
    void IgnorarPublicacaoRetida(const QString& topico);
    void RelatarDescartes();

    // The steps of a received publication.
    void Prosseguir(int c, TProtMsg& mensagem, TProClienteDescricao& descricao,
                    const QString& origem, const QString& destino);
    void AdiarParaVarredura(RouteListRequests::Request pedido);
    void ResponderPedidosDeVarredura();
    void ResponderListaRotas(int conexao, TProtMsg& mensagem, const TProClienteDescricao& descricao,
                             const QString& lista);
    bool ConsultarRota(int conexao, TProtMsg& mensagem, TProClienteDescricao& descricao,
                       const QString& origem);
    void TratarAnuncioRouter(int conexao, TProtMsg& mensagem, TProClienteDescricao& descricao,
                             RouteTable::Handle& indiceRota);
    bool RemoverRotaAnunciada(int conexao, TProtMsg& mensagem, TProClienteDescricao& descricao,
                              RouteTable::Handle indiceRota);
    void ResponderUsuariosOnline(int conexao, TProtMsg& mensagem, const QString& lista);
    bool ExecutarComandoAdministrativo(int conexao, TProtMsg& mensagem);
    void TratarAnuncioRepassado(int conexao, TProtMsg& mensagem, TProClienteDescricao& descricao);
    // Whether a new or replaced route is within the bounds; says why not in a warning line.
    bool RotaCabe(int conexao, const TProClienteDescricao& nova, RouteTable::Handle indiceRota);
    void ResponderCredencial(int conexao);
    void ResponderCredenciaisPedidas();
    void Encaminhar(int conexao, const TProtMsg& mensagem, const QString& destino);

    void EnviarRequisicaoCredencial(platform::MqttClient* cliente, bool criada);
    void AgendarResetClients();
    std::unique_ptr<TTimerThread> CriarTimerPing();
    int ConexaoDoCliente(platform::MqttClient* pCliente) const;  // -1 when not one of ours
    void AposentarCliente(platform::MqttClient* cliente);
    void TrocarRouterID();
    // Runs a client event handler: an exception ends that event only, with an error line, so
    // one bad publication never stops the router.
    template <typename F>
    void Despachar(const char* operacao, F&& handler);
    void RelatarErroDeDespacho(const char* operacao, const QString& mensagem);

    Options FOptions;
    std::vector<TConexoes> FConexoes;
    TProClienteDescricao FProClienteDescricao;
    QString FRouterID;
    QString FVersao;
    std::unique_ptr<TTimerThread> FTimerPing;
    // One-shot reset threads not yet fired; each removes itself once it has run.
    std::list<std::unique_ptr<TTimerThread>> FResetThreads;
    int FDespachando = 0;  // depth of client events being handled
    // Work a burst of requests must not repeat: each runs at most once per interval.
    std::unique_ptr<IntervalGate> FZerarRotas;
    std::unique_ptr<IntervalGate> FRequisitarRotas;
    std::unique_ptr<IntervalGate> FCredencial;
    std::unique_ptr<IntervalGate> FVarredura;
    std::unique_ptr<IntervalGate> FRelatorioDescartes;
    std::set<int> FCredenciaisPedidas;  // master connections whose "credencial" waits
    RouteListRequests FListas;          // lists waiting for the next walk of the route tables
};

}  // namespace vardeck
