#pragma once

#include <QString>

namespace zol {

class TQEPConnection;

// Appends a row to the system trace table TLOG_SISTEMA: the current time and
// "usuario : " + XUsuario + " - Tela: " + the active screen's name + " - " + texto.
// The description is cut to the 1000 characters of its column, so that a long statement
// being traced cannot make the trace (and with it the statement) fail. A failing insert,
// or no connection, raises.
void GravaLogSistema(TQEPConnection* connection, const QString& texto);

// The DESCRICAO text of a trace row.
QString DescricaoLogSistema(const QString& texto);

inline constexpr int kTamanhoDescricaoLog = 1000;

}  // namespace zol
