#pragma once

#include <QString>

namespace zol {

class TQEPConnection;
class TTB;

// Moves a payable (`pagar`) or receivable entry being deleted, with its chart-of-accounts
// split, into the exclusion tables ("tpagar_exclusao" and "tpag_plan_contas_exclusao", or
// "treceber_exclusao" and "trec_plan_contas_exclusao"): who deleted it, when and from which
// module (`modulo`, a screen code), then its audit block with the caller's note. The
// entry's own code is not copied: the exclusion table numbers its rows itself. Database
// failures reach the caller; a single field that refuses its value is passed over.
void EnviaLancamentoFinanceiroParaExclusao(TTB& lancamento, bool pagar, int modulo,
                                           const QString& observacao);

// Times of a production-process step: the unit estimate (the total one when it is locked,
// else per piece of `quantidade`), the setup time and the total. A new step (no code yet,
// or `modo` 1) gets the first sequence above the table's row count, in steps of 10, that
// `consulta` (a table on the same database table) does not find, and, unless `modo` is 1,
// the code prefix + base (left-filled with "0" to 3) + sequence, stepped on until free.
// Raises for a quantity of 0 with an unlocked total instead of writing an infinite time.
void CalcularProPro(TTB& etapa, TTB& consulta, int modo, double quantidade, const QString& prefixo,
                    const QString& base);

// Makes sure the company has the inspection quota types 0 "NORMAL" and 1 "REINSPEÇÃO".
void VerificaTipoDeCotaInspecao(TQEPConnection* conexao, int empresa);

// Entry points the applications may call; they have nothing to do here.
void ExecutaCalculadoraMaterial();
void CadastroPadrao(const QString& primeiro, const QString& segundo);

}  // namespace zol
