/*
 * Gives the router one shared spelling of its protocol words, and builds message topics and the
 * matching subscription filter from the same prefix so that the two stay in step.
 */
#pragma once

#include <QString>

// Topics, kinds, actions and answers the router exchanges with clients and other routers.
namespace vardeck::texto {

// Sender ID put on the online-users answer; the route-list answer carries the router's own
// FRouterID instead.
inline const QString kRouter = QStringLiteral("ROUTER");
inline const QString kLocal = QStringLiteral("LOCAL");
inline const QString kTopicoCredencial = QStringLiteral("/CREDENCIAL");

inline const QString kSysRouter = QStringLiteral("sys.router");
inline const QString kAdd = QStringLiteral("add");
inline const QString kDel = QStringLiteral("del");
inline const QString kPesq = QStringLiteral("pesq");
inline const QString kPesqLista = QStringLiteral("pesq.lista");
// Replaces the request's action in the route-list answer, while the online-users answer leaves the
// action as it came.
inline const QString kPesqListaResult = QStringLiteral("pesq.lista.result");
inline const QString kCredencial = QStringLiteral("credencial");
inline const QString kPing = QStringLiteral("ping");
inline const QString kZerarRotas = QStringLiteral("zerarrotas");
inline const QString kRequisitarRotas = QStringLiteral("requisitarrotas");
inline const QString kResetarTimerThread = QStringLiteral("resetartimerthread");
inline const QString kResetarClients = QStringLiteral("resetarclients");
inline const QString kUsuariosOnline = QStringLiteral("usuarios.online");
inline const QString kSolicitacao = QStringLiteral("solicitacao");
inline const QString kChat = QStringLiteral("chat");
inline const QString kMsgEnvio = QStringLiteral("msg.envio");
inline const QString kPermanente = QStringLiteral("permanente");
inline const QString kUpdate = QStringLiteral("update");
inline const QString kDynamicBackup = QStringLiteral("Dynamic.Backup");

// Ends in a slash because both functions below append the next level directly.
inline const QString kPrefixoMensagens = QStringLiteral("/MSG/");

inline QString TopicoMensagem(const QString& origem, const QString& destino)
{
    // Origin "A" and destination "B" give "/MSG/A/B"; swapping them would break
    // FiltroMensagensPara, which expects the destination last.
    return kPrefixoMensagens + origem + QChar('/') + destino;
}

inline QString FiltroMensagensPara(const QString& destino)
{
    // In MQTT "+" matches exactly one level, so "/MSG/+/B" takes "/MSG/A/B" but misses an origin
    // that itself contains a slash.
    return kPrefixoMensagens + QStringLiteral("+/") + destino;
}

// A RouterID that names no router: the client is on the connection's own broker.
inline bool RotaLocal(const QString& routerId)
{
    // The comparison is case-sensitive: "local" counts as a router's ID.
    return routerId.isEmpty() || routerId == kLocal;
}

}  // namespace vardeck::texto
