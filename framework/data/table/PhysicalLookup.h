#pragma once

#include <QString>

namespace zol {

class TTB;

// Lookup fields that are also physical columns keep a copy of the looked-up value; these
// keep the copies in step. Both directions swallow the failure of a statement, so that a
// stale copy never blocks a post, an apply or the caller.

// Recomputes every lookup column of one record of xTableNamePai from the looked-up tables.
// xIndice holds the key field names and xIndiceValores their values, both ";"-separated
// and in the same order; the values are bound.
void AtualizaLookupFisico(TTB& tabela, const QString& xTableNamePai, const QString& xIndice,
                          const QString& xIndiceValores);

// Writes the current record's values into every table whose lookup fields copy them with
// updates enabled (SATRIB atualiza_lookup = 1), in the rows whose link columns match. A
// copying field without links is passed over: it would touch every row. A failure is
// shown only while the development environment runs on the machine.
void AtualizaLookupFisicoRegistroPosicionado(TTB& tabela);

// The process whose presence shows the push's failures ("qtcreator" unless set).
extern QString XProcessoAmbienteDesenvolvimento;

}  // namespace zol
