#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include "framework/library/Types.h"

namespace zol {

// The tables, grids and controls write the dictionary's table and field names into their
// statements as they are. Each name is checked where a statement is built from it, by the
// database kind's rule (dialeto::identificadorValido): a name that is not a plain name fails
// that statement alone, and the connection, the dictionary and every other table go on.

// Where a name is kept: the system table and column, and the table and field whose row
// holds it (either may be empty).
struct TOrigemNome {
    const char* coluna;
    QString tabela;
    QString campo;
};

// The name, trimmed, when it is a plain name of the kind (an empty name stays empty: the
// column is optional). Otherwise raises zol::Exception naming where it is kept:
// O dicionário de dados tem um nome inválido em SATRIB.NOME (tabela T, campo F): "valor".
QString nomeDicionario(TTipoBanco tipoBanco, const QString& valor, const TOrigemNome& origem);

// The items of a column that holds a list (the keys and a lookup's returns at ";", a select
// list at ","), cut at `separador` and trimmed, empty items dropped, as stored: for reading a
// list no statement is built from, where one odd name must not stop the table.
QStringList itensDicionario(const QString& lista, QChar separador);

// The same items, each checked as a name as above: for a list a statement is built from.
QStringList nomesDicionario(TTipoBanco tipoBanco, const QString& lista, QChar separador,
                            const TOrigemNome& origem);

}  // namespace zol
