#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "framework/data/table/ConditionParameters.h"
#include "framework/data/table/TableSql.h"

namespace platform {
class DataSet;
class Params;
}  // namespace platform

namespace zol {

class TZOLQueryInternal;

// The SQL builder of a table: it makes the statement the table's settings ask for
// (sqltabela::monta) the command text of the table's query, and binds it: the master's
// values, the values of the table's own conditions, which it keeps, the current moment for
// DATAAGORA and a default for any other parameter still without a value (1/1/1 for a date,
// 0 for a number or a flag; a text stays null). It remembers the names the last select
// listed, which are the fields the table makes.
class TConstrutorSql {
public:
    // The values of the table's conditions (ParametroCondicao makes them here).
    TParametrosCondicao& parametros() { return parametros_; }
    const TParametrosCondicao& parametros() const { return parametros_; }
    // The upper-cased names the last select listed; empty for "*".
    const QStringList& camposSelect() const { return camposSelect_; }

    // Builds `entrada` into `consulta` (closed first; it translates the text for its kind).
    // Values of conditions that none of entrada's conditions names any more are forgotten;
    // a grouping whose first company was 0 comes back with 1 in `entrada`.
    void monta(sqltabela::TEntrada& entrada, TZOLQueryInternal& consulta,
               platform::DataSet* mestre);

private:
    TParametrosCondicao parametros_;
    QStringList camposSelect_;
};

// The master's values of (detail field, master field) pairs, bound to the parameters named
// after the detail fields, typed: a date as a date (an empty one as 1/1/1890, which no row
// holds), an empty number as 0, anything else as the master holds it. Nothing while the
// master is closed.
void vinculaMestre(platform::Params& params, const QList<std::pair<QString, QString>>& pares,
                   platform::DataSet* mestre);

}  // namespace zol
