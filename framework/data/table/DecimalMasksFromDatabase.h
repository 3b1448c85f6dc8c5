#pragma once

#include <QString>

#include "framework/data/table/DecimalMasks.h"

namespace zol {

class TQEPConnection;

// Fills the ten process-wide precisions and masks (XPrecisaoValor ... XMascaraDecimal4) of
// DecimalMasks.h from the database.
class TPrecisaoDecimal {
public:
    TPrecisaoDecimal() = delete;

    // Sets the ten values from the company's row of TCFG_SER (a company without a row
    // reads 0 everywhere). Errors of the database reach the caller; values set before the
    // error keep what they got.
    static void AjustaCasasDecimais(TQEPConnection* pConnetion, int pCodEmpresa);

    // "#,##0." followed by that many "0", the count held between 2 and 15.
    static QString RetornaMascaraCasasDecimais(int xNumCasasDecimais);
};

}  // namespace zol
