#pragma once

#include <QString>

namespace zol {

class TTB;

// The table log TLOG_ZOL of an operation on the current record (the table runs it itself
// before a deletion, with "APAGAR"): one row listing every logged field whose pending value
// differs from the stored one; nothing when none does or while the process logs nothing
// (XIgnoraLogZOL). Its errors reach the caller.
void GravaLogTabela(TTB& tabela, const QString& nomeTabela, const QString& chave,
                    const QString& operacao);

}  // namespace zol
