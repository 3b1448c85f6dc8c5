#pragma once

#include <QString>

namespace zol {

// Check of a state registration (inscrição estadual) by the check-digit rules each state
// publishes. Answers as the state tax authorities' validation entry does: 0 valid, 1 not
// valid for the state, any other value a state or registration that is wrong or missing.
// Characters other than digits (and the "P" of São Paulo's rural producers) are ignored, as
// the published rules say; "ISENTO" is accepted for every state.
enum ResultadoInscricaoEstadual {
    ieValida = 0,
    ieInvalida = 1,
    ieUFDesconhecida = 2,
    ieNaoInformada = 3,
};

int ConsisteInscricaoEstadual(const QString& inscricao, const QString& uf);

}  // namespace zol
