#pragma once

#include <QStringView>

namespace zol {

// Look-ups of the library's dictionary (XTabelasSistema) by table and field name, letter
// case of ASCII letters ignored, through hash tables: the cost does not grow with the
// dictionary. The index follows the array: it is rebuilt when the array was replaced, and
// every hit is checked against the array itself. Code that edits the array in place (adds
// fields to a table, renames one) calls ReindexaDicionario afterwards.
int PosTabelaDicionario(QStringView nomeTabela);  // -1 when absent
// -1 when the table or the field is absent; then indexTabela is -1 as well.
int PosCampoDicionario(QStringView nomeTabela, QStringView nomeCampo, int& indexTabela);
void ReindexaDicionario();

}  // namespace zol
