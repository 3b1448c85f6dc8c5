#pragma once

#include <QString>

#include "service/messages/ProtMsg.h"

// The messages a router makes of its own, each in one place.
namespace vardeck::router_messages {

// The router announcing itself ("sys.router" "add" to "ROUTER", its description as text).
TProtMsg announcement(const QString& routerId, const TProClienteDescricao& router);

// A route's removal ("sys.router" "del" to "ROUTER" from the route's client, carrying the
// route's own description).
TProtMsg removal(const TProClienteDescricao& route);

// The credential request published on "/CREDENCIAL" ("sys.router" "credencial", no
// addressee); `fresh` gives it a new message id and version.
TProtMsg credentialRequest(const QString& routerId, bool fresh);

}  // namespace vardeck::router_messages
