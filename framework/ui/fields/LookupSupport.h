#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <utility>

namespace platform {
class DataSet;
}

namespace zol {

class TZOLQuery;

// What the grid's lookup and search columns and the field-bound control's lookup and search
// editors read from a dictionary field's control properties, and how they run.

// "own=other" pairs (a return map, a filter map); blanks around the names are trimmed,
// entries without a name before "=" are ignored.
QList<std::pair<QString, QString>> ParesDeCampos(const QString& texto,
                                                 const QRegularExpression& separador);

// Gives every parameter of a lookup list's query its value, by its upper-cased name: NOW
// and DATE the current date and time and date, COD_USUARIO and COD_EMPRESA the library's
// user and company, a name with MASTERSOURCE the field after "MASTERSOURCE_" of the bound
// table's master (an error when the bound dataset is not a table with one), any other name
// the bound record's field of that name, each with its field's type.
void PreencheParametrosLookup(TZOLQuery& consulta, platform::DataSet& ligado);

// Runs the list's SQL again with fresh parameter values and returns the display field of
// every row, in order; the query stays open on them.
QStringList AbreListaLookup(TZOLQuery& consulta, const QString& sql, platform::DataSet& ligado,
                            const QString& campoExibido);

}  // namespace zol
