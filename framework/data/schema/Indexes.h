#pragma once

#include <QString>

namespace zol {

class TConnection;
class TTB;

// The keys and indexes the data dictionary describes: the primary key "PK_" + the table
// from the dictionary's key fields, the secondary indexes of SINDSEC (one row per index,
// TIPO 1 = unique) and SINDSECA (its columns by SEQUENCIA). Statements run through
// ExecuteDirect of the connection given (swallowed unless it raises statement errors);
// catalogue and dictionary questions go to the table's own connection unless a routine
// names the given one.

// True when the table has its primary key or the dictionary gives it no key field, or
// after the key was made. False, with the reason in pMsgErro, when key values repeat
// (one line per repeated key, "FIELD:value" for each key field) or the database refused
// the key.
bool CriaIndicePrimario(TTB& tabela, TConnection& Conexcao, const QString& Tabela,
                        QString& pMsgErro);

// Drops and makes again every index of the table in SINDSEC. A unique index over
// repeated values is left unmade and named in the result (one line each); a plain index
// the database refuses is shown (not on Oracle) when the connection raises statement
// errors.
QString CriaIndiceSecundarios(TTB& tabela, TConnection& Conexcao, const QString& Tabela);

// Drops the table's SINDSEC indexes, and its primary key when asked to.
void ApagaInidices(TTB& tabela, TConnection& Conexcao, const QString& Tabela,
                   bool ApagarIndicePrimario);
inline void ApagaIndices(TTB&) {}

// Asked in the kind of XConnection, on the table's own connection.
bool ExisteIndicePrimario(TTB& tabela, TConnection& XConnection, const QString& Tabela);
bool verificaIndice(TTB& tabela, const QString& Tabela, const QString& nomeIndice);
QString DropIndexInstrucao(TTB& tabela, const QString& Tabela, const QString& Indice);

// Before a column is dropped: the statement that drops its default constraint, and the one
// that drops its first plain index; empty when there is nothing to drop (or when the
// catalogue gives a name no statement can carry).
QString SQLApagaConstraint(TTB& tabela, const QString& pTabela, const QString& pCampo);
QString SQLApagaIndice(TTB& tabela, const QString& pTabela, const QString& pCampo);

}  // namespace zol
