#pragma once

#include <QString>

namespace zol {

class TQEPConnection;

// The decimals the company chose for each of the framework's decimal field kinds, and the
// display mask of each. The table layer rounds and formats its float fields with them and
// the grid formats its calculator columns. They hold 0 and empty texts until the host
// application calls TPrecisaoDecimal::AjustaCasasDecimais; a later call replaces them for
// the whole process. Main thread only.
extern int XPrecisaoValor;           // "ftSistemaFloatVlUnitario", at least 4
extern int XPrecisaoQuantidade;      // "ftSistemaFloatQuantidade"
extern int XPrecisaoPercentual;      // "ftSistemaFloatPercentual"
extern int XPrecisaoFatorConversao;  // "ftSistemaFatorConversao"
extern int XPrecisaoDecimal4;        // "ftSistemaFloatDecimal4"
// A mask carries between 2 and 15 decimals whatever the precision, so a quantity
// precision of 0 comes with a two-decimal mask.
extern QString XMascaraValor;
extern QString XMascaraQuantidade;
extern QString XMascaraPercentual;
extern QString XMascaraFatorConversao;
extern QString XMascaraDecimal4;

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
