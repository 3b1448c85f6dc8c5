#include "framework/data/table/DecimalPrecision.h"

namespace zol {

int XPrecisaoValor = 0;
int XPrecisaoQuantidade = 0;
int XPrecisaoPercentual = 0;
int XPrecisaoFatorConversao = 0;
int XPrecisaoDecimal4 = 0;
QString XMascaraValor;
QString XMascaraQuantidade;
QString XMascaraPercentual;
QString XMascaraFatorConversao;
QString XMascaraDecimal4;

int PrecisaoDoTipoDicionario(const QString& tipo)
{
    if (tipo == QLatin1String("ftSistemaFloatVlUnitario"))
        return XPrecisaoValor;
    if (tipo == QLatin1String("ftSistemaFloatPercentual"))
        return XPrecisaoPercentual;
    if (tipo == QLatin1String("ftSistemaFloatQuantidade"))
        return XPrecisaoQuantidade;
    if (tipo == QLatin1String("ftSistemaFatorConversao"))
        return XPrecisaoFatorConversao;
    if (tipo == QLatin1String("ftSistemaFloatDecimal4"))
        return XPrecisaoDecimal4;
    return 0;
}

QString MascaraDoTipoDicionario(const QString& tipo)
{
    if (tipo == QLatin1String("ftSistemaFloatVlUnitario"))
        return XMascaraValor;
    if (tipo == QLatin1String("ftSistemaFloatPercentual"))
        return XMascaraPercentual;
    if (tipo == QLatin1String("ftSistemaFloatQuantidade"))
        return XMascaraQuantidade;
    if (tipo == QLatin1String("ftSistemaFatorConversao"))
        return XMascaraFatorConversao;
    if (tipo == QLatin1String("ftSistemaFloatDecimal4"))
        return XMascaraDecimal4;
    return {};
}

}  // namespace zol
