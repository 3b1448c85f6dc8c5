#pragma once

// Running one statement of the data layer: a query opened with its parameters bound by name,
// a count, a statement in the connection's transaction. The table's own services and the
// schema units share them; not part of their interface.

#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace zol {

class TConnection;
class TTB;
class TZOLQuery;
struct SqlComParametros;

namespace comandos {

// The table's connection; raises when it has none.
TConnection& conexaoDe(const TTB& tabela);

// Runs one statement the way ExecuteDirect does (in the connection's transaction,
// committed when the connection commits by itself) but raises its failure whatever the
// connection's switch says: for the steps whose caller must know that it failed.
void executaComErro(TConnection& conexao, const QString& sql);

// A new statement for a query that ran another: parameters of the same name start over
// instead of keeping the type the last statement gave them.
void preparaSql(TZOLQuery& consulta, const QString& sql);

// Opens a query with its parameters bound by name.
void abre(TZOLQuery& consulta, const QString& sql,
          const QList<std::pair<QString, QVariant>>& parametros = {});
void abre(TZOLQuery& consulta, const SqlComParametros& instrucao);

// The first column of the first row as an integer; 0 without rows.
int contagem(TConnection& conexao, const SqlComParametros& instrucao);

}  // namespace comandos
}  // namespace zol
