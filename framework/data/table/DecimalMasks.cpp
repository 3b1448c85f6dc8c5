#include "framework/data/table/DecimalMasks.h"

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

int PrecisaoDecimal(TipoDecimal tipo)
{
    switch (tipo) {
        case TipoDecimal::Valor:
            return XPrecisaoValor;
        case TipoDecimal::Percentual:
            return XPrecisaoPercentual;
        case TipoDecimal::Quantidade:
            return XPrecisaoQuantidade;
        case TipoDecimal::FatorConversao:
            return XPrecisaoFatorConversao;
        case TipoDecimal::Decimal4:
            return XPrecisaoDecimal4;
    }
    return 0;
}

QString MascaraDecimal(TipoDecimal tipo)
{
    switch (tipo) {
        case TipoDecimal::Valor:
            return XMascaraValor;
        case TipoDecimal::Percentual:
            return XMascaraPercentual;
        case TipoDecimal::Quantidade:
            return XMascaraQuantidade;
        case TipoDecimal::FatorConversao:
            return XMascaraFatorConversao;
        case TipoDecimal::Decimal4:
            return XMascaraDecimal4;
    }
    return {};
}

int PrecisaoDoTipoDicionario(const QString& tipo)
{
    const auto decimal = tipoDecimal(tipo);
    return decimal ? PrecisaoDecimal(*decimal) : 0;
}

QString MascaraDoTipoDicionario(const QString& tipo)
{
    const auto decimal = tipoDecimal(tipo);
    return decimal ? MascaraDecimal(*decimal) : QString();
}

int CasasDecimaisDoAtributo(const TSatrib& atributo)
{
    return atributo.Precisao_decimal > 0 ? atributo.Precisao_decimal
                                         : PrecisaoDoTipoDicionario(atributo.Tipo);
}

}  // namespace zol
