/*
 * Hands the current row of a dataset to library calculations as a map from field name to value,
 * and writes audit blocks into a "log" text field. Both log writers follow one path: they return
 * at once unless the entry is being edited, turn the existing text into a list of lines closed by
 * a fresh user and date header, add their own lines, and store the whole list back in the field.
 * Neither posts, so the new text stays in the record buffer until the caller posts the dataset
 * that holds the field.
 */
#include "framework/data/routines/DataSetRoutines.h"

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

// Only an exact 1 reads as SIM; null, 0 and other numbers such as 2 read as NÃO.
QString simOuNao(const platform::DataSet& d, const char* coluna)
{
    const platform::Field& f = d.fieldByName(QString::fromLatin1(coluna));
    return !f.isNull() && f.asInteger() == 1 ? QStringLiteral("SIM") : QStringLiteral("NÃO");
}

// SetKey counts as editing here too, so the log writers also run while a search key is being
// filled in.
bool emEdicao(const platform::DataSet& d)
{
    using platform::DataSetState;
    const DataSetState estado = d.state();
    return estado == DataSetState::Edit || estado == DataSetState::Insert ||
           estado == DataSetState::SetKey;
}

// The audit text's lines so far; a new block is set apart from them by a rule.
QStringList linhasDoLog(const platform::Field& campoLog)
{
    // Line ends are brought to a bare LF and one final LF is dropped, so the split yields no empty
    // last item: "a\r\nb\r\n" becomes "a\nb" and then two lines.
    QString atual = campoLog.asString();
    atual.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (atual.endsWith(QLatin1Char('\n')))
        atual.chop(1);
    QStringList linhas = atual.isEmpty() ? QStringList() : atual.split(QLatin1Char('\n'));
    // An empty log gets no rule, so its first block starts directly with the user line.
    if (!linhas.isEmpty())
        linhas << QString(56, QLatin1Char('='));
    linhas << QStringLiteral("Usuário:\t") + XUsuario + QStringLiteral(" Data : ") +
                  platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:mm"), platform::now());
    return linhas;
}

// The closing CRLF is the one linhasDoLog drops on the next call, so blocks can be appended
// repeatedly without blank lines building up between them.
void gravaLinhas(platform::Field& campoLog, const QStringList& linhas)
{
    campoLog.setAsString(linhas.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
}

QString texto(const platform::DataSet& d, const char* coluna)
{
    return d.fieldByName(QString::fromLatin1(coluna)).asString();
}

// A date value of zero prints as 30/12/1899, day zero of this date type;
// MontaLogLancamentoFinanceiro tests the payment date for that very text, so a change of format
// here must be made there too.
QString data(const platform::DataSet& d, const char* coluna)
{
    return platform::formatDateTime(QStringLiteral("dd/mm/yyyy"),
                                    d.fieldByName(QString::fromLatin1(coluna)).asDateTime());
}

// The part of the format after ";" serves negative amounts: -50 is written with two decimals
// inside parentheses and without a minus sign.
QString valor(const platform::DataSet& d, const char* coluna)
{
    return platform::formatFloat(QStringLiteral("#,##0.00;(#,##0.00)"),
                                 d.fieldByName(QString::fromLatin1(coluna)).asFloat());
}

}  // namespace

// Map keys are case sensitive and keep the spelling of fieldName(), so a reader of the map must
// use that spelling. If two fields share a name, the later one wins.
QVariantMap LinhaAtual(const platform::DataSet& dataSet)
{
    QVariantMap linha;
    for (const platform::Field* f : dataSet.fields())
        linha.insert(f->fieldName(), f->value());
    return linha;
}

int PrecisaoDecimal(const platform::DataSet& configuracao, int tipo)
{
    // The map argument selects the overload that takes a row, so this is not a call to itself. The
    // row is copied afresh on each call, which matters inside long loops.
    return PrecisaoDecimal(LinhaAtual(configuracao), tipo);
}

