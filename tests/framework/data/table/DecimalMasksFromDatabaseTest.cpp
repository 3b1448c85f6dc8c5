/*
 * Checks how decimal places become display masks and how a company's settings fill ten
 * process-wide values, a precision and a mask for each of five kinds of number. The mask function
 * is tested alone first, then the values before any company is loaded, then loading from TCFG_SER
 * on real databases. Tests compare the ten values as one line of text, so an unexpected change in
 * any of them shows. Because the values outlive a test, the fixture clears them after each one.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/data/table/DecimalMasksFromDatabase.h"
#include "tests/support/framework/DatabaseFixture.h"

using namespace zol;
using datatest::DatabaseTest;

namespace {

// Builds the long masks so that the expected number of zeros can be read: mascara(3) is
// "#,##0.000".
QString mascara(int decimais)
{
    return "#,##0." + QString(decimais, u'0');
}

TEST(DecimalMask, HeldBetweenTwoAndFifteenDecimals)
{
    // The extremes of int show that the number is limited before it is used as a length: INT_MIN
    // gives two zeros and INT_MAX fifteen.
    const std::pair<int, QString> casos[] = {
        {0, "#,##0.00"},       {1, "#,##0.00"},        {-3, "#,##0.00"},  {2, "#,##0.00"},
        {4, "#,##0.0000"},     {15, mascara(15)},      {16, mascara(15)}, {40, mascara(15)},
        {INT_MIN, "#,##0.00"}, {INT_MAX, mascara(15)},
    };
    for (const auto& [n, esperado] : casos)
        EXPECT_EQ(TPrecisaoDecimal::RetornaMascaraCasasDecimais(n), esperado) << n;
}

// The ten values as one line, to compare a whole state at once.
QString estado()
{
    return QStringList({QString::number(XPrecisaoValor), XMascaraValor,
                        QString::number(XPrecisaoQuantidade), XMascaraQuantidade,
                        QString::number(XPrecisaoPercentual), XMascaraPercentual,
                        QString::number(XPrecisaoFatorConversao), XMascaraFatorConversao,
                        QString::number(XPrecisaoDecimal4), XMascaraDecimal4})
        .join(" | ");
}

// Holds only while no settings are loaded in the process, which is why the fixture below puts back
// these same zeros and empty masks.
TEST(CompanyPrecisionsBeforeAnyCompany, EmptyMasksAndZeroPrecisions)
{
    EXPECT_EQ(estado(), "0 |  | 0 |  | 0 |  | 0 |  | 0 | ");
}

void redefine()
{
    XPrecisaoValor = XPrecisaoQuantidade = XPrecisaoPercentual = XPrecisaoFatorConversao =
        XPrecisaoDecimal4 = 0;
    XMascaraValor.clear();
    XMascaraQuantidade.clear();
    XMascaraPercentual.clear();
    XMascaraFatorConversao.clear();
    XMascaraDecimal4.clear();
}

class CompanyPrecisions : public DatabaseTest {
protected:
    void TearDown() override
    {
        redefine();
        DatabaseTest::TearDown();
    }
    // Precisions are text so that "null" can be written as SQL NULL. The order is value,
    // percentage, quantity, factor, whereas estado() prints quantity before percentage.
    void company(int codigo, const QString& valo, const QString& perc, const QString& qtde,
                 const QString& fator)
    {
        execute(QStringLiteral(
                    "INSERT INTO TCFG_SER (COD_EMPRESA, PRECISAO_DECI_VALO, PRECISAO_DECI_PERC, "
                    "PRECISAO_DECI_QTDE, PRECISAO_DECI_FATOR_CONV) VALUES (%1, %2, %3, %4, %5)")
                    .arg(codigo)
                    .arg(valo, perc, qtde, fator));
    }
};

TEST_P(CompanyPrecisions, FromTheCompanysServiceSettings)
{
    TConnection& c = connect(false);
    company(1, "3", "1", "0", "6");
    company(2, "6", "2", "3", "20");
    company(3, "null", "null", "null", "null");
    company(4, "2", "-1", "15", "4");
    struct Caso {
        int empresa;
        QString esperado;  // valor | quantidade | percentual | fator de conversão | decimal 4
    };
    // The fifth pair, and the value pair whenever its setting is below 4; company 1's value
    // precision of 3 therefore reads as 4.
    const QString quatro = "4 | #,##0.0000";
    for (const Caso& caso : {
             // A value precision below 4 still shows four decimals; a precision of 0 keeps no
             // rounding but a two-decimal mask.
             Caso{1, quatro + " | 0 | #,##0.00 | 1 | #,##0.00 | 6 | #,##0.000000 | " + quatro},
             Caso{2, "6 | #,##0.000000 | 3 | #,##0.000 | 2 | #,##0.00 | 20 | " + mascara(15) +
                         " | " + quatro},
             Caso{3, quatro + " | 0 | #,##0.00 | 0 | #,##0.00 | 0 | #,##0.00 | " + quatro},
             Caso{4, quatro + " | 15 | " + mascara(15) + " | -1 | #,##0.00 | 4 | #,##0.0000 | " +
                         quatro},
             // No row for the company reads every column as 0.
             Caso{99, quatro + " | 0 | #,##0.00 | 0 | #,##0.00 | 0 | #,##0.00 | " + quatro},
         }) {
        // The cases run one after another over the same values, so company 99, coming after
        // company 4, also shows that 15 and -1 do not linger. Precision and mask are limited
        // separately: company 2 keeps a factor precision of 20 with a mask of fifteen decimals.
        TPrecisaoDecimal::AjustaCasasDecimais(&c, caso.empresa);
        EXPECT_EQ(estado(), caso.esperado) << "empresa " << caso.empresa;
    }
}

TEST_P(CompanyPrecisions, ErrorsReachTheCallerAndKeepTheValues)
{
    TConnection& c = connect(false);
    company(1, "5", "2", "3", "4");
    TPrecisaoDecimal::AjustaCasasDecimais(&c, 1);
    // Loaded with settings that differ from the defaults, so that a reset during a failed load
    // would be noticed.
    const QString antes = estado();
    EXPECT_EQ(antes,
              "5 | #,##0.00000 | 3 | #,##0.000 | 2 | #,##0.00 | 4 | #,##0.0000 | 4 | #,##0.0000");

    // Without the table the query itself fails, unlike a missing row, which reads as zeros.
    execute("DROP TABLE TCFG_SER");
    EXPECT_THROW(TPrecisaoDecimal::AjustaCasasDecimais(&c, 1), std::exception);
    EXPECT_EQ(estado(), antes);
    EXPECT_THROW(TPrecisaoDecimal::AjustaCasasDecimais(nullptr, 1), std::exception);
    EXPECT_EQ(estado(), antes);
}

INSTANTIATE_ON_REAL_ENGINES(CompanyPrecisions);

}  // namespace
