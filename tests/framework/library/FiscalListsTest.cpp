/*
 * Pins down the fixed lists and code conversions used for fiscal fields. The lists are checked for
 * length, for the "text, tab, value" form of each line, and at a few chosen entries; the
 * conversions and permission checks are checked code by code, including codes they do not know.
 * Nothing is shared between the tests, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "framework/library/FiscalLists.h"

using namespace zol;

TEST(FiscalLists, LinesAreTextTabValue)
{
    // Each list is paired with its expected number of lines, so adding or removing an entry means
    // changing the number here too.
    const std::pair<QStringList, qsizetype> listas[] = {
        {ListaTipoItem(), 12},
        {ListaCST_IPI(), 14},
        {ListaCST_PIS(), 33},
        {ListaCST_COFINS(), 33},
        {ListaModalidadeICMS(), 4},
        {ListaModalidadeICMS_ST(), 7},
        {ListaCST_ICMS_SimplesNacional(), 10},
        {ListaOrigem(), 9},
        {ListaFretePorConta(), 4},
    };
    for (const auto& [lista, tamanho] : listas) {
        EXPECT_EQ(lista.size(), tamanho);
        // Exactly one tab per line keeps the split between shown text and stored value
        // unambiguous.
        for (const QString& linha : lista)
            EXPECT_EQ(linha.count('\t'), 1) << linha.toStdString();
    }
    EXPECT_EQ(ListaTipoItem().first(), "00 - Mercadoria para Revenda\t00");
    // Positions 6 and 7 are where the codes step from 49 to 50, so a missing or misplaced line
    // before them shows up here.
    EXPECT_EQ(ListaCST_IPI().at(6), "49-Outras entradas\t49");
    EXPECT_EQ(ListaCST_IPI().at(7), "50-Saída tributada\t50");
    EXPECT_EQ(ListaCST_ICMS_SimplesNacional().at(2),
              "103 - Isenção do ICMS no Simples Nacional para faixa de receita bruta \t103");
    EXPECT_EQ(ListaFretePorConta().last(), "Sem frete\t10");
    EXPECT_EQ(ListaCST_COFINS(), ListaCST_PIS());
}

TEST(FiscalLists, FreightPayerConversions)
{
    // Codes 1 to 3 go down by one and "10" becomes 9. The number 4 passes through unchanged, while
    // empty or non-numeric text falls back to 9. The Sped conversion must agree with the NFe one
    // on every row.
    const std::pair<const char*, int> paraNFe[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"10", 9},
                                                   {"4", 4}, {"", 9},  {"x", 9}};
    for (const auto& [codigo, esperado] : paraNFe) {
        EXPECT_EQ(ConverterFretePorConta_QEPParaNFe(codigo), esperado) << codigo;
        EXPECT_EQ(ConverterFretePorConta_QEPParaSped(codigo), esperado) << codigo;
    }
    // The way back: 0 to 2 go up by one and 9 becomes 10, so "3" goes to 2 and returns as 3. Empty
    // text gives 10, the counterpart of the 9 above.
    const std::pair<const char*, int> daNFe[] = {{"0", 1},  {"1", 2}, {"2", 3},
                                                 {"9", 10}, {"4", 4}, {"", 10}};
    for (const auto& [codigo, esperado] : daNFe)
        EXPECT_EQ(ConverterFretePorConta_NFeParaQEP(codigo), esperado) << codigo;
}

TEST(FiscalLists, PermissionChecks)
{
    EXPECT_TRUE(VerificarPermissaoAlteracaoCSTPisCofins("50"));
    EXPECT_FALSE(VerificarPermissaoAlteracaoCSTPisCofins("06"));
    // A three-digit code gets the same refusal as its two-digit ending, "06".
    EXPECT_FALSE(VerificarPermissaoAlteracaoCSTPisCofins("406"));
    EXPECT_FALSE(VerificarPermissaoAlteracaoCSTICMS("060"));
    EXPECT_FALSE(VerificarPermissaoAlteracaoCSTICMS("141"));
    EXPECT_TRUE(VerificarPermissaoAlteracaoCSTICMS("000"));
    // "600" and "060" hold the same digits in another order and get opposite answers, so the
    // position of the 6 matters.
    EXPECT_TRUE(VerificarPermissaoAlteracaoCSTICMS("600"));
    EXPECT_TRUE(VerificarPermissaoAlteracaoCSTIPI("50"));
    EXPECT_TRUE(VerificarPermissaoAlteracaoCSTIPI("99"));
    EXPECT_FALSE(VerificarPermissaoAlteracaoCSTIPI("53"));
    EXPECT_FALSE(VerificarPermissaoAlteracaoCSTIPI("01"));
}

TEST(FiscalLists, ScreenNamesAndReplenishment)
{
    EXPECT_EQ(NomeFormularioToStr(1), "M18 - Ordem de Compra");
    EXPECT_EQ(NomeFormularioToStr(25), "Script");
    // 26 is the last number with a name; 27, 0 and negative numbers give empty text.
    EXPECT_EQ(NomeFormularioToStr(26), "F14_B - Conciliação Bancária");
    EXPECT_EQ(NomeFormularioToStr(27), "");
    EXPECT_EQ(NomeFormularioToStr(0), "");
    EXPECT_EQ(NomeFormularioToStr(-1), "");
    // The three known values must survive the trip to the enumeration and back; any other number,
    // such as 7, falls back to mr0.
    for (int v : {-1, 0, 1})
        EXPECT_EQ(MetodoReposicaoToInt(IntToMetodoReposicao(v)), v);
    EXPECT_EQ(IntToMetodoReposicao(7), TMetodoReposicao::mr0);
}
