#pragma once

#include <QString>

#include "framework/library/Types.h"

namespace zol {

class TConnection;
class TQEPConnection;

// True when the MD5 of the file (folder followed by name) equals exactly the digest that
// TARQ_VER registers for that name (names compared without regard to case). A digest
// registered in upper case never matches: the computed one is lower case. The file's and
// the database's errors reach the caller.
bool VerificaArquivoAtualizado(TConnection* connection, const QString& pasta, const QString& nome);

// The UTC offset of a company from its state code and the daylight-saving switch of its
// TEMPRESA row. Raises when the company has no row.
QString RetornaFusoHorario(TConnection* connection, const QString& estado, int codigoEmpresa);

// One line describing the connection: its kind, user name, a mask in place of the
// password, the host name (Firebird only) and the database, separated by blanks.
QString TipoBancoString(TQEPConnection* connection);

// A select that limits its rows with "FIRST n" in the form of the database kind; SQL
// Server also gets "+" for "||". The second form takes the kind by its ordinal; an ordinal
// that names no kind leaves the text as it is.
QString AjustaSelectFrist(TTipoBanco tipoBanco, const QString& select);
QString AjustaSelectFrist(int tipoBanco, const QString& select);

}  // namespace zol
