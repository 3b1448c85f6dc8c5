#pragma once

#include "service/settings/RouterSettings.h"
#include "service/window/ServiceHost.h"

namespace vardeck {

// The service module: its start and stop events run the owner's actions.
class TZOLVardeck {
public:
    explicit TZOLVardeck(ServiceActions& actions) : actions_(actions) {}
    void ServiceStart() { actions_.IniciarServicoWindows(); }
    void ServiceStop() { actions_.PararServicoWindows(); }

private:
    ServiceActions& actions_;
};

// Makes the data module of the executable's settings, as the window and the service host
// drive it. The day log must be configured before the factory runs: the module logs at once.
DataModuleFactory TdmFactory(const ServiceFiles& files);

}  // namespace vardeck
