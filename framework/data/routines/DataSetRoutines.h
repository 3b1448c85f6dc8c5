#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "framework/library/Types.h"

namespace platform {
class DataSet;
}

namespace zol {

// The library's routines that read the current row of a company's configuration, given
// the dataset positioned on that row.

// The data fields of the current record by name (null fields as invalid values).
QVariantMap LinhaAtual(const platform::DataSet& dataSet);

int PrecisaoDecimal(const platform::DataSet& configuracao, int tipo);
double ArredondaPrecisaoDecimal(const platform::DataSet& configuracao, int tipo, double valor);
TRetornoPadrao ValorCusto(const platform::DataSet& configuracaoEmpresa, double valorComICMS,
                          double valorICMS, double valorIPI, double outrasDespesas, double valorPIS,
                          double valorCOFINS, double desconto);

// Appends to the text of the log dataset's "log" column a block that describes the bank
// collection (CNAB) state of the financial entry: who and when, the account, whether the
// collection document was printed, sent in a remittance file and settled by CNAB, the
// credit date, the collection fee, whether default values were used, and the module of
// origin. Acts only while the entry is being edited or inserted; the log dataset must be
// in edit or insert state, and its caller posts it.
// Appends a copy of the current record to the same dataset and leaves it in insert state
// for the caller to post. A pending edit is posted first. Not copied: the fields named in
// camposIgnorados (letter case ignored) and, for a framework table placed in the data
// dictionary, the dictionary's key, "ftGUID" and BloquearDuplicacao fields (a field the
// dictionary does not list is copied); for any other dataset, the provider key fields.
// Failures of the post and the append reach the caller.
void DuplicaRegistro(platform::DataSet& dataSet, const QStringList& camposIgnorados);

void MontaLogCNAB(platform::DataSet& lancamento, platform::DataSet& log, int origem,
                  const QString& texto = QString());

// Appends to the entry's "log" text the audit block of a payable (`pagar`) or receivable
// entry as it is being saved: who and when, dates, partner, whether it was paid, amounts,
// the caller's note, every line of its chart-of-accounts split and, when another dataset
// than the split is given and has rows, the work-order costs it is tied to. Acts only
// while the entry is being edited or inserted. `origem` is the screen code of the module.
void MontaLogLancamentoFinanceiro(platform::DataSet& lancamento, platform::DataSet& rateio,
                                  bool pagar, platform::DataSet* outrosCustos, int origem,
                                  const QString& observacao = QString());

}  // namespace zol
