#pragma once

#include <QString>

#include "platform/core/DateTime.h"

namespace vardeck {

// Identifiers: the base-34 digits of the time in units of 86.4 microseconds since
// 1 April 2012, padded with random digits to 15 characters, so later identifiers sort
// after earlier ones without any central counter.
inline constexpr char kAlfabetoID[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVXZ";
inline constexpr int kTamanhoID = 15;

QString GerarIDData(platform::TDateTime data);
QString GerarIDAgora();
// Greater (ordinal comparison) than every identifier it returned before in this process.
// Thread-safe.
QString GerarIDUnico();

// Text form of the "del" of a route: the last will of the router and the removal notices.
QString MontarMensagemRemoverRota(const QString& id, const QString& descricao);

}  // namespace vardeck
