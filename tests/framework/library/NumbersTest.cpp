#include <gtest/gtest.h>

#include <cmath>

#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Numbers.h"
#include "framework/library/TextRoutines.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

TEST(Numbers, ArredondaCurrIsHalfAwayWithItsNegativeAsymmetry)
{
    struct Case {
        int decimais;
        double valor, esperado;
    } cases[] = {
        {2, 1.005, 1.01},    {2, -1.005, -1.00}, {0, 2.5, 3},         {0, -2.5, -2},
        {2, 2.344999, 2.34}, {2, 2.345, 2.35},   {2, 0.1 + 0.2, 0.3}, {3, 1.0005, 1.001},
        {2, -2.346, -2.35},  {0, 0.49999999, 0}, {-1, 125, 130},      {4, 1234.56785, 1234.5679},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(ArredondaCurr(c.decimais, c.valor), c.esperado)
            << c.decimais << " " << c.valor;
    EXPECT_EQ(ArredondaCurr(2, std::nan("")), 0);
    EXPECT_EQ(ArredondaCurr(2, INFINITY), 0);
}

TEST(Numbers, CurrencyRoundingAndCeiling)
{
    auto c = [](double v) { return Currency::fromDouble(v); };
    EXPECT_EQ(ArrumaValorReal(c(2.345)), c(2.34));  // half to even, on the exact amount
    EXPECT_EQ(ArrumaValorReal(c(2.355)), c(2.36));
    EXPECT_EQ(ArrumaValorReal(c(-2.345)), c(-2.34));
    EXPECT_EQ(ArrumaValorReal(c(2.3451)), c(2.35));
    EXPECT_EQ(ArrumaValorRealtrunc(c(2.349)), c(2.34));
    EXPECT_EQ(ArrumaValorRealtrunc(c(-2.349)), c(-2.34));

    EXPECT_EQ(ArredondaPraCima(2.0), 2);
    EXPECT_EQ(ArredondaPraCima(2.01), 3);
    EXPECT_EQ(ArredondaPraCima(-2.5), -2);
    EXPECT_EQ(ArredondaPraCima(2.5), 3);
}

TEST(Numbers, CompanyPrecision)
{
    const QVariantMap config{
        {"PRECISAO_DECI_QTDE", 3}, {"precisao_deci_perc", 2}, {"precisao_deci_valo", 2}};
    EXPECT_EQ(PrecisaoDecimal(config, 0), 3);
    EXPECT_EQ(PrecisaoDecimal(config, 1), 2);
    EXPECT_EQ(PrecisaoDecimal(config, 2), 4);  // unit values keep at least 4
    EXPECT_EQ(PrecisaoDecimal(QVariantMap{{"precisao_deci_valo", 6}}, 2), 6);
    EXPECT_EQ(PrecisaoDecimal(config, 5), 2);
    EXPECT_DOUBLE_EQ(ArredondaPrecisaoDecimal(config, 0, 1.2345), 1.235);
}

TEST(Numbers, Base36)
{
    EXPECT_EQ(ConverteBase36("1295"), "ZZ");
    EXPECT_EQ(ConverteBase36("0"), "0");
    EXPECT_EQ(ConverteBase36("35"), "Z");
    EXPECT_EQ(ConverteBase36("36"), "10");
    EXPECT_EQ(ConverteBase36(" 46656 "), "1000");
    EXPECT_EQ(ConverteBase36("12,5"), "C");  // the regional decimal comma; 12.5 rounds to even
    EXPECT_THROW(ConverteBase36("-1"), Exception);
    EXPECT_THROW(ConverteBase36("abc"), Exception);
    EXPECT_THROW(ConverteBase36("1e30"), Exception);
}

TEST(Numbers, Extcem)
{
    EXPECT_EQ(Extcem("100"), "CEM ");
    EXPECT_EQ(Extcem("000"), "");
    EXPECT_TRUE(Extcem("011").contains("Onze"));
    EXPECT_FALSE(Extcem("011").contains("Um"));
    EXPECT_EQ(tira_espaco(Extcem("123")), "Cento e Vinte e Tres ");
    EXPECT_EQ(tira_espaco(Extcem("110")), "Cento e Dez ");
    EXPECT_EQ(tira_espaco(Extcem("001")), " Um ");
    EXPECT_EQ(tira_espaco(Extcem("200")), "Duzentos ");
    EXPECT_THROW(Extcem("1a0"), Exception);
}

namespace {

// What a script does: fill the groups, then one Converte per group from millions to cents.
QString extenso(qint64 reais, int centavos, int moeda = 3)
{
    cTexto.clear();
    cTipoMoeda = moeda;
    const QString n = QString::number(reais).rightJustified(9, QChar('0'));
    cPosicao1 = n.mid(0, 3);
    cPosicao2 = n.mid(3, 3);
    cPosicao3 = n.mid(6, 3);
    Converte(cPosicao1, 1);
    Converte(cPosicao2, 2);
    Converte(cPosicao3, 3);
    Converte(QString::number(centavos).rightJustified(3, QChar('0')), 4);
    return tira_espaco(cTexto).trimmed();
}

}  // namespace

TEST(Numbers, AmountsInWords)
{
    const testsupport::FrameworkGlobals globals;
    struct Case {
        qint64 reais;
        int centavos;
        const char* esperado;
    } cases[] = {
        {0, 0, ""},
        {1, 0, "UM REAL"},
        {2, 0, "DOIS REAIS"},
        {11, 0, "ONZE REAIS"},
        {12, 0, "DOZE REAIS"},
        {100, 0, "CEM REAIS"},
        {101, 0, "CENTO E UM REAIS"},
        {110, 0, "CENTO E DEZ REAIS"},
        {999, 0, "NOVECENTOS E NOVENTA E NOVE REAIS"},
        {1000, 0, "UM MIL"},  // no units group: the script adds the currency word
        {1000000, 0, "UM MILHAO"},
        {2500000, 0, "DOIS MILHOES QUINHENTOS MIL"},
        {0, 1, "UM CENTAVO"},
        {0, 25, "VINTE E CINCO CENTAVOS"},
        {1, 50, "UM REAL E CINQUENTA CENTAVOS"},
        {1234, 56, "UM MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extenso(c.reais, c.centavos), c.esperado) << c.reais << "," << c.centavos;
    EXPECT_EQ(extenso(3, 0, 2), "TRES DOLARES");
    EXPECT_EQ(extenso(1, 0, 1), "UM CRUZEIRO");
    EXPECT_EQ(extenso(3, 0, 7), "TRES");  // an unknown currency gets no word

    cTexto.clear();
    cPosicao1 = "001";
    Converte("001", 1);
    EXPECT_EQ(cTexto, " UM MILHAO ");
    Converte("000", 3);
    EXPECT_EQ(cTexto, " UM MILHAO ");

    EXPECT_EQ(ArrumaValorExtenso("***"), "* * *");
    EXPECT_EQ(ArrumaValorExtenso("UM REAL**"), "UM REAL* *");
}

TEST(Numbers, FinancialFormulas)
{
    EXPECT_DOUBLE_EQ(PMT(1000, 0, 4, false), 250);  // no interest: no division of zero by zero
    EXPECT_DOUBLE_EQ(PMT(1000, 0, 4, true), 250);
    EXPECT_NEAR(PMT(1000, 1, 12, false), 88.8488, 1e-4);
    EXPECT_NEAR(PMT(1000, 1, 12, true), 88.8488 / 1.01, 1e-4);
    EXPECT_THROW(PMT(1000, 1, 0, false), Exception);
    EXPECT_DOUBLE_EQ(ValorPresente(121, 2, 10), 100);
    EXPECT_NEAR(TaxaMesPeriodo(1, 30), 1, 1e-12);
    EXPECT_NEAR(TaxaMesPeriodo(1, 60), 2.01, 1e-12);
    EXPECT_DOUBLE_EQ(Percentual(100, 10, false), 10);
    EXPECT_DOUBLE_EQ(Percentual(90, 10, true), 10);
    EXPECT_DOUBLE_EQ(PercentualInverso(0, 5), 0);
    EXPECT_NEAR(PercentualInverso(100, 110), 10, 1e-12);
    EXPECT_EQ(PesoEspecifico("x", 1, 2, 3, 4, 5, 6), 0);
}

TEST(Numbers, ValorCusto)
{
    const TRetornoPadrao zero = ValorCusto({}, 0, 10, 10, 10, 10, 10, 10);
    EXPECT_TRUE(zero.Result);
    EXPECT_EQ(zero.Result_double, 0);
    EXPECT_EQ(zero.Result_string, "");

    const QVariantMap config{{"REGIME_FEDERAL", 2}, {"CONTRIBUINTE_IPI", 1}};
    const TRetornoPadrao r = ValorCusto(config, 1000, 180, 50, 100, 16.5, 76, 10);
    EXPECT_DOUBLE_EQ(r.Result_double, 849.5);
    const QStringList linhas = r.Result_string.split('\r');
    ASSERT_EQ(linhas.size(), 10);
    EXPECT_EQ(linhas[0], "=     R$ 1.000,00 Valor com ICMS");
    EXPECT_EQ(linhas[1], "Empresa em Regime Normal");
    EXPECT_EQ(linhas[2], "-       R$ 180,00 Valor do ICMS");
    EXPECT_EQ(linhas[3], "-        R$ 16,50 Valor do PIS");
    EXPECT_EQ(linhas[5], "-        R$ 10,00 Valor do Desconto");
    EXPECT_EQ(linhas[7], "+        R$ 50,00 Valor do IPI");
    EXPECT_TRUE(
        linhas[8].startsWith("+        R$ 82,00  = R$ 100,00  Valor de custo de aquisição"));
    EXPECT_TRUE(linhas[8].endsWith("- 18,0000% de aliquota de ICMS."));
    EXPECT_EQ(linhas[9], "=       R$ 849,50 Valor de custo");

    // A simple-regime company pays no recoverable ICMS and adds the IPI.
    const TRetornoPadrao simples = ValorCusto({{"REGIME_FEDERAL", 0}}, 1000, 180, 50, 0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(simples.Result_double, 1050);
}

TEST(Numbers, ValuesAndTexts)
{
    EXPECT_EQ(IIF(true, 1, "a"), QVariant(1));
    EXPECT_EQ(IIF(false, 1, "a"), QVariant("a"));
    EXPECT_EQ(IIF(true, 1, 2), 1);
    EXPECT_EQ(FormataMoeda(-1234.5), "-R$ 1.234,50");
    EXPECT_EQ(FormataMoeda(-0.001), "R$ 0,00");
    EXPECT_EQ(StrToFloat(" -1,5e2 "), -150);
    EXPECT_FALSE(TryStrToFloat("1.5"));  // the point is no decimal separator here
    EXPECT_FALSE(TryStrToFloat("1.000,00"));
    EXPECT_FALSE(TryStrToFloat(""));
    EXPECT_THROW(StrToInt("x"), Exception);
}