double ArredondaPrecisaoDecimal(const platform::DataSet& configuracao, int tipo, double valor)
{
    return ArredondaPrecisaoDecimal(LinhaAtual(configuracao), tipo, valor);
}

TRetornoPadrao ValorCusto(const platform::DataSet& configuracaoEmpresa, double valorComICMS,
                          double valorICMS, double valorIPI, double outrasDespesas, double valorPIS,
                          double valorCOFINS, double desconto)
{
    return ValorCusto(LinhaAtual(configuracaoEmpresa), valorComICMS, valorICMS, valorIPI,
                      outrasDespesas, valorPIS, valorCOFINS, desconto);
}

void MontaLogCNAB(platform::DataSet& lancamento, platform::DataSet& log, int origem, const QString&)
{
    // The state tested is the entry's, while the text goes to the other dataset, whose own state
    // is not checked here.
    if (!emEdicao(lancamento))
        return;
    platform::Field& campoLog = log.fieldByName(QStringLiteral("log"));
    QStringList linhas = linhasDoLog(campoLog);
    linhas << QStringLiteral("Código Conta: ") +
                  QString::number(lancamento.fieldByName(QStringLiteral("codigo")).asInteger());
    linhas << QStringLiteral("Boleto Impresso: ") + simOuNao(lancamento, "boleto_impresso");
    linhas << QStringLiteral("Gerado Arquivo de Remessa: ") + simOuNao(lancamento, "envidado_cnab");
    linhas << QStringLiteral("Baixado com CNAB: ") + simOuNao(lancamento, "baixado_com_cnab");
    // The "c" format leaves the layout of the date to the formatter, unlike the fixed dd/mm/yyyy
    // used for the dates of the financial entry log.
    linhas << QStringLiteral("Data Efetivação de Crédito: ") +
                  platform::formatDateTime(
                      QStringLiteral("c"),
                      lancamento.fieldByName(QStringLiteral("CNAB_PAG_DATA_CREDITO")).asDateTime());
    linhas
        << QStringLiteral("Valor Taxa de Cobrança: ") +
               platform::formatFloat(
                   QStringLiteral("#,##0.00;(#,##0.00)"),
                   lancamento.fieldByName(QStringLiteral("CNAB_PAG_VL_TAXA_COBRANCA")).asFloat());
    // Here any non-zero number means SIM, so simOuNao cannot replace this test: a 2 gives SIM here
    // but NÃO there.
    const platform::Field& padrao = lancamento.fieldByName(QStringLiteral("valores_padr_fin"));
    linhas << QStringLiteral(
                  "Utilizados valores padrões de juros, multa, desconto e dias de protesto: ") +
                  (!padrao.isNull() && padrao.asInteger() != 0 ? QStringLiteral("SIM")
                                                               : QStringLiteral("NÃO"));
    linhas << QStringLiteral("Módulo de Origem: ") + NomeFormularioToStr(origem);
    gravaLinhas(campoLog, linhas);
}

