/*
 * Builds the router's own commands through one helper that fills the shared fields, leaving each
 * builder to supply its origin, action and payload.
 */
#include "service/router/RouterMessages.h"

#include "service/router/RouterTexts.h"

namespace vardeck::router_messages {

namespace {

TProtMsg routerCommand(const QString& origin, const QString& destination, const QString& action,
                       bool fresh = true)
{
    TProtMsg message;
    // When not fresh, the message keeps the id and version of a default-constructed TProtMsg; the
    // fields assigned below are set either way.
    if (fresh)
        message.Create();
    message.IDOrigem = origin;
    message.IDDestino = destination;
    message.ConfirmacaoEntrega = false;
    message.Tipo = texto::kSysRouter;
    message.Acao = action;
    return message;
}

}  // namespace

TProtMsg announcement(const QString& routerId, const TProClienteDescricao& router)
{
    TProtMsg message = routerCommand(routerId, texto::kRouter, texto::kAdd);
    message.Mensagem = router.ToText();
    return message;
}

TProtMsg removal(const TProClienteDescricao& route)
{
    TProtMsg message = routerCommand(route.ID, texto::kRouter, texto::kDel);
    message.Mensagem = route.ToText();
    return message;
}

TProtMsg credentialRequest(const QString& routerId, bool fresh)
{
    return routerCommand(routerId, QString(), texto::kCredencial, fresh);
}

}  // namespace vardeck::router_messages
