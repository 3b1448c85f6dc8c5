#pragma once

#include <QString>

#include "framework/library/DictionaryTypes.h"
#include "framework/library/DictionaryVocabulary.h"

namespace zol {

// The process-wide decimals and display masks of the framework's five decimal kinds
// ("ftSistemaFloatVlUnitario" value, "ftSistemaFloatQuantidade" quantity,
// "ftSistemaFloatPercentual" percentage, "ftSistemaFatorConversao" conversion factor,
// "ftSistemaFloatDecimal4" four decimals). The host application fills them from the
// company's service settings (TPrecisaoDecimal::AjustaCasasDecimais, DecimalMasksFromDatabase.h)
// once it knows the company; until then the precisions are 0 (no rounding) and the masks
// empty (the platform's formatting). A mask carries between 2 and 15 decimals whatever
// the precision. Tables format and round their fields with them; the grid formats its
// columns with them. Main thread only.
extern int XPrecisaoValor;
extern int XPrecisaoQuantidade;
extern int XPrecisaoPercentual;
extern int XPrecisaoFatorConversao;
extern int XPrecisaoDecimal4;
extern QString XMascaraValor;
extern QString XMascaraQuantidade;
extern QString XMascaraPercentual;
extern QString XMascaraFatorConversao;
extern QString XMascaraDecimal4;

int PrecisaoDecimal(TipoDecimal tipo);
QString MascaraDecimal(TipoDecimal tipo);

// The decimals and the mask of a dictionary type (names compared exactly): 0 and empty
// for a type that is none of the five kinds.
int PrecisaoDoTipoDicionario(const QString& tipo);
QString MascaraDoTipoDicionario(const QString& tipo);

// The decimals a field of the dictionary is rounded to: its own precision when it has one,
// else its type's; 0 for none.
int CasasDecimaisDoAtributo(const TSatrib& atributo);

}  // namespace zol
