#pragma once

#include <functional>
#include <memory>

#include "service/runtime/RegisterLog.h"
#include "service/settings/RouterSettings.h"
#include "service/window/DataModuleControl.h"

namespace vardeck {

using DataModuleFactory = std::function<std::unique_ptr<DataModuleControl>()>;

// What the service's start and stop events execute: the start and stop actions of the data
// module's owner (the window in window mode, the host alone in service mode).
class ServiceActions {
public:
    virtual ~ServiceActions() = default;
    virtual void IniciarServicoWindows() = 0;
    virtual void PararServicoWindows() = 0;
};

// What the configuration window is to the service: it sets up the day log, owns the data
// module and carries the start and stop actions that the service's events run. The window
// is built on it; service mode runs it alone, with no widget and no display.
class ServiceHost : public ServiceActions {
public:
    static inline const QString kLogFileName = QStringLiteral("ZOLRouter");
    static constexpr int kLogFilesKept = 30;

    // Points the day log at the log folder, echoing into echoTarget when one is given, then
    // creates the data module (which writes its first lines there).
    ServiceHost(const ServiceFiles& files, const DataModuleFactory& createDataModule,
                LogEchoTarget* echoTarget = nullptr);
    // Frees the data module, then the day log; the log stops echoing first.
    ~ServiceHost() override;

    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    DataModuleControl& DataModule() const { return *dm_; }
    const ServiceFiles& Files() const { return files_; }

    // Logs "Iniciando serviço..." and starts the routing.
    void IniciarServico();
    // Logs "Parando serviço..." in red and stops the routing.
    void PararServico();

    void IniciarServicoWindows() override { IniciarServico(); }
    void PararServicoWindows() override { PararServico(); }

private:
    ServiceFiles files_;
    std::unique_ptr<DataModuleControl> dm_;
};

}  // namespace vardeck
