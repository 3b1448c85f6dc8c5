#include "service/datamodule/DataModule.h"

#include <malloc.h>

#include <QFileInfo>
#include <cstdio>
#include <utility>

#include "platform/core/Clock.h"
#include "platform/ini/IniFile.h"
#include "platform/secrets/SecretStore.h"
#include "service/router/RouterProtocol.h"
#include "service/runtime/PingFile.h"
#include "service/runtime/ProcessMemory.h"
#include "service/runtime/RegisterLog.h"
#include "service/runtime/TimerThread.h"
#include "service/settings/ProgramInfo.h"

namespace vardeck {
namespace {

const QString kRecuo(45, QLatin1Char(' '));
const QString kQuebra = QStringLiteral("\r\n");

void log(const QString& text, TColor color)
{
    TRegisterLog::i()->Log(text, color);
}

// A handler the Qt event loop calls must not let an exception out: it would end the
// process. The log may be what failed, so the report goes to standard error.
template <typename F>
void reportingErrors(const char* where, F&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "[%s] %s\n", where, e.what());
        std::fflush(stderr);
    }
}

}  // namespace

QString connectionStatusName(int status)
{
    switch (status) {
        case platform::csNotConnected:
            return QStringLiteral("csNotConnected");
        case platform::csConnectionRejected_InvalidProtocolVersion:
            return QStringLiteral("csConnectionRejected_InvalidProtocolVersion");
        case platform::csConnectionRejected_InvalidIdentifier:
            return QStringLiteral("csConnectionRejected_InvalidIdentifier");
        case platform::csConnectionRejected_ServerUnavailable:
            return QStringLiteral("csConnectionRejected_ServerUnavailable");
        case platform::csConnectionRejected_InvalidCredentials:
            return QStringLiteral("csConnectionRejected_InvalidCredentials");
        case platform::csConnectionRejected_ClientNotAuthorized:
            return QStringLiteral("csConnectionRejected_ClientNotAuthorized");
        case platform::csConnectionLost:
            return QStringLiteral("csConnectionLost");
        case platform::csConnecting:
            return QStringLiteral("csConnecting");
        case platform::csReconnecting:
            return QStringLiteral("csReconnecting");
        case platform::csConnected:
            return QStringLiteral("csConnected");
    }
    return QStringLiteral("csUnknwon");
}

Tdm::Tdm(const ServiceFiles& files, QObject* parent) : QObject(parent), FFiles(files)
{
    FIni = std::make_unique<platform::IniFile>(FFiles.SettingsFile);
    const platform::SecretStore secrets(FFiles.KeyFile);
    FSettings = readRouterSettings(*FIni, secrets, QFileInfo::exists(FFiles.MarkerFile));
    const double escala = timeScaleFromEnvironment();
    const RouterIntervals intervals = scaledIntervals(escala);

    TRouterProtocol::Options engine;
    engine.pingTick = intervals.Ping;
    engine.quietLimit = intervals.Silencio;
    engine.answerLimit = intervals.RespostaPing;
    engine.resetDelay = intervals.Reset;
    engine.clientKeepAlive = intervals.ClienteKeepAlive;
    engine.clientReconnectInterval = intervals.ClienteReconexao;
    engine.commandInterval = intervals.Comandos;
    engine.maxDescriptionField = FSettings.Limites.CampoDescricao;
    engine.maxRoutesPerConnection = FSettings.Limites.RotasConexao;
    engine.maxQueuedBytes = FSettings.Limites.BytesFila;
    engine.logFolder = FFiles.LogFolder;
    TRegisterLog::SetMaxMessageLength(FSettings.Limites.LinhaLog);
    FRouterProtocol = new TRouterProtocol(this, engine);
    FRouterProtocol->OnStatusChanged = [this](platform::MqttClient* c,
                                              platform::MqttConnectionStatus s) {
        RouterProtocolStatusChanged(c, s);
    };
    FRouterProtocol->OnReciveMessage = [this](platform::MqttClient* c, TProtMsg& m) {
        RouterProtocolReciveMessage(c, m);
    };
    FRouterProtocol->OnLog = [this](TLogType t, const QString& text) {
        RouterProtocolLog(t, text);
    };

    tmrMemoria.setInterval(int(intervals.Memoria.count()));
    connect(&tmrMemoria, &QTimer::timeout, this,
            [this] { reportingErrors("tmrMemoriaTimer", [this] { tmrMemoriaTimer(); }); });
    tmrMemoria.start();

    FTimerThread = std::make_unique<TTimerThread>(
        true, int(intervals.Reconexao.count()),
        [this](TTimerThread*) {
            reportingErrors("AoDispararReconexao", [this] { AoDispararReconexao(); });
        },
        false);

    FIntervaloAvisoLog = intervals.AvisoLog;
    LogSpaceLimits limites;
    limites.MinimumFreeBytes = qint64(FSettings.LogEspacoMinimoMB) << 20;
    limites.MinimumFreePercent = FSettings.LogEspacoMinimoPercentual;
    limites.CheckInterval = intervals.EspacoLog;
    limites.ReportInterval = intervals.AvisoLog;
    TRegisterLog::i()->SetSpaceLimits(limites);
    // A log that cannot be written at all stops the start; once running, a failing write
    // costs only its line.
    TRegisterLog::i()->OpenDayFile();

    FRouterProtocol->SetVersao(VersaoCompleta());
    log(QStringLiteral("[info] Versão: ") + VersaoCompleta(), clBlue);
    if (escala != 1.0)
        log(QStringLiteral("[warning] Intervalos encurtados para testes: %1=%2")
                .arg(QLatin1String(kTimeScaleVariable))
                .arg(escala),
            clYellow);

    const ConnectionPlan plan = planConnections(FSettings);
    for (const QString& warning : plan.Warnings)
        log(QStringLiteral("[warning] ") + warning, clYellow);
    for (const ConnectionSetting& c : plan.Connections)
        FRouterProtocol->AdicionarConexao(c.Host, c.User, c.Password,
                                          c.Role == ConnectionRole::Master ? tcMaster : tcSlave);
}

