#include "framework/library/database/DataSetRoutines.h"

#include <QStringList>

#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "framework/library/Numbers.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FloatFormat.h"

namespace zol {
namespace {

QString simOuNao(const platform::DataSet& d, const char* coluna)
{
    const platform::Field& f = d.fieldByName(QString::fromLatin1(coluna));
    return !f.isNull() && f.asInteger() == 1 ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}

}  // namespace

QVariantMap LinhaAtual(const platform::DataSet& dataSet)
{
    QVariantMap linha;
    for (const platform::Field* f : dataSet.fields())
        linha.insert(f->fieldName(), f->value());
    return linha;
}

int PrecisaoDecimal(const platform::DataSet& configuracao, int tipo)
{
    return PrecisaoDecimal(LinhaAtual(configuracao), tipo);
}

double ArredondaPrecisaoDecimal(const platform::DataSet& configuracao, int tipo, double valor)
{
    return ArredondaPrecisaoDecimal(LinhaAtual(configuracao), tipo, valor);
}

TRetornoPadrao ValorCusto(const platform::DataSet& configuracaoEmpresa, double valorComICMS, double valorICMS,
                          double valorIPI, double outrasDespesas, double valorPIS, double valorCOFINS,
                          double desconto)
{
    return ValorCusto(LinhaAtual(configuracaoEmpresa), valorComICMS, valorICMS, valorIPI, outrasDespesas, valorPIS,
                      valorCOFINS, desconto);
}

void MontaLogCNAB(platform::DataSet& lancamento, platform::DataSet& log, int origem, const QString&)
{
    using platform::DataSetState;
    const DataSetState estado = lancamento.state();
    if (estado != DataSetState::Edit && estado != DataSetState::Insert && estado != DataSetState::SetKey)
        return;
    platform::Field& campoLog = log.fieldByName(QStringLiteral("log"));
    QString atual = campoLog.asString();
    atual.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (atual.endsWith(QLatin1Char('\n')))
        atual.chop(1);
    QStringList linhas = atual.isEmpty() ? QStringList() : atual.split(QLatin1Char('\n'));
    if (!linhas.isEmpty())
        linhas << QString(56, QLatin1Char('='));
    linhas << QStringLiteral("Usuário:\t") + XUsuario + QStringLiteral(" Data : ")
                  + platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:mm"), platform::now());
    linhas << QStringLiteral("Código Conta: ") + QString::number(lancamento.fieldByName(QStringLiteral("codigo")).asInteger());
    linhas << QStringLiteral("Boleto Impresso: ") + simOuNao(lancamento, "boleto_impresso");
    linhas << QStringLiteral("Gerado Arquivo de Remessa: ") + simOuNao(lancamento, "envidado_cnab");
    linhas << QStringLiteral("Baixado com CNAB: ") + simOuNao(lancamento, "baixado_com_cnab");
    linhas << QStringLiteral("Data Efetivação de Crédito: ")
                  + platform::formatDateTime(QStringLiteral("c"),
                                             lancamento.fieldByName(QStringLiteral("CNAB_PAG_DATA_CREDITO")).asDateTime());
    linhas << QStringLiteral("Valor Taxa de Cobrança: ")
                  + platform::formatFloat(QStringLiteral("#,##0.00;(#,##0.00)"),
                                          lancamento.fieldByName(QStringLiteral("CNAB_PAG_VL_TAXA_COBRANCA")).asFloat());
    const platform::Field& padrao = lancamento.fieldByName(QStringLiteral("valores_padr_fin"));
    linhas << QStringLiteral("Utilizados valores padrões de juros, multa, desconto e dias de protesto: ")
                  + (!padrao.isNull() && padrao.asInteger() != 0 ? QStringLiteral("SIM") : QStringLiteral("NÃO"));
    linhas << QStringLiteral("Módulo de Origem: ") + NomeFormularioToStr(origem);
    campoLog.setAsString(linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

}  // namespace zol