// Unlike MontaLogCNAB, the log field belongs to the entry itself. The split and the other costs
// are walked from first row to end and left there, so a caller that needs their position must
// restore it.
void MontaLogLancamentoFinanceiro(platform::DataSet& lancamento, platform::DataSet& rateio,
                                  bool pagar, platform::DataSet* outrosCustos, int origem,
                                  const QString& observacao)
{
    if (!emEdicao(lancamento))
        return;
    platform::Field& campoLog = lancamento.fieldByName(QStringLiteral("log"));
    QStringList linhas = linhasDoLog(campoLog);
    linhas << QStringLiteral("Dt. Lançamento: ") + data(lancamento, "dt_abertura");
    linhas << QStringLiteral("Módulo de Origem: ") + NomeFormularioToStr(origem);
    if (pagar) {
        // Payable datasets may carry the partner's code under either name; cod_cliente wins when
        // both exist. The partner's name comes from "fornecedor" in both cases.
        const char* parceiro =
            lancamento.findField(QStringLiteral("cod_cliente")) ? "cod_cliente" : "cod_fornecedor";
        linhas << QStringLiteral("Fornecedor: ") + texto(lancamento, parceiro) + QLatin1Char(' ') +
                      texto(lancamento, "fornecedor");
    } else {
        linhas << QStringLiteral("Cliente: ") + texto(lancamento, "cod_cliente") +
                      QLatin1Char(' ') + texto(lancamento, "cliente");
        linhas << QStringLiteral("Portador: ") + texto(lancamento, "cod_portador") +
                      QLatin1Char(' ') + texto(lancamento, "portador");
    }
    linhas << QStringLiteral("Dt. Vencimento: ") + data(lancamento, "dt_vencimento");
    // An entry without a dt_pagamento column is logged with an empty payment date and as not paid,
    // and its "pago" field is then not looked up.
    const bool temPagamento = lancamento.findField(QStringLiteral("dt_pagamento")) != nullptr;
    QString pagamento = temPagamento ? data(lancamento, "dt_pagamento") : QString();
    // Day zero stands for no payment date, so the line keeps its label but shows no date.
    if (pagamento == QLatin1String("30/12/1899"))
        pagamento.clear();
    linhas << QStringLiteral("Dt. Pagamento: ") + pagamento;
    linhas << QStringLiteral("Pago: ") +
                  (temPagamento ? simOuNao(lancamento, "pago") : QStringLiteral("NÃO"));
    linhas << QStringLiteral("Previsão: ") + simOuNao(lancamento, "previsao");
    linhas << QStringLiteral("Histórico: ") + texto(lancamento, "historico");
    linhas << QStringLiteral("Tipo Documento: ") + texto(lancamento, "tp_doc");
    linhas << QStringLiteral("Documento: ") + texto(lancamento, "documento");
    linhas << QStringLiteral("Valor da Parcela: ") + valor(lancamento, "valor");
    linhas << QStringLiteral("Parcelas: ") + texto(lancamento, "parcela") + QStringLiteral(" de ") +
                  texto(lancamento, "n_parcelas");
    // The grace days column goes by two names; DIAS_CARENCIA is read only when "carencia" is
    // absent.
    linhas << QStringLiteral("Dias Carência: ") +
                  texto(lancamento, lancamento.findField(QStringLiteral("carencia"))
                                        ? "carencia"
                                        : "DIAS_CARENCIA");
    linhas << QStringLiteral("Multa (%): ") + texto(lancamento, "multa");
    linhas << QStringLiteral("Juros dia (%): ") + texto(lancamento, "juros_dia");
    linhas << QStringLiteral("Juros dia ($): ") + valor(lancamento, "vl_juros_reais");
    linhas << QStringLiteral("Obs. Lançamento : ") + texto(lancamento, "obs");
    if (!observacao.isEmpty())
        linhas << QStringLiteral("Obs. : ") + observacao;
    linhas << QStringLiteral("Detalhamento:");
    for (rateio.first(); !rateio.eof(); rateio.next())
        linhas << QStringLiteral("Plano: ") + texto(rateio, "numero_plano_contas") +
                      QStringLiteral("\tValor:\t") + valor(rateio, "valor");
    // The comparison is by address: a caller with no separate cost dataset may pass the split
    // again, as EnviaLancamentoFinanceiroParaExclusao does, and its rows are not listed a second
    // time as work orders.
    if (outrosCustos && outrosCustos != &rateio && !outrosCustos->isEmpty()) {
        linhas << QStringLiteral("Vínculo Outros Custos: ");
        for (outrosCustos->first(); !outrosCustos->eof(); outrosCustos->next())
            linhas << QStringLiteral("Ordem de Serviço: ") +
                          texto(*outrosCustos, "cod_os_completo") + QStringLiteral(" - ") +
                          texto(*outrosCustos, "descricao") + QStringLiteral("\tValor:\t") +
                          valor(*outrosCustos, "valor");
    }
    gravaLinhas(campoLog, linhas);
}

}  // namespace zol
