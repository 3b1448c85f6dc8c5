// The audit text of financial entries, their move to the exclusion tables, the times and
// codes of production steps and the default inspection quota types.

#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/routines/FinancialEntries.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/framework/data/routines/LibraryTables.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;
using librarytest::LibraryTablesTest;

namespace {

constexpr int kContasAPagar = 7;  // "F01 - Contas à Pagar"

platform::TDateTime dia(int ano, int mes, int d)
{
    return platform::encodeDate(ano, mes, d);
}

// A receivable entry as a screen holds it: no payment date field, a "DIAS_CARENCIA" in
// place of "carencia".
class EntryLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        using platform::FieldType;
        // Text columns get 60 characters and the other types size 0. The order of this list
        // matters, because the record below is filled by position.
        for (const auto& [nome, tipo] : std::initializer_list<std::pair<const char*, FieldType>>{
                 {"dt_abertura", FieldType::Date},
                 {"cod_cliente", FieldType::Integer},
                 {"cliente", FieldType::String},
                 {"cod_portador", FieldType::Integer},
                 {"portador", FieldType::String},
                 {"dt_vencimento", FieldType::Date},
                 {"pago", FieldType::Integer},
                 {"previsao", FieldType::Integer},
                 {"historico", FieldType::String},
                 {"tp_doc", FieldType::String},
                 {"documento", FieldType::String},
                 {"valor", FieldType::Float},
                 {"parcela", FieldType::Integer},
                 {"n_parcelas", FieldType::Integer},
                 {"DIAS_CARENCIA", FieldType::Integer},
                 {"multa", FieldType::Float},
                 {"juros_dia", FieldType::Float},
                 {"vl_juros_reais", FieldType::Float},
                 {"obs", FieldType::String},
                 {"log", FieldType::Memo}})
            lancamento.fieldDefs().add(nome, tipo, tipo == FieldType::String ? 60 : 0);
        lancamento.createDataSet();
        // pago is 1 in this row, yet the expected block says "Pago: NÃO" next to an empty payment
        // date. The payable entry further down has pago 1 and a payment date, and prints SIM.
        lancamento.appendRecord({dia(2024, 3, 1),
                                 12,
                                 "Cliente Azul",
                                 3,
                                 "Banco X",
                                 dia(2024, 4, 1),
                                 1,
                                 1,
                                 "Venda",
                                 "NF",
                                 "123",
                                 1234.5,
                                 2,
                                 3,
                                 5,
                                 2,
                                 0.033,
                                 1.5,
                                 "primeira",
                                 QVariant()});
        rateio.fieldDefs().add("numero_plano_contas", platform::FieldType::String, 20);
        rateio.fieldDefs().add("valor", platform::FieldType::Float);
        rateio.createDataSet();
        // The two shares add up to the value of the entry: 1000 + 234.5 = 1234.5.
        rateio.appendRecord({"1.01", 1000});
        rateio.appendRecord({"1.02", 234.5});
        custos.fieldDefs().add("cod_os_completo", platform::FieldType::String, 20);
        custos.fieldDefs().add("descricao", platform::FieldType::String, 60);
        custos.fieldDefs().add("valor", platform::FieldType::Float);
        // Left empty here; the payable test appends its own work order row.
        custos.createDataSet();
        XUsuario = "maria";
        // The handle is a member, so it outlives SetUp and the fixed time still holds while the
        // test body runs.
        clock = platform::clockHook().install(
            [] { return QDateTime(QDate(2024, 3, 2), QTime(10, 7, 5)); });
    }
    // Every written line ends in CRLF, so the split yields one empty string after the last line.
    // That is why the expected list closes with an empty entry.
    QStringList log() const { return lancamento.fieldByName("log").asString().split("\r\n"); }

    const testsupport::FrameworkGlobals globals;
    platform::ClientDataSet lancamento, rateio, custos;
    platform::Hook<std::function<QDateTime()>>::Installation clock;
};

