// The router engine's publish handler: the order in which a received message is answered,
// executed or forwarded.
#include <exception>

#include "platform/core/Clock.h"
#include "service/router/IntervalGate.h"
#include "service/router/RouterProtocol.h"
#include "service/router/RouterTexts.h"

namespace vardeck {

using platform::MqttClient;

void TRouterProtocol::AoReceberPublicacao(MqttClient* pCliente, quint16 /*pPacketID*/,
                                          const QString& /*pTopic*/, const QByteArray& pPayload)
{
    const int c = ConexaoDoCliente(pCliente);
    if (c < 0)
        return;
    // Any publication is a sign of life of the connection.
    const platform::TDateTime agora = platform::now();
    FConexoes[c].FPingRequestTime = agora;
    FConexoes[c].FPingResponseTime = agora;

    TProtMsg mensagem;
    mensagem.FromText(QString::fromUtf8(pPayload));
    // Only the router's own kind carries a description; the text of any other (a chat) is not
    // read as one, since nothing would look at it.
    TProClienteDescricao descricao;
    if (mensagem.Tipo == texto::kSysRouter)
        descricao.FromText(mensagem.Mensagem);
    // Routing follows the message's own addressing, never the topic it came on.
    const QString origem = mensagem.IDOrigem;
    const QString destino = mensagem.IDDestino;

    if (OnReciveMessage)
        OnReciveMessage(pCliente, mensagem);

    // A list walks the route tables: it waits for the next walk, which a burst shares. The
    // walk answers it and goes on from here.
    if (RouteListRequests::asksForList(mensagem, destino)) {
        AdiarParaVarredura(
            {c, std::move(mensagem), std::move(descricao), origem, destino, pPayload.size()});
        return;
    }
    Prosseguir(c, mensagem, descricao, origem, destino);
}

void TRouterProtocol::Prosseguir(int c, TProtMsg& mensagem, TProClienteDescricao& descricao,
                                 const QString& origem, const QString& destino)
{
    MqttClient* const pCliente = FConexoes[c].Cliente;
    if (destino == texto::kRouter) {
        // (The online users of "usuarios.online" are answered by the walk.)
        if (mensagem.Tipo == texto::kSysRouter) {
            if (mensagem.Acao == texto::kPesq && !ConsultarRota(c, mensagem, descricao, origem))
                return;
            RouteTable::Handle indiceRota = RouteTable::npos;
            TratarAnuncioRouter(c, mensagem, descricao, indiceRota);
        }
        return;  // a message for "ROUTER" is never forwarded
    }

    if (mensagem.Tipo == texto::kSysRouter) {
        ExecutarComandoAdministrativo(c, mensagem);
        if (OnReciveMessage)
            OnReciveMessage(pCliente, mensagem);
        TratarAnuncioRepassado(c, mensagem, descricao);
        if (mensagem.Acao == texto::kCredencial && FConexoes[c].Tipo == tcMaster) {
            FCredenciaisPedidas.insert(c);
            FCredencial->request();
        }
        return;
    }

    Encaminhar(c, mensagem, destino);
}

bool TRouterProtocol::ExecutarComandoAdministrativo(int conexao, TProtMsg& mensagem)
{
    QString resposta;
    if (mensagem.Acao == texto::kPing) {
        resposta = QStringLiteral("Pingado!");
    } else if (mensagem.Acao == texto::kZerarRotas) {
        FZerarRotas->request();  // at once, or with the rest of a burst
        resposta = QStringLiteral("Zerar rotas efetuado com sucesso!");
    } else if (mensagem.Acao == texto::kRequisitarRotas) {
        FRequisitarRotas->request();
        resposta = QStringLiteral("Requisitar Rotas efetuado com sucesso!");
    } else if (mensagem.Acao == texto::kResetarTimerThread) {
        ResetarTimerThread();
        resposta = QStringLiteral("Resetar Timer Thread efetuado com sucesso!");
    } else if (mensagem.Acao == texto::kResetarClients) {
        AgendarResetClients();  // answers now; the reset comes a moment later
        resposta = QStringLiteral("Resetar Clients efetuado com sucesso!");
    } else {
        return false;
    }
    mensagem.IDDestino = mensagem.IDOrigem;
    mensagem.IDOrigem = FRouterID;
    mensagem.Tipo = texto::kChat;
    mensagem.Acao = texto::kMsgEnvio;
    mensagem.Mensagem = resposta;
    EnviarMensagem(FConexoes[conexao].Cliente, mensagem, texto::kLocal);
    return true;
}

void TRouterProtocol::Encaminhar(int conexao, const TProtMsg& mensagem, const QString& destino)
{
    // On a local broker the addressee already received the publication from the broker.
    if (FConexoes[conexao].Tipo == tcSlave &&
        FConexoes[conexao].Rotas.firstById(destino) != RouteTable::npos)
        return;

    for (int k = 0; k < QuantidadeConexoes(); ++k) {
        if (k == conexao)
            continue;
        const RouteTable::Handle rota = FConexoes[k].Rotas.firstById(destino);
        if (rota != RouteTable::npos) {
            // To the router behind which the addressee is known, or straight to it.
            EnviarMensagem(FConexoes[k].Cliente, mensagem, FConexoes[k].Rotas.at(rota).RouterID);
            return;
        }
    }

    for (int k = 0; k < QuantidadeConexoes(); ++k) {
        if (k != conexao && FConexoes[k].Tipo == tcMaster)
            EnviarMensagem(FConexoes[k].Cliente, mensagem, texto::kLocal);
    }
}

void TRouterProtocol::SeparaOrigemDestino(const QString& pTopic, QString& pOrigem,
                                          QString& PDestino)
{
    pOrigem.clear();
    PDestino.clear();
    try {
        const QString resto = pTopic.mid(5);  // after "/MSG/"
        const qsizetype barra = resto.indexOf('/');
        if (barra < 0) {
            pOrigem = resto;
        } else {
            pOrigem = resto.left(barra);
            PDestino = resto.mid(barra + 1);
        }
    } catch (const std::exception& error) {
        RegistrarLog(ltError, QStringLiteral("[SeparaOrigemDestino] Erro: ") +
                                  QString::fromUtf8(error.what()));
    }
}

}  // namespace vardeck
