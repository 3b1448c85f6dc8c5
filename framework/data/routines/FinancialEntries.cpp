/*
 * Moves a financial entry and its account split into the deletion tables, works out the hours and
 * numbering of a process step, and seeds the inspection quota types of a company. The move saves
 * the archived entry first, copies the split rows under its code, applies both tables and finally
 * writes the audit text, which needs the finished split. The step calculation changes only fields
 * of the record it is given and leaves posting to the caller.
 */
#include "framework/data/routines/FinancialEntries.h"

#include <cmath>

#include "framework/data/Connection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/routines/RecordCopy.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Dates.h"
#include "framework/library/Exception.h"
#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "framework/library/TextRoutines.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Filled by position in tabelasExclusao, so the order of the members must match both lists there.
// The last three are column names, not tables.
struct TabelasExclusao {
    QString lancamento, rateioExclusao, rateio, parceiro, autorizacao, apontaLancamento;
};

TabelasExclusao tabelasExclusao(bool pagar)
{
    if (pagar)
        return {QStringLiteral("tpagar_exclusao"),  QStringLiteral("tpag_plan_contas_exclusao"),
                QStringLiteral("tpag_plan_contas"), QStringLiteral("cod_fornecedor"),
                QStringLiteral("cod_aut_pagar"),    QStringLiteral("codigo_pagar")};
    return {QStringLiteral("treceber_exclusao"), QStringLiteral("trec_plan_contas_exclusao"),
            QStringLiteral("trec_plan_contas"),  QStringLiteral("cod_cliente"),
            QStringLiteral("cod_aut_receber"),   QStringLiteral("codigo_receber")};
}

// The connection, name, index and flags are set before the open. The caller owns the returned
// table, which goes with its unique_ptr.
std::unique_ptr<TTB> tabelaVazia(TConnection* conexao, const QString& nome, const QString& indice)
{
    auto tabela = std::make_unique<TTB>();
    tabela->setConnection(conexao);
    tabela->setTableName(nome);
    if (!indice.isEmpty())
        tabela->setIndexFieldNames(indice);
    tabela->_TabelaVaziaPrimeiraExecucao = true;
    tabela->set_IgnoraCalcFields(false);
    tabela->open();
    return tabela;
}

// Only errors derived from std::exception are swallowed; the target field is then passed over and
// the caller goes on with the next one.
void copiaSePuder(platform::Field& alvo, const platform::Field& origem)
{
    try {
        alvo.setValue(origem.value());
    } catch (const std::exception&) {
        // One field that refuses its value does not stop the move.
    }
}

}  // namespace

