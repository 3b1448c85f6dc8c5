#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

#include "platform/mqtt/MqttClient.h"
#include "service/messages/ProtMsg.h"
#include "service/messages/ServiceTypes.h"
#include "service/runtime/LogWriteFailures.h"
#include "service/settings/RouterSettings.h"

namespace platform {
class IniFile;
}

namespace vardeck {

class TRouterProtocol;
class TTimerThread;

// The name of a connection status as the log writes it; "csUnknwon" for a value outside the
// list.
QString connectionStatusName(int status);

// The data module: turns the router engine into the running service module. It reads the
// settings, adds the connections they ask for, starts and stops the routing, retries lost
// connections, writes the engine's lines to the day log and the ping file, logs received
// messages, answers version requests and logs its memory use. Lives in the main thread.
// Neither log stops the routing: a line that cannot be written is counted and reported on
// standard error, and received messages give way when the log's disk runs short of space.
class Tdm : public QObject {
    Q_OBJECT
public:
    // Reads the settings beside the executable and logs the version line into the day log,
    // which must be configured first. Throws platform::IniFileError, platform::SecretError
    // or ERegisterLog (the day file cannot be opened): the service cannot run without its
    // settings and its log.
    explicit Tdm(const ServiceFiles& files, QObject* parent = nullptr);
    ~Tdm() override;

    void IniciarModulo();
    void PararModulo();
    TStatusServico StatusServico() const { return FStatusServico.load(); }

    TRouterProtocol& RouterProtocol() { return *FRouterProtocol; }
    // The settings object, also read and written by the configuration window.
    platform::IniFile& Settings() { return *FIni; }
    const RouterSettings& Configuracao() const { return FSettings; }
    bool ReconexaoPausada() const;

private:
    void RouterProtocolStatusChanged(platform::MqttClient* pCliente,
                                     platform::MqttConnectionStatus AStatus);
    void RouterProtocolReciveMessage(platform::MqttClient* pCliente, TProtMsg& pMensagem);
    void RouterProtocolLog(TLogType pLogType, const QString& pLog);
    void GravarLinhaPing(const QString& pLog);
    void tmrMemoriaTimer();
    void AoDispararReconexao();

    ServiceFiles FFiles;
    std::unique_ptr<platform::IniFile> FIni;
    RouterSettings FSettings;
    TRouterProtocol* FRouterProtocol = nullptr;  // a child, freed first by the destructor
    QTimer tmrMemoria;
    std::atomic<TStatusServico> FStatusServico = ssIndefinido;
    std::atomic<bool> FForcarParada = false;
    std::unique_ptr<TTimerThread> FTimerThread;
    LogWriteFailures FFalhasPing{QStringLiteral("O arquivo de ping")};
    std::chrono::milliseconds FIntervaloAvisoLog{};
};

}  // namespace vardeck
