#pragma once

namespace zol {

class GridTableView;
class TQEPConnection;

// Hides budget values from the users the host application marks as technical estimators:
// the connection's owner answers through an invokable method "VerificaSeOrcamentistaTecnico"
// (bool, no arguments); when it has none, or it answers false, nothing changes. Otherwise
// the view loses its columns whose field of TORCAMENTO, TORCAMENTO_ITENS or
// TORCAMENTO_ITENS_COMISSAO is an amount (ftCurrency) or is PERCENTUAL_COMISSAO or
// MARGEM_LUCRO; a column's field is its name less table + "__" when `nomesComTabela`, else
// less "TBGridPesq". Fields the dictionary does not have, and each table's first field,
// stay. Raises "Owner do connection não atribuído!" for a connection without an owner.
void EsconderColunasValorOrcamento(GridTableView& view, TQEPConnection* connection,
                                   bool nomesComTabela);

}  // namespace zol
