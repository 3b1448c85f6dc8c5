/*
 * Checks the precision, rounding, cost and CNAB log helpers on small in-memory datasets. The
 * precision and cost calls read the row the cursor stands on, so the first test moves between two
 * rows and expects different results. The CNAB tests share a fixture holding one entry, one log
 * row, a fixed user and a fixed clock. MontaLogCNAB writes when the datasets are in edit state, so
 * a test calls edit() before it.
 */
#include <gtest/gtest.h>

#include "framework/data/routines/DataSetRoutines.h"
#include "framework/library/FiscalLists.h"
#include "framework/library/Globals.h"
#include "platform/core/Clock.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

namespace {

TEST(CompanyPrecision, FromTheCurrentRowOfADataSet)
{
    platform::ClientDataSet cfg;
    cfg.fieldDefs().add("PRECISAO_DECI_QTDE", platform::FieldType::Integer);
    cfg.fieldDefs().add("PRECISAO_DECI_PERC", platform::FieldType::Integer);
    cfg.fieldDefs().add("PRECISAO_DECI_VALO", platform::FieldType::Integer);
    cfg.fieldDefs().add("REGIME_FEDERAL", platform::FieldType::Integer);
    cfg.fieldDefs().add("CONTRIBUINTE_IPI", platform::FieldType::Integer);
    cfg.createDataSet();
    cfg.appendRecord({3, 1, 2, 0, 0});
    cfg.appendRecord({5, 1, 6, 2, 0});
    cfg.first();
    EXPECT_EQ(PrecisaoDecimal(cfg, 0), 3);
    // Index 2 reads the value precision with a floor of 4: the stored 2 becomes 4 here, while the
    // 6 of the second row passes unchanged.
    EXPECT_EQ(PrecisaoDecimal(cfg, 2), 4);  // raised to 4
    EXPECT_EQ(PrecisaoDecimal(cfg, 7), 2);
    // 1.25 is exact in binary, so this is a true tie: it must go up to 1.3, where half-to-even
    // would give 1.2.
    EXPECT_DOUBLE_EQ(ArredondaPrecisaoDecimal(cfg, 1, 1.25), 1.3);
    cfg.next();
    EXPECT_EQ(PrecisaoDecimal(cfg, 0), 5);
    EXPECT_EQ(PrecisaoDecimal(cfg, 2), 6);
    // The second row's regime takes the ICMS out of the cost; the first one's does not.
    EXPECT_DOUBLE_EQ(ValorCusto(cfg, 100, 18, 0, 0, 0, 0, 0).Result_double, 82);
    cfg.first();
    EXPECT_DOUBLE_EQ(ValorCusto(cfg, 100, 18, 0, 0, 0, 0, 0).Result_double, 100);
}

class CnabLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        lancamento.fieldDefs().add("codigo", platform::FieldType::Integer);
        lancamento.fieldDefs().add("boleto_impresso", platform::FieldType::Integer);
        lancamento.fieldDefs().add("envidado_cnab", platform::FieldType::Integer);
        lancamento.fieldDefs().add("baixado_com_cnab", platform::FieldType::Integer);
        lancamento.fieldDefs().add("CNAB_PAG_DATA_CREDITO", platform::FieldType::DateTime);
        lancamento.fieldDefs().add("CNAB_PAG_VL_TAXA_COBRANCA", platform::FieldType::Float);
        lancamento.fieldDefs().add("valores_padr_fin", platform::FieldType::Integer);
        lancamento.createDataSet();
        // The last column is 2 and still prints as SIM, so a flag need not be exactly 1.
        lancamento.appendRecord(
            {42, 1, 0, 1, platform::encodeDateTime({2024, 3, 5}, {0, 0, 0, 0}), -1234.5, 2});
        log.fieldDefs().add("log", platform::FieldType::Memo);
        log.createDataSet();
        // The log needs a row, even with a null memo, for edit() to have something to work on.
        log.appendRecord({QVariant()});
        XUsuario = "maria";
        clock = platform::clockHook().install(
            [] { return QDateTime(QDate(2024, 3, 2), QTime(10, 7, 5)); });
    }
    // Declared first, so it is built before the datasets and the clock hook and destroyed after
    // them.
    const testsupport::FrameworkGlobals globals;
    platform::ClientDataSet lancamento, log;
    platform::Hook<std::function<QDateTime()>>::Installation clock;
};

TEST_F(CnabLog, BlocksAppendedWithASeparatorBetween)
{
    lancamento.edit();
    log.edit();
    MontaLogCNAB(lancamento, log, 0);
    const QString primeiro = log.fieldByName("log").asString();
    EXPECT_EQ(primeiro,
              "Usuário:\tmaria Data : 02/03/2024 10:07\r\n"
              "Código Conta: 42\r\n"
              "Boleto Impresso: SIM\r\n"
              "Gerado Arquivo de Remessa: NÃO\r\n"
              "Baixado com CNAB: SIM\r\n"
              "Data Efetivação de Crédito: 05/03/2024\r\n"
              "Valor Taxa de Cobrança: (1.234,50)\r\n"
              "Utilizados valores padrões de juros, multa, desconto e dias de protesto: SIM\r\n"
              "Módulo de Origem: " +
                  NomeFormularioToStr(0) + "\r\n");
    MontaLogCNAB(lancamento, log, 0);
    const QString dois = log.fieldByName("log").asString();
    EXPECT_EQ(dois, primeiro + QString(56, u'=') + "\r\n" + primeiro);
}

TEST_F(CnabLog, EntryInBrowseStateLeavesTheLog)
{
    // The log is editable but the entry is not, which shows that the state of the entry alone is
    // enough to stop the write.
    log.edit();
    MontaLogCNAB(lancamento, log, 0);
    EXPECT_TRUE(log.fieldByName("log").isNull());
}

TEST_F(CnabLog, MissingColumnRaises)
{
    platform::ClientDataSet incompleto;
    incompleto.fieldDefs().add("codigo", platform::FieldType::Integer);
    incompleto.createDataSet();
    incompleto.appendRecord({1});
    // Both datasets are in edit state, so the call gets past the state check and fails on the
    // absent columns.
    incompleto.edit();
    log.edit();
    EXPECT_THROW(MontaLogCNAB(incompleto, log, 0), std::exception);
}

}  // namespace