TEST_F(EntryLog, ReceivableBlockThenASecondOneAfterARule)
{
    lancamento.edit();
    // The split is passed a second time as the cost list. The routine has to notice that both are
    // the same dataset, or the account rows would be listed again under "Vínculo".
    MontaLogLancamentoFinanceiro(lancamento, rateio, false, &rateio, kContasAPagar, "");
    const QStringList esperado = {
        "Usuário:\tmaria Data : 02/03/2024 10:07",
        "Dt. Lançamento: 01/03/2024",
        "Módulo de Origem: F01 - Contas à Pagar",
        "Cliente: 12 Cliente Azul",
        "Portador: 3 Banco X",
        "Dt. Vencimento: 01/04/2024",
        "Dt. Pagamento: ",
        "Pago: NÃO",
        "Previsão: SIM",
        "Histórico: Venda",
        "Tipo Documento: NF",
        "Documento: 123",
        "Valor da Parcela: 1.234,50",
        "Parcelas: 2 de 3",
        "Dias Carência: 5",
        "Multa (%): 2",
        "Juros dia (%): 0,033",
        "Juros dia ($): 1,50",
        "Obs. Lançamento : primeira",
        "Detalhamento:",
        "Plano: 1.01\tValor:\t1.000,00",
        "Plano: 1.02\tValor:\t234,50",
        "",
    };
    EXPECT_EQ(log(), esperado);
    // The entry is still in edit state, so this call appends to the memo instead of replacing the
    // first block. The null cost list is accepted.
    MontaLogLancamentoFinanceiro(lancamento, rateio, false, nullptr, kContasAPagar, "estorno");
    const QStringList linhas = log();
    // The expected list has 23 entries: 22 lines and the empty end. Two blocks of 22, one rule,
    // one note and one empty end make 47, which is 2 * 23 + 1. It is an assertion because the next
    // check indexes into the list.
    ASSERT_EQ(linhas.size(), 2 * esperado.size() + 1) << "a rule, the same block and the note";
    // The rule takes the place where the empty end of the first block stood, index 22.
    EXPECT_EQ(linhas[esperado.size() - 1], QString(56, '='));
    EXPECT_TRUE(linhas.contains("Obs. : estorno"));
    EXPECT_FALSE(linhas.join('\n').contains("Vínculo"))
        << "the split given twice is not a cost list";
}

TEST_F(EntryLog, PayableTakesThePartnerCodeAndListsWorkOrderCosts)
{
    // Declared outside the inner block because the dataset is gone by the time the lines are
    // checked; the strings are copies and stay valid.
    QStringList linhas;
    {
        // This dataset has no portador columns, so the call also shows that an absent column is
        // tolerated here, unlike in MontaLogCNAB, which raises.
        platform::ClientDataSet pagar;
        for (const char* nome : {"dt_abertura", "dt_vencimento", "dt_pagamento"})
            pagar.fieldDefs().add(nome, platform::FieldType::Date);
        for (const char* nome :
             {"cod_fornecedor", "pago", "previsao", "parcela", "n_parcelas", "carencia"})
            pagar.fieldDefs().add(nome, platform::FieldType::Integer);
        for (const char* nome : {"fornecedor", "historico", "tp_doc", "documento", "obs"})
            pagar.fieldDefs().add(nome, platform::FieldType::String, 40);
        for (const char* nome : {"valor", "multa", "juros_dia", "vl_juros_reais"})
            pagar.fieldDefs().add(nome, platform::FieldType::Float);
        pagar.fieldDefs().add("log", platform::FieldType::Memo);
        pagar.createDataSet();
        // The row is never posted. The log is written all the same, so a dataset in insert state
        // counts as being edited.
        pagar.append();
        pagar.fieldByName("cod_fornecedor").setAsInteger(40);
        pagar.fieldByName("fornecedor").setAsString("Aço Sul");
        pagar.fieldByName("dt_pagamento").setAsDateTime(dia(2024, 3, 20));
        pagar.fieldByName("pago").setAsInteger(1);
        pagar.fieldByName("valor").setAsFloat(-10);
        custos.appendRecord({"10.2", "Solda", 50});
        // The flag is true for a payable entry, which selects the supplier columns instead of the
        // customer ones. Module 0 has no name, so the origin line ends after its colon.
        MontaLogLancamentoFinanceiro(pagar, rateio, true, &custos, 0, "");
        linhas = pagar.fieldByName("log").asString().split("\r\n");
    }
    EXPECT_TRUE(linhas.contains("Fornecedor: 40 Aço Sul"));
    EXPECT_TRUE(linhas.contains("Dt. Pagamento: 20/03/2024"));
    EXPECT_TRUE(linhas.contains("Pago: SIM"));
    EXPECT_TRUE(linhas.contains("Valor da Parcela: (10,00)"));
    EXPECT_TRUE(linhas.contains("Módulo de Origem: "));
    const qsizetype vinculo = linhas.indexOf("Vínculo Outros Custos: ");
    // The next line reads the entry after this index, so a heading that was not found (-1) must
    // stop the test here.
    ASSERT_GE(vinculo, 0);
    // value() gives an empty string past the end, so a missing cost line fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(linhas.value(vinculo + 1), "Ordem de Serviço: 10.2 - Solda\tValor:\t50,00");
}