Tdm::~Tdm()
{
    // The retries call into the engine: they end before it goes.
    FTimerThread.reset();
    tmrMemoria.stop();
    // The protocol's last callbacks (threads ending, logs) call into this module: it goes
    // while the module is whole, not later with the module's children.
    delete std::exchange(FRouterProtocol, nullptr);
}

bool Tdm::ReconexaoPausada() const
{
    return FTimerThread->Paused();
}

void Tdm::IniciarModulo()
{
    FStatusServico = ssConectando;
    FForcarParada = false;
    FRouterProtocol->Connect(false);
    // A failure reported while connecting stays visible; otherwise the status events that
    // follow correct this one.
    TStatusServico expected = ssConectando;
    FStatusServico.compare_exchange_strong(expected, ssConectado);
}

void Tdm::PararModulo()
{
    FForcarParada = true;
    FRouterProtocol->Disconnect();
    FStatusServico = ssServicoParado;
}

void Tdm::AoDispararReconexao()
{
    IniciarModulo();
}

void Tdm::RouterProtocolStatusChanged(platform::MqttClient* pCliente,
                                      platform::MqttConnectionStatus AStatus)
{
    if (AStatus == platform::csConnected) {
        FTimerThread->PauseThread();
        FStatusServico = ssConectado;
    } else {
        FStatusServico = ssServicoParado;
    }
    log(QStringLiteral("Mudança de status:") + kQuebra + kRecuo + QStringLiteral("Host: ") +
            pCliente->BrokerHostName + kQuebra + kRecuo + QStringLiteral("Client ID: ") +
            pCliente->ClientID + kQuebra + kRecuo + connectionStatusName(AStatus),
        clBlack);
    if (AStatus != platform::csConnecting && AStatus != platform::csReconnecting &&
        AStatus != platform::csConnected && FTimerThread->Paused() && !FForcarParada)
        FTimerThread->RestartThread();
}

void Tdm::RouterProtocolReciveMessage(platform::MqttClient* pCliente, TProtMsg& pMensagem)
{
    if (!isExternalBroker(FSettings, pCliente->BrokerHostName) &&
        pMensagem.Acao != QLatin1String("pesq")) {
        // Made in one piece: this line is written for every message the router receives.
        static const QString kCabecalho = QStringLiteral("Mensagem recebida:") + kQuebra + kRecuo;
        const QString texto = pMensagem.ToText();
        QString linha;
        linha.reserve(kCabecalho.size() + pCliente->BrokerHostName.size() + kQuebra.size() +
                      kRecuo.size() + texto.size());
        linha += kCabecalho;
        linha += pCliente->BrokerHostName;
        linha += kQuebra;
        linha += kRecuo;
        linha += texto;
        TRegisterLog::i()->LogReceivedMessage(linha, clBlack);
    }
    if (pMensagem.Tipo == QLatin1String("versao") && pMensagem.Acao == QLatin1String("get")) {
        TProtMsg resposta;
        resposta.FromText(pMensagem.ToText());
        resposta.IDDestino = pMensagem.IDOrigem;
        resposta.IDOrigem = FRouterProtocol->RouterID();
        resposta.Mensagem = NumeroVersao();
        FRouterProtocol->EnviarMensagem(pCliente, resposta, QStringLiteral("LOCAL"));
    }
}

void Tdm::RouterProtocolLog(TLogType pLogType, const QString& pLog)
{
    switch (pLogType) {
        case ltInfo:
            log(QStringLiteral("[info] ") + pLog, clBlue);
            break;
        case ltError:
            log(QStringLiteral("[error] ") + pLog, clRed);
            break;
        case ltWarning:
            log(QStringLiteral("[warning] ") + pLog, clYellow);
            break;
        case ltStatus:
            GravarLinhaPing(pLog);
            break;
    }
}

void Tdm::GravarLinhaPing(const QString& pLog)
{
    // As with the day log: a ping file that cannot be written costs its line, never the pings.
    try {
        appendPingLine(FFiles.LogFolder, pLog);
    } catch (const ERegisterLog& error) {
        FFalhasPing.failed(QString::fromUtf8(error.what()), 1, platform::currentLocalMSecs(),
                           FIntervaloAvisoLog);
        return;
    }
    FFalhasPing.succeeded();
}

void Tdm::tmrMemoriaTimer()
{
    // What a burst of messages made the heap grow by stays with the process until it is given
    // back; so it is, and the line says what the router holds now.
    malloc_trim(0);
    log(QStringLiteral("memória: %1 Rotas: %2")
            .arg(residentSetSize())
            .arg(FRouterProtocol->RetornarQtdeRotas()),
        clBlack);
}

}  // namespace vardeck