void EnviaLancamentoFinanceiroParaExclusao(TTB& lancamento, bool pagar, int modulo,
                                           const QString& observacao)
{
    const TabelasExclusao nomes = tabelasExclusao(pagar);
    std::unique_ptr<TTB> exclusao = tabelaVazia(lancamento.Connection(), nomes.lancamento,
                                                QStringLiteral("cod_empresa;codigo"));
    std::unique_ptr<TTB> rateio =
        tabelaVazia(lancamento.Connection(), nomes.rateioExclusao, QString());

    exclusao->Novo();
    for (const platform::Field* campo : lancamento.fields()) {
        // The original codigo is not carried over, since the archived entry has a code of its own,
        // which the split rows use below. The name is compared without blanks and in upper case.
        // Fields the deletion table lacks are skipped.
        if (!campoModificavel(*campo) ||
            campo->fieldName().simplified().remove(QLatin1Char(' ')).toUpper() ==
                QLatin1String("CODIGO"))
            continue;
        if (platform::Field* alvo = exclusao->findField(campo->fieldName()))
            copiaSePuder(*alvo, *campo);
    }
    // One clock reading serves both fields, so date and time cannot fall on different sides of
    // midnight. The whole part is the day and the fraction the time: 45000.75 gives day 45000 and
    // 18:00.
    const platform::TDateTime agora = platform::now();
    exclusao->fieldByName(QStringLiteral("USUARIO_EXCLUSAO")).setAsString(XUsuario);
    exclusao->fieldByName(QStringLiteral("DT_EXCLUSAO")).setAsDateTime(std::floor(agora));
    exclusao->fieldByName(QStringLiteral("HORA_EXCLUSAO")).setAsDateTime(agora - std::floor(agora));
    exclusao->fieldByName(QStringLiteral("MODULO_EXCLUSAO"))
        .setAsString(NomeFormularioToStr(modulo));
    exclusao->Grava();

    // Table and column names come from the fixed lists above; the values are bound. The split
    // belongs to the entry through company, partner and the authorisation number, which the entry
    // keeps in "aut_".
    TZOLQuery linhas(lancamento.Connection());
    linhas.setSql(QStringLiteral("select * from ") + nomes.rateio +
                  QStringLiteral(" where cod_empresa = :pEMPRESA and ") + nomes.parceiro +
                  QStringLiteral(" = :pPARCEIRO and ") + nomes.autorizacao +
                  QStringLiteral(" = :pAUTORIZACAO"));
    linhas.paramByName(QStringLiteral("pEMPRESA"))
        .setAsInteger(lancamento.fieldByName(QStringLiteral("cod_empresa")).asInteger());
    linhas.paramByName(QStringLiteral("pPARCEIRO"))
        .setAsInteger(lancamento.fieldByName(nomes.parceiro).asInteger());
    linhas.paramByName(QStringLiteral("pAUTORIZACAO"))
        .setAsInteger(lancamento.fieldByName(QStringLiteral("aut_")).asInteger());
    linhas.open();
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        rateio->Novo();
        // The loop runs over the target's fields, so a source column that the deletion table lacks
        // is ignored.
        for (platform::Field* campo : rateio->fields())
            if (campoModificavel(*campo))
                if (const platform::Field* origem = linhas.findField(campo->fieldName()))
                    copiaSePuder(*campo, *origem);
        // Set after the copy so that they replace whatever it brought: the row must point to the
        // archived entry, not to the original.
        rateio->fieldByName(QStringLiteral("cod_empresa"))
            .setValue(exclusao->fieldByName(QStringLiteral("cod_empresa")).value());
        rateio->fieldByName(nomes.apontaLancamento)
            .setValue(exclusao->fieldByName(QStringLiteral("codigo")).value());
        rateio->Grava();
    }
    exclusao->ApplyUpdates(-1);
    rateio->ApplyUpdates(-1);
    // The log routine does nothing outside an edit state, so the entry is reopened first. Passing
    // the split as the other costs too leaves the work-order section out.
    exclusao->Editar();
    MontaLogLancamentoFinanceiro(*exclusao, *rateio, pagar, rateio.get(), modulo, observacao);
    exclusao->Grava();
}

