// The router engine's own watch over its connections, and the administrative resets.
#include <cmath>
#include <exception>

#include "platform/core/Clock.h"
#include "service/router/RouterProtocol.h"
#include "service/runtime/TimerThread.h"

namespace vardeck {

using platform::MqttClient;

namespace {

std::chrono::milliseconds entre(platform::TDateTime a, platform::TDateTime b)
{
    return std::chrono::milliseconds(
        std::llround(std::fabs(a - b) * platform::kMillisecondsPerDay));
}

}  // namespace

void TRouterProtocol::PingStrategy()
{
    if (!PingAtivo())
        return;
    try {
        for (int i = 0; i < QuantidadeConexoes(); ++i) {
            MqttClient* cliente = FConexoes[i].Cliente;
            if (!cliente || !cliente->IsConnected()) {
                if (cliente)
                    cliente->Disconnect();
                RegistrarLog(ltWarning, QStringLiteral("PING - Force Connection"));
                RecriarCliente(i);
                FConexoes[i].Cliente->Connect(true);
                continue;
            }
            TConexoes& conexao = FConexoes[i];
            if (entre(conexao.FPingRequestTime, platform::now()) >= FOptions.quietLimit) {
                RegistrarLog(ltStatus, QStringLiteral("PING"));
                conexao.FPingRequestTime = platform::now();
                cliente->Ping();
            }
            if (entre(conexao.FPingRequestTime, platform::now()) >= FOptions.answerLimit &&
                conexao.FPingResponseTime < conexao.FPingRequestTime) {
                RegistrarLog(ltWarning, QStringLiteral("PING - Lost Connection"));
                cliente->Disconnect();  // the next tick finds it unconnected and replaces it
            }
        }
    } catch (const std::exception& error) {
        RegistrarLog(ltError,
                     QStringLiteral("[PingStrategy] Erro: ") + QString::fromUtf8(error.what()));
    }
}

void TRouterProtocol::AoReceberPing(MqttClient* pCliente)
{
    const int c = ConexaoDoCliente(pCliente);
    if (c < 0)
        return;
    FConexoes[c].FPingResponseTime = platform::now();
    RegistrarLog(ltStatus, QStringLiteral("PING - Response"));
}

void TRouterProtocol::ResetarTimerThread()
{
    RegistrarLog(ltInfo,
                 QStringLiteral("[TRouterProtocol.ResetarTimerThread] resetando timer thread..."));
    FTimerPing = CriarTimerPing();  // the old thread is finished and joined
    FTimerPing->RestartThread();
}

void TRouterProtocol::ResetarClients()
{
    RegistrarLog(ltInfo, QStringLiteral("[TRouterProtocol.ResetarClients] resetando clients..."));
    RegistrarLog(ltWarning, QStringLiteral("trocando id... "));
    TrocarRouterID();
    RegistrarLog(ltWarning, QStringLiteral("Novo id: ") + FRouterID);
    // The clients about to be replaced go without a word to the data module.
    for (const TConexoes& conexao : FConexoes) {
        if (conexao.Cliente)
            disconnect(conexao.Cliente, &MqttClient::OnConnectedStatusChanged, this, nullptr);
    }
    FTimerPing->PauseThread();
    Connect(true);
}

void TRouterProtocol::AgendarResetClients()
{
    FResetThreads.remove_if([](const auto& thread) { return thread->Finished(); });
    // One reset at a time: the one waiting serves every request that comes meanwhile.
    if (!FResetThreads.empty())
        return;
    FResetThreads.push_back(std::make_unique<TTimerThread>(
        false, static_cast<int>(FOptions.resetDelay.count()),
        [this](TTimerThread* sender) { AoDispararReset(sender); }, true));
}

void TRouterProtocol::AoDispararReset(TTimerThread* pSender)
{
    // A reset thread has done its work once it fires: it goes as soon as the reset is over.
    struct Descartar {
        std::list<std::unique_ptr<TTimerThread>>& threads;
        TTimerThread* sender;
        ~Descartar()
        {
            threads.remove_if([this](const auto& thread) { return thread.get() == sender; });
        }
    } descartar{FResetThreads, pSender};
    ResetarClients();
}

}  // namespace vardeck
