#pragma once

#include <QString>

#include "framework/library/Types.h"

namespace zol {

// How a SQL Server alias logs in; stored in the alias file as "-1", "0" and "1".
enum TTipoAutenticacaoSQLServer { taNone, taSQLServerAuthentication, taWindowsAuthentication };

// "tbInterbase" ... "tbODBC", exact letter case; empty for a value outside the five.
QString TipoBancoToStr(TTipoBanco tipoBanco);
// Any text but the five names (the empty text, another letter case) reads as tbInterbase.
TTipoBanco StrToTipoBanco(const QString& texto);

// tbSQLServer: 0 for SQL Server authentication, 1 otherwise; tbODBC: 0; other kinds: -1.
int TipoAutenticacaoToInt(TTipoBanco tipoBanco, TTipoAutenticacaoSQLServer tipoAutenticacao);
QString TipoAutenticacaoToStr(TTipoBanco tipoBanco, TTipoAutenticacaoSQLServer tipoAutenticacao);
// -1, 0 and 1; anything else is taNone. The kind does not take part.
TTipoAutenticacaoSQLServer IntToTipoAutenticacao(TTipoBanco tipoBanco, int valor);
TTipoAutenticacaoSQLServer StrToTipoAutenticacao(TTipoBanco tipoBanco, const QString& texto);

}  // namespace zol