TEST_F(EntryLog, NothingOutsideEditing)
{
    // appendRecord() has already posted the row, so the dataset is back in browse state and the
    // call must leave the memo null.
    MontaLogLancamentoFinanceiro(lancamento, rateio, false, nullptr, 0, "");
    EXPECT_TRUE(lancamento.fieldByName("log").isNull());
}

using FinancialEntries = LibraryTablesTest;

// One payable entry with a split of two rows goes through the exclusion routine, and the results
// are read back with plain SQL. A split row of another entry lies beside them to show that the
// selection is by entry and not by supplier.
TEST_P(FinancialEntries, ExclusionMovesTheEntryAndItsOwnSplitWithWhoAndWhen)
{
    auto clock = platform::clockHook().install(
        [] { return QDateTime(QDate(2024, 5, 6), QTime(14, 30, 0)); });
    execute(
        "INSERT INTO TPAGAR (COD_EMPRESA, CODIGO, COD_FORNECEDOR, FORNECEDOR, HISTORICO, VALOR, "
        "auto) "
        "VALUES (1, 33, 40, 'Aço Sul', 'Compra', 500, 7)");
    // This row and the next belong to the entry through authorisation 7 and payable code 33; their
    // 300 and 200 make up its 500.
    execute(
        "INSERT INTO TPAG_PLAN_CONTAS (COD_EMPRESA, CODIGO, COD_FORNECEDOR, COD_AUT_PAGAR, "
        "NUMERO_PLANO_CONTAS, "
        "VALOR, CODIGO_PAGAR) VALUES (1, 1, 40, 7, '2.01', 300, 33)");
    execute(
        "INSERT INTO TPAG_PLAN_CONTAS (COD_EMPRESA, CODIGO, COD_FORNECEDOR, COD_AUT_PAGAR, "
        "NUMERO_PLANO_CONTAS, "
        "VALOR, CODIGO_PAGAR) VALUES (1, 2, 40, 7, '2.02', 200, 33)");
    // Same company and supplier, but authorisation 8 and payable 34. A selection by supplier alone
    // would take this row too and give a count of 3.
    execute(
        "INSERT INTO TPAG_PLAN_CONTAS (COD_EMPRESA, CODIGO, COD_FORNECEDOR, COD_AUT_PAGAR, "
        "NUMERO_PLANO_CONTAS, "
        "VALOR, CODIGO_PAGAR) VALUES (1, 3, 40, 8, '9.99', 1, 34)");
    // TPAGAR was emptied in SetUp and holds one row, so the opened table already stands on the
    // entry to be excluded.
    auto pagar = aberta("TPAGAR");
    EnviaLancamentoFinanceiroParaExclusao(*pagar, true, kContasAPagar, "duplicado");
    // The fixed time is needed just for the call above; the checks compare stored values and do
    // not read the clock.
    clock.restore();

    ASSERT_EQ(count("TPAGAR_EXCLUSAO"), 1);
    // The new code is fetched instead of assumed, because the split rows are checked against it
    // below.
    const int codigo = scalar("select CODIGO from TPAGAR_EXCLUSAO").toInt();
    EXPECT_NE(codigo, 33) << "numbered by the exclusion table";
    EXPECT_EQ(scalar("select HISTORICO from TPAGAR_EXCLUSAO").toString(), "Compra");
    EXPECT_EQ(scalar("select auto from TPAGAR_EXCLUSAO").toInt(), 7) << "read as aut_";
    // The user comes from the global that LibraryTablesTest::SetUp sets to "ana".
    EXPECT_EQ(scalar("select USUARIO_EXCLUSAO from TPAGAR_EXCLUSAO").toString(), "ana");
    EXPECT_EQ(scalar("select MODULO_EXCLUSAO from TPAGAR_EXCLUSAO").toString(),
              "F01 - Contas à Pagar");
    EXPECT_EQ(scalar("select DT_EXCLUSAO from TPAGAR_EXCLUSAO").toDate(), QDate(2024, 5, 6));
    // The column is a date and time, so the comparison takes the time part and does not depend on
    // the date stored with it.
    EXPECT_EQ(scalar("select HORA_EXCLUSAO from TPAGAR_EXCLUSAO").toDateTime().time(),
              QTime(14, 30));
    EXPECT_EQ(count("TPAG_PLAN_CONTAS_EXCLUSAO"), 2) << "only the split of this authorisation";
    // The copied split rows must point to the new code, not to 33, or they would no longer lead to
    // their entry in the exclusion table.
    EXPECT_EQ(count("TPAG_PLAN_CONTAS_EXCLUSAO", QStringLiteral("CODIGO_PAGAR = %1").arg(codigo)),
              2);
    const QString log = scalar("select LOG from TPAGAR_EXCLUSAO").toString();
    EXPECT_TRUE(log.contains("Obs. : duplicado"));
    EXPECT_TRUE(log.contains("Plano: 2.01\tValor:\t300,00"));
    EXPECT_FALSE(log.contains("Vínculo Outros Custos"));
}

