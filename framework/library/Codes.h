#pragma once

#include <QString>

namespace zol {

// Codes built from the current time (platform clock) and the platform's random source.

// 15 characters over "0123456789ABCDEFGHIJKLMNOPQRSTUVXZ": the base-34 digits of
// (now - 41000) x 10^9 without the most significant one, then random characters. Used
// for message identifiers of e-mails and records; unique in practice, not ordered.
QString CodigoGUID();

// Three characters: (day + month), (year + hour + second x millisecond) and minute, each
// mod 36, over the table 0-9, "_", A-V, X, Z, W.
QString CodigoUnico();

}  // namespace zol
