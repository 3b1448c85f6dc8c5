#pragma once

#include <functional>
#include <memory>

#include "service/runtime/RegisterLog.h"
#include "service/settings/RouterSettings.h"
#include "service/window/DataModuleControl.h"

namespace vardeck {

using DataModuleFactory = std::function<std::unique_ptr<DataModuleControl>()>;

// What the configuration window is to the service: it sets up the day log, owns the data
// module and carries the start and stop actions that the service's events run. The window
// is built on it; service mode runs it alone, with no widget and no display.
class ServiceHost {
public:
    static inline const QString kLogFileName = QStringLiteral("ZOLRouter");
    static constexpr int kLogFilesKept = 30;

    // Points the day log at the log folder, echoing into echoTarget when one is given, then
    // creates the data module (which writes its first lines there).
    ServiceHost(const ServiceFiles& files, const DataModuleFactory& createDataModule,
                LogEchoTarget* echoTarget = nullptr);
    // Frees the data module; the log stops echoing first.
    ~ServiceHost();

    ServiceHost(const ServiceHost&) = delete;
    ServiceHost& operator=(const ServiceHost&) = delete;

    DataModuleControl& DataModule() const { return *dm_; }
    const ServiceFiles& Files() const { return files_; }

    // Logs "Iniciando serviço..." and starts the routing.
    void IniciarServico();
    // Logs "Parando serviço..." in red and stops the routing.
    void PararServico();

    void IniciarServicoWindows() { IniciarServico(); }
    void PararServicoWindows() { PararServico(); }

private:
    ServiceFiles files_;
    std::unique_ptr<DataModuleControl> dm_;
};

}  // namespace vardeck