// Prepares a table in which the next sequence and the next code are partly taken, and a new
// unposted row with 10 estimated hours for the tests to calculate.
class ProductionStep : public LibraryTablesTest {
protected:
    void SetUp() override
    {
        // The base must run first: it empties TPROCESSO_ETAPA, so rows inserted before it would be
        // lost.
        LibraryTablesTest::SetUp();
        execute("INSERT INTO TPROCESSO_ETAPA (COD_EMPRESA, CODIGO, SEQ) VALUES (1, 'PP00740', 40)");
        execute("INSERT INTO TPROCESSO_ETAPA (COD_EMPRESA, CODIGO, SEQ) VALUES (1, 'PP00750', 50)");
        // This row takes a code ending in 60 but has sequence 5, so sequence 60 stays free while
        // the code that matches it does not.
        execute("INSERT INTO TPROCESSO_ETAPA (COD_EMPRESA, CODIGO, SEQ) VALUES (1, 'PP00760', 5)");
        etapa = tabela("TPROCESSO_ETAPA");
        etapa->open();
        // A second table object for the routine to search with, so that the search need not move
        // the cursor off the unposted row in etapa.
        consulta = tabela("TPROCESSO_ETAPA");
        // The row stays in insert state through the whole test; the routine writes its results
        // into it.
        etapa->append();
        etapa->fieldByName("COD_EMPRESA").setAsInteger(1);
        etapa->fieldByName("TRAVAR_HR_TOTAL").setAsInteger(0);
        etapa->fieldByName("HR_ESTIMADAS").setAsFloat(10);
        // Setup time is a fraction of a day: 1.5 hours is 1.5 / 24 = 0.0625.
        etapa->fieldByName("TEMPO_SETUP_TIME").setAsFloat(1.5 / 24);
    }
    std::unique_ptr<TTB> etapa, consulta;
};

