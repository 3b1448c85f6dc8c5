#pragma once

#include <memory>

#include "service/settings/RouterSettings.h"

namespace vardeck {

class Tdm;

// What the service's start and stop events execute: the start and stop actions of the
// module's owner (the configuration window owns them once it exists).
class ServiceActions {
public:
    virtual ~ServiceActions() = default;
    virtual void IniciarServicoWindows() = 0;
    virtual void PararServicoWindows() = 0;
};

// The owner of the data module in service mode, with no window: configures the day log
// ("Log" beside the executable, "ZOLRouter", 30 files kept), creates the data module and
// carries the start and stop actions.
class ServiceHost : public ServiceActions {
public:
    // Throws when the settings cannot be read or the log cannot be written.
    explicit ServiceHost(const ServiceFiles& files);
    ~ServiceHost() override;

    void IniciarServicoWindows() override;  // "Iniciando serviço...", IniciarModulo
    void PararServicoWindows() override;    // "Parando serviço...", PararModulo

    Tdm& dm() { return *dm_; }

private:
    std::unique_ptr<Tdm> dm_;
};

// The service module: its start and stop events run the owner's actions.
class TZOLVardeck {
public:
    explicit TZOLVardeck(ServiceActions& actions) : actions_(actions) {}
    void ServiceStart() { actions_.IniciarServicoWindows(); }
    void ServiceStop() { actions_.PararServicoWindows(); }

private:
    ServiceActions& actions_;
};

}  // namespace vardeck
