#include "framework/data/table/DecimalMasksFromDatabase.h"

#include <algorithm>

#include "framework/data/ZOLQuery.h"
#include "platform/dataset/Field.h"

namespace zol {

QString TPrecisaoDecimal::RetornaMascaraCasasDecimais(int xNumCasasDecimais)
{
    return QStringLiteral("#,##0.") +
           QString(std::clamp(xNumCasasDecimais, 2, 15), QLatin1Char('0'));
}

void TPrecisaoDecimal::AjustaCasasDecimais(TQEPConnection* pConnetion, int pCodEmpresa)
{
    if (!pConnetion)
        throw platform::DataSetError(
            QStringLiteral("Conexão não atribuída para ler as casas decimais"));
    TZOLQuery query(pConnetion);
    query.setSql(
        QStringLiteral("SELECT PRECISAO_DECI_VALO,PRECISAO_DECI_PERC, PRECISAO_DECI_QTDE, "
                       "PRECISAO_DECI_FATOR_CONV \n"
                       "FROM TCFG_SER \n"
                       "WHERE COD_EMPRESA = :COD_EMPRESA"));
    query.paramByName(QStringLiteral("COD_EMPRESA")).setAsInteger(pCodEmpresa);
    query.open();
    const auto coluna = [&query](const char* nome) {
        return query.fieldByName(QString::fromLatin1(nome)).asInteger();
    };

    const int valor = coluna("PRECISAO_DECI_VALO");
    XPrecisaoValor = std::max(valor, 4);
    XMascaraValor = RetornaMascaraCasasDecimais(XPrecisaoValor);

    XPrecisaoQuantidade = coluna("PRECISAO_DECI_QTDE");
    XPrecisaoPercentual = coluna("PRECISAO_DECI_PERC");
    XPrecisaoFatorConversao = coluna("PRECISAO_DECI_FATOR_CONV");
    XPrecisaoDecimal4 = 4;

    XMascaraQuantidade = RetornaMascaraCasasDecimais(XPrecisaoQuantidade);
    XMascaraPercentual = RetornaMascaraCasasDecimais(XPrecisaoPercentual);
    XMascaraFatorConversao = RetornaMascaraCasasDecimais(XPrecisaoFatorConversao);
    XMascaraDecimal4 = RetornaMascaraCasasDecimais(4);
}

}  // namespace zol