TEST_P(ProductionStep, NewStepTakesTheFirstFreeSequenceAndCode)
{
    // Sequence and code are searched separately. The sequence stops at 60, while the code has to
    // move ten further, from PP00760 to PP00770, so the two need not agree.
    CalcularProPro(*etapa, *consulta, 0, 4, "PP", "7");
    EXPECT_EQ(etapa->fieldByName("SEQ").asInteger(), 60) << "40 and 50 are taken";
    EXPECT_EQ(etapa->fieldByName("CODIGO").asString(), "PP00770") << "PP00760 is taken";
    // The 10 hours are divided by the quantity 4, giving 2.5, shown as 02:30:00.
    EXPECT_DOUBLE_EQ(etapa->fieldByName("HR_ESTIMADAS_UNI").asFloat(), 2.5);
    EXPECT_EQ(etapa->fieldByName("ESTIMATIVA_TIME_UNI").asString(), "02:30:00");
    // The setup is added once to the undivided hours: 10 + 0.0625 * 24 = 11.5.
    EXPECT_DOUBLE_EQ(etapa->fieldByName("TOTAL_HRS").asFloat(), 11.5);
    EXPECT_EQ(etapa->fieldByName("TOTAL_HRS_TIME").asString(), "11:30:00");
}

TEST_P(ProductionStep, ModeOneKeepsTheCodeAndALockedTotalIsNotDivided)
{
    etapa->fieldByName("CODIGO").setAsString("MEU");
    etapa->fieldByName("TRAVAR_HR_TOTAL").setAsInteger(1);
    etapa->fieldByName("TEMPO_SETUP_TIME").setAsFloat(0);
    // With the total locked there is no division, so quantity 0 is accepted and the hours per unit
    // stay at 10. Mode 1 still assigns a sequence but leaves the code already typed in.
    CalcularProPro(*etapa, *consulta, 1, 0, "PP", "7");
    EXPECT_EQ(etapa->fieldByName("CODIGO").asString(), "MEU");
    EXPECT_EQ(etapa->fieldByName("SEQ").asInteger(), 60);
    EXPECT_DOUBLE_EQ(etapa->fieldByName("HR_ESTIMADAS_UNI").asFloat(), 10);
    EXPECT_DOUBLE_EQ(etapa->fieldByName("TOTAL_HRS").asFloat(), 10);
}

TEST_P(ProductionStep, QuantityZeroWithAnUnlockedTotalRaises)
{
    // The total is unlocked, so the hours would be divided by 0. The routine has to raise before
    // it writes, which the null field below confirms.
    EXPECT_THROW(CalcularProPro(*etapa, *consulta, 0, 0, "PP", "7"), Exception);
    EXPECT_TRUE(etapa->fieldByName("HR_ESTIMADAS_UNI").isNull());
}

using QuotaTypes = LibraryTablesTest;

TEST_P(QuotaTypes, TheTwoTypesAreMadeOnce)
{
    // Company 2 starts with one of the two types, so its call must add just the missing one.
    execute("INSERT INTO TTIPO_COTA (COD_EMPRESA, CODIGO, NOME) VALUES (2, 0, 'NORMAL')");
    VerificaTipoDeCotaInspecao(&conexao(), 1);
    // The repeat for company 1 must find both rows and insert nothing, which keeps its count at 2.
    VerificaTipoDeCotaInspecao(&conexao(), 1);
    VerificaTipoDeCotaInspecao(&conexao(), 2);
    EXPECT_EQ(count("TTIPO_COTA", "COD_EMPRESA = 1"), 2);
    EXPECT_EQ(count("TTIPO_COTA", "COD_EMPRESA = 2"), 2);
    EXPECT_EQ(scalar("select NOME from TTIPO_COTA where COD_EMPRESA = 1 and CODIGO = 1").toString(),
              "REINSPEÇÃO");
}

// TEST_P takes the suite name from its first argument, so aliases of one fixture class are still
// separate suites and need their own instantiation. EntryLog uses TEST_F and needs none.
INSTANTIATE_ON_TABLE_ENGINES(FinancialEntries);
INSTANTIATE_ON_TABLE_ENGINES(ProductionStep);
INSTANTIATE_ON_TABLE_ENGINES(QuotaTypes);

}  // namespace
