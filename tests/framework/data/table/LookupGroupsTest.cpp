// A table's lookup fields: how they form groups, which groups a key refreshes, and the
// query of a group on each kind.

#include <gtest/gtest.h>

#include "framework/data/table/LookupGroups.h"
#include "framework/library/Exception.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

// Builds the dictionary attributes of one lookup field. Each link pairs a field of the own table
// with a field of the looked-up table, and the return list may name several columns separated by
// semicolons.
TSatrib lookup(const char* tabela, const char* retorno, std::vector<TSLookupSAtrib> ligacoes)
{
    TSatrib a;
    a.TabelaLookup = tabela;
    a.RetornoCampoLookup = retorno;
    a.CamposLookup = std::move(ligacoes);
    return a;
}

// Customers with the city's name and state through one key, its name and state again
// through two keys, and the seller's name.
TGruposLookup clientes()
{
    // The first two fields share table and condition and form group 1. The third reads the same
    // table through two keys and gets group 2, and the seller is group 3. Four fields thus give
    // three groups.
    TGruposLookup g;
    g.registra("NOME_CIDADE", lookup("TCIDADE", "NOME", {{"COD_CIDADE", "CODIGO"}}));
    g.registra("UF_CIDADE", lookup("TCIDADE", "UF", {{"COD_CIDADE", "CODIGO"}}));
    g.registra("CIDADE_UF", lookup("TCIDADE", "NOME;UF",
                                   {{"COD_EMPRESA", "COD_EMPRESA"}, {"COD_CIDADE", "CODIGO"}}));
    g.registra("NOME_VENDEDOR", lookup("TVENDEDOR", "NOME", {{"COD_VENDEDOR", "CODIGO"}}));
    return g;
}

TEST(LookupGroups, OneQueryPerTableAndConditionAndTheGroupsOfEachKey)
{
    const TGruposLookup g = clientes();
    EXPECT_EQ(g.total(), 3);
    // COD_CIDADE takes part in the links of three fields, but two of them share a group, so the
    // answer is 1 and 2. The key is found whatever its letter case.
    EXPECT_EQ(g.gruposDaChave("cod_cidade"), QList<int>({1, 2})) << "each group once";
    EXPECT_EQ(g.gruposDaChave("COD_EMPRESA"), QList<int>({2}));
    EXPECT_EQ(g.gruposDaChave("COD_VENDEDOR"), QList<int>({3}));
    // NOME is a column that is returned, not a key, so changing it refreshes nothing.
    EXPECT_TRUE(g.gruposDaChave("NOME").isEmpty());
    ASSERT_EQ(g.descricoes().size(), 4u);
    // Descriptions follow the order of registration, one for each field and not one for each
    // group, so index 2 is CIDADE_UF.
    const TLookupList& dois = g.descricoes()[2];
    EXPECT_EQ(dois.nomeCampo, "CIDADE_UF");
    EXPECT_EQ(dois.Relacionamento, "COD_EMPRESA;COD_CIDADE");
    EXPECT_EQ(dois.Indice, "COD_EMPRESA;CODIGO");
    EXPECT_EQ(dois.XNumeroCampos, 2);
    EXPECT_EQ(dois.XCamposRetorno[1], "UF");
}

TEST(LookupGroups, TheGroupsQueryReadsEachColumnOnce)
{
    const TGruposLookup g = clientes();
    // Receives one list for each field of the group, naming the columns that belong to that field.
    std::vector<QStringList> colunas;
    EXPECT_EQ(g.sql(1, tbInterbase, "TCLIENTE", &colunas),
              "select TCIDADE.NOME,TCIDADE.UF from  TCIDADE where TCIDADE.CODIGO = :COD_CIDADE");
    EXPECT_EQ(colunas, std::vector<QStringList>({{"NOME"}, {"UF"}}));
    // Group 2 has a single field that returns both columns, so there is one list of two names. The
    // same call also shows the table hint that SQL Server gets and Interbase does not.
    EXPECT_EQ(g.sql(2, tbSQLServer, "TCLIENTE", &colunas),
              "select TCIDADE.NOME,TCIDADE.UF from  TCIDADE with (nolock) where "
              "TCIDADE.COD_EMPRESA = :COD_EMPRESA and TCIDADE.CODIGO = :COD_CIDADE");
    EXPECT_EQ(colunas, std::vector<QStringList>({{"NOME", "UF"}}))
        << "a field that returns two columns reads both";
}

// A field's description lists the columns its group's query reads for it, however the
// dictionary spaces its return list.
TEST(LookupGroups, AFieldsDescriptionListsTheColumnsItsQueryReads)
{
    TGruposLookup g;
    // Spaces around a name are trimmed and blank entries dropped, so this list comes down to NOME
    // and UF.
    g.registra("CIDADE_UF", lookup("TCIDADE", " NOME ; ;UF;", {{"COD_CIDADE", "CODIGO"}}));
    std::vector<QStringList> colunas;
    g.sql(1, tbInterbase, "TCLIENTE", &colunas);
    ASSERT_EQ(colunas, std::vector<QStringList>({{"NOME", "UF"}}));
    const TLookupList& descricao = g.descricoes().front();
    // Only the first XNumeroCampos entries of the array belong to the field, so the comparison
    // stops there.
    const QStringList descritas(descricao.XCamposRetorno.begin(),
                                descricao.XCamposRetorno.begin() + descricao.XNumeroCampos);
    EXPECT_EQ(descritas, colunas.front());
}

struct NomeRuim {
    // The dictionary table and column that the error message must blame.
    const char* onde;
    TSatrib atributo;
};

TEST(LookupGroups, ABadNameFailsOnlyItsGroupsQuery)
{
    // Each case has to form a fourth group of its own. The one with the bad return list uses
    // another key for that reason: with COD_CIDADE it would share table and condition with group 1
    // and join it.
    const NomeRuim casos[] = {
        {"SATRIB.LOOKUP_ARQUIVO", lookup("TCIDADE where 1=1", "NOME", {{"COD_CIDADE", "CODIGO"}})},
        {"SATRIB.LOOKUP_CP_RETORNO",
         lookup("TCIDADE", "NOME;UF or 1=1", {{"COD_CIDADE_ENTREGA", "CODIGO"}})},
        {"SLOOKUP.CAMPOFILHO", lookup("TCIDADE", "NOME", {{"COD_CIDADE", "CODIGO or 1=1"}})},
        {"SLOOKUP.CAMPOPAI", lookup("TCIDADE", "NOME", {{"COD_CIDADE)", "CODIGO"}})},
    };
    for (const NomeRuim& caso : casos) {
        SCOPED_TRACE(caso.onde);
        TGruposLookup g = clientes();
        // Registering accepts the bad name and still returns a group number. The name is refused
        // only when the group's query is built.
        const int ruim = g.registra("RUIM", caso.atributo);
        EXPECT_EQ(ruim, 4);
        try {
            g.sql(ruim, tbMySQL, "TCLIENTE");
            // Reached only if no exception came, since a bad name must never end up in the SQL
            // text.
            ADD_FAILURE() << "the name reached the statement";
        } catch (const Exception& erro) {
            EXPECT_TRUE(erro.message().startsWith(
                QStringLiteral("O dicionário de dados tem um nome inválido em %1 (tabela "
                               "TCLIENTE, campo RUIM): ")
                    .arg(QLatin1String(caso.onde))))
                << erro.message().toStdString();
        }
        // The bad entry stays registered, and the query of group 1 must still be built beside it.
        EXPECT_NO_THROW(g.sql(1, tbMySQL, "TCLIENTE")) << "the other groups still read";
    }
}

}  // namespace
