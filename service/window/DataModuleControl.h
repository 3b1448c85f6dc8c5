#pragma once

#include "service/messages/ServiceTypes.h"

namespace vardeck {

// What the window and the service's start and stop events ask of the data module: its
// status, starting and stopping the routing, and the router's maintenance commands.
class DataModuleControl {
public:
    virtual ~DataModuleControl() = default;

    virtual TStatusServico StatusServico() const = 0;
    virtual void IniciarModulo() = 0;
    virtual void PararModulo() = 0;

    virtual void ZerarTodasRotas() = 0;
    virtual void RequisitarRotas() = 0;
    virtual void ResetarTimerThread() = 0;
    virtual void ResetarClients() = 0;
};

}  // namespace vardeck
