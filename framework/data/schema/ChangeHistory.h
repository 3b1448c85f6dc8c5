#pragma once

#include <QString>

namespace zol {

class TTB;

// The change history THISTORICO_ALTERACOES, written by application code for the table's
// current record (its key values joined by ";"): who, when, what changed, the values
// before and after and a remark. The three long texts are stored whole, as bytes.
void RegistraHistoricoAlteracao(TTB& tabela, const QString& pAlteracao,
                                const QString& pCampoAlterado, const QString& pInfoAnterior,
                                const QString& pInfoNova, const QString& pObs);
// Removes the current record's history: same table, same key values.
void ApagaHistoricoAlteracao(TTB& tabela);

}  // namespace zol
