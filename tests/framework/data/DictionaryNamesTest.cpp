// A dictionary is taken only when every name it gives to statements is a plain name of the
// database kind; the refusal says where the bad name is kept.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/data/DictionaryNames.h"
#include "framework/library/Exception.h"

using namespace zol;

namespace {

TArrayOfTabela limpo()
{
    TArrayOfTabela tabelas(2);
    TSTabela& cliente = tabelas[0];
    cliente.NomeTabela = "TCLIENTE";
    cliente.IndicePrimario = "COD_EMPRESA;CODIGO";
    cliente.CampoConfigSincronismo = "SINC_TCLIENTE";
    TSatrib codigo;
    codigo.Campo = "CODIGO";
    TSatrib cidade;
    cidade.Campo = "COD_CIDADE";
    cidade.TipoControle = "PESQUISA";
    cidade.PropriedadeControle = "TCIDADE|COD_CIDADE=CODIGO;NOME_CIDADE=NOME|CIDADES||UF=UF";
    TSatrib nome;
    nome.Campo = " NOME_CIDADE ";  // blanks around a name change nothing
    nome.TabelaLookup = "TCIDADE";
    nome.RetornoCampoLookup = "NOME";
    nome.CamposLookup = {{"COD_CIDADE", "CODIGO"}};
    TSatrib lista;
    lista.Campo = "CIDADE_LISTA";
    lista.TipoControle = "LOOKUPCOMBOBOX";
    // The list's SQL and the search condition are the application's code, not names.
    lista.PropriedadeControle =
        "NOME|select CODIGO, NOME from TCIDADE where UF = 'SP' -- ;|COD_CIDADE=CODIGO|TCIDADE|"
        "CIDADES|UF = 'SP' or 1=1";
    cliente.Campos = {codigo, cidade, nome, lista};
    tabelas[1].NomeTabela = "TCLIENTE_CONTATO";
    tabelas[1].TabelaPai = "TCLIENTE";
    tabelas[1].RelacionamentoTabelaPai = {{"CODIGO", "COD_CLIENTE"}};
    return tabelas;
}

struct CasoNome {
    std::string onde;  // what the message names
    std::function<void(TArrayOfTabela&)> estraga;
};

TEST(DictionaryNames, EveryNameColumnIsCheckedAndTheRefusalSaysWhere)
{
    EXPECT_NO_THROW(verificaNomesDicionario(tbMySQL, limpo(), {{"TCIDADE", "NOME"}}));
    const QString ruim = QStringLiteral("NOME from TCIDADE; drop table TCLIENTE --");
    const CasoNome casos[] = {
        {"SARQUIVO.NOME_ARQUIVO (tabela " + ruim.toStdString(),
         [&](TArrayOfTabela& t) { t[0].NomeTabela = ruim; }},
        {"SARQUIVO.ARQUIVO_PAI (tabela TCLIENTE_CONTATO)",
         [&](TArrayOfTabela& t) { t[1].TabelaPai = ruim; }},
        {"SARQUIVO.CAMPO_CONFIG_SINCRONISMO (tabela TCLIENTE)",
         [&](TArrayOfTabela& t) { t[0].CampoConfigSincronismo = ruim; }},
        {"SATRIB.NOME (tabela TCLIENTE)",
         [&](TArrayOfTabela& t) { t[0].IndicePrimario = "COD_EMPRESA;" + ruim; }},
        {"SARQ_RELACIONA_PAI.CAMPO_FILHO (tabela TCLIENTE_CONTATO)",
         [&](TArrayOfTabela& t) { t[1].RelacionamentoTabelaPai[0].CampoFilho = ruim; }},
        {"SATRIB.NOME (tabela TCLIENTE, campo " + ruim.toStdString(),
         [&](TArrayOfTabela& t) { t[0].Campos[0].Campo = ruim; }},
        {"SATRIB.LOOKUP_ARQUIVO (tabela TCLIENTE, campo  NOME_CIDADE )",
         [&](TArrayOfTabela& t) { t[0].Campos[2].TabelaLookup = ruim; }},
        {"SATRIB.LOOKUP_CP_RETORNO (tabela TCLIENTE, campo  NOME_CIDADE )",
         [&](TArrayOfTabela& t) { t[0].Campos[2].RetornoCampoLookup = ruim; }},
        {"SLOOKUP.CAMPOPAI (tabela TCLIENTE, campo  NOME_CIDADE )",
         [&](TArrayOfTabela& t) { t[0].Campos[2].CamposLookup[0].CampoPai = ruim; }},
        {"SLOOKUP.CAMPOFILHO (tabela TCLIENTE, campo  NOME_CIDADE )",
         [&](TArrayOfTabela& t) { t[0].Campos[2].CamposLookup[0].CampoFilho = ruim; }},
        {"SATRIB.PROPRIEDADE_CONTROLE (tabela TCLIENTE, campo COD_CIDADE)",
         [&](TArrayOfTabela& t) { t[0].Campos[1].PropriedadeControle = ruim + "|A=B|P||"; }},
        {"SATRIB.PROPRIEDADE_CONTROLE (tabela TCLIENTE, campo COD_CIDADE)",
         [&](TArrayOfTabela& t) {
             t[0].Campos[1].PropriedadeControle = "TCIDADE|A=B|P||UF) or (1=1=UF";
         }},
        {"SATRIB.PROPRIEDADE_CONTROLE (tabela TCLIENTE, campo CIDADE_LISTA)",
         [&](TArrayOfTabela& t) {
             t[0].Campos[3].PropriedadeControle = "NOME|select 1|A=B|" + ruim + "|CIDADES";
         }},
        // "#" would begin a comment on MySQL.
        {"SATRIB.NOME (tabela TCLIENTE, campo CODIGO#",
         [&](TArrayOfTabela& t) { t[0].Campos[0].Campo = "CODIGO#"; }},
    };
    for (const CasoNome& caso : casos) {
        TArrayOfTabela tabelas = limpo();
        caso.estraga(tabelas);
        try {
            verificaNomesDicionario(tbMySQL, tabelas, {});
            ADD_FAILURE() << "accepted: " << caso.onde;
        } catch (const Exception& erro) {
            EXPECT_TRUE(erro.message().startsWith("O dicionário de dados tem um nome inválido em " +
                                                  QString::fromStdString(caso.onde)))
                << erro.message().toStdString();
        }
    }
}

TEST(DictionaryNames, PhysicalLookupPairsAndEachKindsOwnRule)
{
    EXPECT_THROW(verificaNomesDicionario(tbInterbase, limpo(), {{"TCIDADE", "NOME or 1=1"}}),
                 Exception);
    TArrayOfTabela temporaria = limpo();
    temporaria[0].Campos[0].Campo = "CODIGO#";
    EXPECT_NO_THROW(verificaNomesDicionario(tbSQLServer, temporaria, {}));
    EXPECT_NO_THROW(verificaNomesDicionario(tbOracle, temporaria, {}));
    EXPECT_THROW(verificaNomesDicionario(tbInterbase, temporaria, {}), Exception);
    // Control properties of other control types are not names.
    TArrayOfTabela outra = limpo();
    outra[0].Campos[0].TipoControle = "CHECKBOX";
    outra[0].Campos[0].PropriedadeControle = "S;N or 1=1";
    EXPECT_NO_THROW(verificaNomesDicionario(tbMySQL, outra, {}));
}

}  // namespace
