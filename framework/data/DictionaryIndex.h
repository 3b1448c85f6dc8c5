#pragma once

#include <QStringView>

namespace zol {

// Look-ups of the library's dictionary (XTabelasSistema) by table and field name, letter
// case of ASCII letters ignored, through hash tables: the cost of a hit does not grow with
// the dictionary. The answers follow the array's content however it changes: the index is
// rebuilt when the array was replaced, every hit is checked against the array itself, and a
// miss against a scan (of the tables, or of the one table's fields), so that a table or
// field renamed, added or removed in place is answered from what the array holds now.
// ReindexaDicionario drops the index at once.
int PosTabelaDicionario(QStringView nomeTabela);  // -1 when absent
// -1 when the table or the field is absent; then indexTabela is -1 as well.
int PosCampoDicionario(QStringView nomeTabela, QStringView nomeCampo, int& indexTabela);
void ReindexaDicionario();

}  // namespace zol