// Derives unit hours, total hours and, for a step being inserted, its sequence and code.
// `consulta` is moved by the searches for taken numbers; modo 1 numbers the step without giving it
// a code.
void CalcularProPro(TTB& etapa, TTB& consulta, int modo, double quantidade, const QString& prefixo,
                    const QString& base)
{
    auto campo = [&](const char* nome) -> platform::Field& {
        return etapa.fieldByName(QString::fromLatin1(nome));
    };
    const double estimadas = campo("hr_estimadas").asFloat();
    // With the total locked, the estimate is the unit time whatever the quantity; otherwise it is
    // shared out: 12 hours for 4 pieces give 3 each.
    if (campo("travar_hr_total").asInteger() != 0) {
        campo("hr_estimadas_UNI").setAsFloat(estimadas);
    } else {
        // Raised by hand because a C++ floating division by zero normally yields infinity or NaN
        // instead of an exception.
        if (quantidade == 0)
            throw Exception(QStringLiteral("Floating point division by zero"));
        campo("hr_estimadas_UNI").setAsFloat(estimadas / quantidade);
    }
    campo("estimativa_time_uni").setAsString(HorasParaTexto(campo("hr_estimadas_UNI").asFloat()));
    // "Tempo_setup" and "tempo_setup" name one field: the setup is kept as a real and read
    // back as a time of day below.
    campo("Tempo_setup").setValue(campo("tempo_setup_time").value());

    if ((campo("Codigo").asString().isEmpty() || modo == 1) &&
        etapa.state() == platform::DataSetState::Insert) {
        // Numbers go in tens, starting after the row count: 3 rows give 3 * 10 + 10 = 40, and if
        // 40 is taken, 50 is tried next.
        int sequencia = etapa.Contar() * 10 + 10;
        while (
            consulta.PosicionaTB(QStringLiteral("Seq = ") + consulta.ParametroCondicao(sequencia)))
            sequencia += 10;
        // A sequence already entered is kept.
        if (campo("Seq").isNull())
            campo("Seq").setAsInteger(sequencia);
        if (modo != 1) {
            for (;;) {
                const QString codigo =
                    prefixo +
                    PreencheTexto(base, QStringLiteral("E"), QStringLiteral("0"), false, 3) +
                    QString::number(sequencia);
                // Each candidate is written before it is tested, so when the loop ends the field
                // already holds the free code.
                campo("Codigo").setAsString(codigo);
                if (!consulta.PosicionaTB(QStringLiteral("codigo = ") +
                                          consulta.ParametroCondicao(codigo)))
                    break;
                sequencia += 10;
            }
        }
    }

    // The setup is a fraction of a day and passes through clock text to become hours: 0.0625 is
    // formatted as "01:30:00" before being added to the estimate. Only the time of day counts, to
    // the second.
    const double setup = campo("tempo_setup").asFloat();
    const double total = setup != 0 ? estimadas + TextoParaHoras(platform::formatDateTime(
                                                      QStringLiteral("hh:mm:ss"), setup))
                                    : estimadas;
    campo("total_hrs").setAsFloat(total);
    campo("TOTAL_HRS_TIME").setAsString(HorasParaTexto(total));
}

// Makes sure the company has quota types 0 and 1. It can be called repeatedly: a type already
// present is left as it is, even under another name.
void VerificaTipoDeCotaInspecao(TQEPConnection* conexao, int empresa)
{
    const std::pair<int, QString> tipos[] = {{0, QStringLiteral("NORMAL")},
                                             {1, QStringLiteral("REINSPEÇÃO")}};
    for (const auto& [codigo, nome] : tipos) {
        TZOLQuery conta(conexao);
        conta.setSql(QStringLiteral(
            "SELECT COUNT(CODIGO) AS NUMCOTA FROM TTIPO_COTA WHERE TTIPO_COTA.COD_EMPRESA = "
            ":pEMPRESA AND TTIPO_COTA.CODIGO = :pCODIGO"));
        conta.paramByName(QStringLiteral("pEMPRESA")).setAsInteger(empresa);
        conta.paramByName(QStringLiteral("pCODIGO")).setAsInteger(codigo);
        conta.open();
        // COUNT returns one row even when nothing matches, so the result is read without an empty
        // check.
        if (conta.fieldByName(QStringLiteral("NUMCOTA")).asInteger() != 0)
            continue;
        TZOLQuery insere(conexao);
        insere.setSql(
            QStringLiteral("INSERT INTO TTIPO_COTA (COD_EMPRESA, CODIGO, NOME) VALUES (:pEMPRESA, "
                           ":pCODIGO, :pNOME)"));
        insere.paramByName(QStringLiteral("pEMPRESA")).setAsInteger(empresa);
        insere.paramByName(QStringLiteral("pCODIGO")).setAsInteger(codigo);
        insere.paramByName(QStringLiteral("pNOME")).setAsString(nome);
        insere.execSql();
    }
}

void ExecutaCalculadoraMaterial() {}

void CadastroPadrao(const QString&, const QString&) {}

}  // namespace zol
