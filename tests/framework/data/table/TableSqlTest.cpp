// The table's statements as text: the builder's select, update and delete, and the SQL
// each database kind gets for lookups and record-by-record moves.

#include <gtest/gtest.h>

#include "framework/data/Dialect.h"
#include "framework/data/table/TableSql.h"
#include "framework/library/Exception.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

// Builds a small dictionary table in which no field is a key. It is returned by value, so a test
// can mark keys or spoil a name in its own copy. The positions matter, as tests reach fields by
// index: 0 is CODIGO, 2 is SOBRENOME and 3 is UF.
TSTabela cidades()
{
    TSTabela t;
    t.NomeTabela = "TCIDADE";
    for (const char* nome : {"CODIGO", "NOME", "SOBRENOME", "UF", "U_EXTRA"}) {
        TSatrib a;
        a.Campo = nome;
        t.Campos.push_back(a);
    }
    return t;
}

// One select list and what it must become. The name ends up in the test's name, so it must be
// unique and made of letters and digits. The expected fields stay empty when the statement selects
// "*" or an aggregate, as no plain column names can be listed then.
struct CasoSelect {
    const char* nome;
    QString camposSlq;
    QString ignorados;
    QString sql;
    QStringList campos;
};

class SelectList : public ::testing::TestWithParam<CasoSelect> {};

TEST_P(SelectList, Statement)
{
    // The entry only points to the dictionary, so this must live until monta returns.
    const TSTabela dicionario = cidades();
    sqltabela::TEntrada e;
    e.tabela = "TCIDADE";
    e.camposSlq = GetParam().camposSlq;
    e.camposIgnorados = GetParam().ignorados;
    e.dicionario = &dicionario;
    const sqltabela::TInstrucao r = sqltabela::monta(e);
    EXPECT_EQ(r.sql, GetParam().sql);
    EXPECT_EQ(r.camposSelect, GetParam().campos);
}

// Plain names are put in capitals, and repeats and a trailing comma are dropped; an aggregate
// passes through as written. With no ignored field the names are not looked up in the dictionary,
// so "cod" passes. An ignored field makes the list come from the dictionary: "codigo,nome" less
// "nome" leaves CODIGO, and U_EXTRA is added although nobody chose it.
INSTANTIATE_TEST_SUITE_P(
    Builder, SelectList,
    ::testing::Values(
        CasoSelect{"Everything", "", "", "Select * from TCIDADE", {}},
        CasoSelect{"Star", "*", "", "Select * from TCIDADE", {}},
        CasoSelect{
            "NamedFields", "cod, nome", "", "Select COD, NOME from TCIDADE", {"COD", "NOME"}},
        CasoSelect{"TrailingCommaAndRepeats",
                   "nome,uf,nome,",
                   "",
                   "Select NOME, UF from TCIDADE",
                   {"NOME", "UF"}},
        CasoSelect{"Aggregate", "COUNT(*) AS N", "", "Select COUNT(*) AS N from TCIDADE", {}},
        CasoSelect{"SumWithABlank",
                   "sum (CODIGO) as total",
                   "",
                   "Select sum (CODIGO) as total from TCIDADE",
                   {}},
        CasoSelect{"IgnoredField",
                   "*",
                   "NOME",
                   "Select CODIGO, SOBRENOME, UF, U_EXTRA from TCIDADE",
                   {"CODIGO", "SOBRENOME", "UF", "U_EXTRA"}},
        // A name that ends another name leaves that other one alone.
        CasoSelect{"IgnoredIsAWholeName",
                   "",
                   "SOBRENOME",
                   "Select CODIGO, NOME, UF, U_EXTRA from TCIDADE",
                   {"CODIGO", "NOME", "UF", "U_EXTRA"}},
        CasoSelect{"ChosenLessIgnoredUserFieldsAlways",
                   "codigo,nome",
                   "nome",
                   "Select CODIGO, U_EXTRA from TCIDADE",
                   {"CODIGO", "U_EXTRA"}}),
    [](const ::testing::TestParamInfo<CasoSelect>& info) { return std::string(info.param.nome); });

// The dictionary's names are checked as the select list takes them: a bad one fails the
// statement, one the list leaves out does not.
TEST(Builder, DictionaryNamesOfTheSelectListAreChecked)
{
    TSTabela dicionario = cidades();
    // Spoils SOBRENOME. The chosen list below does not take that field, so the first statement is
    // still built.
    dicionario.Campos[2].Campo = "SOBRENOME from TCIDADE; delete from TCLIENTE --";
    sqltabela::TEntrada e;
    e.tabela = "TCIDADE";
    e.camposSlq = "codigo,nome";
    e.camposIgnorados = "nome";
    e.dicionario = &dicionario;
    EXPECT_EQ(sqltabela::monta(e).sql, "Select CODIGO, U_EXTRA from TCIDADE");
    // With a field ignored, "*" is expanded from the dictionary, which brings the bad name into
    // the list and makes monta throw.
    e.camposSlq = "*";
    try {
        sqltabela::monta(e);
        // Reached only if monta did not throw; without it the test would pass with no check made.
        ADD_FAILURE() << "the name reached the statement";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.message(),
                  "O dicionário de dados tem um nome inválido em SATRIB.NOME (tabela TCIDADE, "
                  "campo SOBRENOME from TCIDADE; delete from TCLIENTE --): \"SOBRENOME from "
                  "TCIDADE; delete from TCLIENTE --\"");
    }
}

// The first open of a table that is not a settings table selects no row: every key empty.
TEST(Builder, SettingsTablesAndTheConditionOfNoRow)
{
    EXPECT_TRUE(sqltabela::tabelaDeConfiguracao("tcfg_ser"));
    EXPECT_TRUE(sqltabela::tabelaDeConfiguracao("CFG_SE")) << "any part of the list's text";
    EXPECT_FALSE(sqltabela::tabelaDeConfiguracao("TCIDADE"));

    TSTabela t = cidades();
    // Marks CODIGO and UF as keys. The condition asks for both to be empty, which no stored record
    // with a filled key can meet.
    t.Campos[0].Chave = true;
    t.Campos[3].Chave = true;
    EXPECT_EQ(sqltabela::condicaoChaveVazia(tbInterbase, &t), "CODIGO is null  and UF is null ");
    // With no dictionary there are no known keys, and the condition is an empty text.
    EXPECT_EQ(sqltabela::condicaoChaveVazia(tbInterbase, nullptr), "");
    // Key names go through a check too, since they are written into the statement as text.
    t.Campos[3].Campo = "UF or 1=1";
    EXPECT_THROW(sqltabela::condicaoChaveVazia(tbInterbase, &t), Exception);
}

TEST(Builder, ConditionsEnclosedAndJoined)
{
    sqltabela::TEntrada e;
    e.tabela = "TCIDADE.DB";
    // Holds an "or" on purpose. SQL binds "and" tighter, so without the parentheses the later
    // conditions would apply only to the PE half.
    e.filter = "UF = 'SP' or UF = 'PE'";
    e.filtered = true;
    e.filtro2 = "CODIGO > 1";
    e.filtro3 = "NOME is null ";
    // Semicolons become commas in the order, and the direction stays with its field.
    e.indexFieldNames = "UF;NOME DESC";
    EXPECT_EQ(sqltabela::monta(e).sql,
              "Select * from TCIDADE where (UF = 'SP' or UF = 'PE') and (CODIGO > 1) and "
              "(NOME is null ) order by UF,NOME DESC");
    // Turning the filter off removes both the filter and the second condition.
    e.filtered = false;  // the third condition holds whatever Filtered says
    EXPECT_EQ(sqltabela::monta(e).sql,
              "Select * from TCIDADE where (NOME is null ) order by UF,NOME DESC");
}

TEST(Builder, GroupedCompaniesInTheMasterCondition)
{
    // Master fields pair by position with the index fields of the detail. When companies are
    // grouped, the company condition also accepts the listed companies, here 1 and 3. That "or"
    // has its own parentheses, so CODIGO still has to match in each of them.
    sqltabela::TEntrada e;
    e.tabela = "TPEDIDO_ITENS";
    e.indexFieldNames = "COD_EMPRESA;CODIGO";
    e.mestreDetalhe = true;
    e.masterFields = "COD_EMPRESA;CODIGO";
    e.agruparEmpresa = true;
    e.empresas = {1, 3};
    EXPECT_EQ(sqltabela::monta(e).sql,
              "Select * from TPEDIDO_ITENS where ((COD_EMPRESA = :COD_EMPRESA) or (cod_empresa = "
              "1)  or (cod_empresa = 3) )"
              "  and CODIGO = :CODIGO order by COD_EMPRESA,CODIGO");
    e.agruparEmpresa = false;
    const sqltabela::TInstrucao r = sqltabela::monta(e);
    EXPECT_EQ(r.sql,
              "Select * from TPEDIDO_ITENS where (COD_EMPRESA = :COD_EMPRESA) and CODIGO = :CODIGO "
              "order by "
              "COD_EMPRESA,CODIGO");
    // The pairs come back with the statement. The size is asserted first because the next line
    // reads the second pair.
    ASSERT_EQ(r.paresMestre.size(), 2);
    EXPECT_EQ(r.paresMestre[1], std::make_pair(QString("CODIGO"), QString("CODIGO")));

    e.agruparEmpresa = true;
    // With the list emptied, monta writes company 1 into the entry itself, so the caller's entry
    // is changed by the call.
    e.empresas = {};
    sqltabela::monta(e);
    EXPECT_EQ(e.empresas[0], 1) << "no first company groups company 1";

    // Three master fields against two index fields: SEQUENCIA has no partner, so the statement is
    // refused.
    e.masterFields = "COD_EMPRESA;CODIGO;SEQUENCIA";
    EXPECT_THROW(sqltabela::monta(e), Exception) << "a master field without a detail field";
}

TEST(Builder, UpdateDeleteAndTheWordsThatDropTheOrder)
{
    sqltabela::TEntrada e;
    e.tabela = "TCIDADE";
    e.indexFieldNames = "CODIGO";
    e.filtro3 = "UF = 'SP'";
    e.tipo = TSUpdate;
    // For an update this text is the assignment after "set", not a list of columns. The index
    // fields set above give no "order by" in the update or the delete.
    e.camposSlq = "NOME = 'X'";
    EXPECT_EQ(sqltabela::monta(e).sql, "Update TCIDADE set NOME = 'X' where (UF = 'SP')");
    e.tipo = TSDelete;
    EXPECT_EQ(sqltabela::monta(e).sql, "Delete from TCIDADE where (UF = 'SP')");
    e.tipo = TSSql;
    e.camposSlq.clear();
    // The order is dropped by looking for the words in the text. This plain select loses its
    // "order by CODIGO" just because the table's name contains UPDATE.
    e.tabela = "TUPDATE_LOG";  // any of the words, anywhere
    EXPECT_EQ(sqltabela::monta(e).sql, "Select * from TUPDATE_LOG where (UF = 'SP')");
    // The builder makes no inserts and throws when asked for one.
    e.tipo = TSInsert;
    EXPECT_THROW(sqltabela::monta(e), Exception);
}

// ---------------------------------------------------------------- per kind

TEST(Dialect, LookupQueryHintOnlyForSqlServer)
{
    // The hint goes to SQL Server and ODBC alike. The other three kinds get the same text without
    // it, including the two blanks after "from".
    EXPECT_EQ(dialeto::consultaLookup(tbSQLServer, "TCIDADE.NOME,TCIDADE.UF", "TCIDADE",
                                      "TCIDADE.CODIGO = :COD_CIDADE"),
              "select TCIDADE.NOME,TCIDADE.UF from  TCIDADE with (nolock) where TCIDADE.CODIGO = "
              ":COD_CIDADE");
    EXPECT_EQ(dialeto::consultaLookup(tbODBC, "T.A", "T", "T.B = :B"),
              "select T.A from  T with (nolock) where T.B = :B");
    for (TTipoBanco tipo : {tbInterbase, tbMySQL, tbOracle})
        EXPECT_EQ(dialeto::consultaLookup(tipo, "T.A", "T", "T.B = :B"),
                  "select T.A from  T where T.B = :B");
}

TEST(Dialect, NeighbourRowOfEachKind)
{
    // The condition is used exactly as given, and the last argument changes only the order. The
    // descending cases below still say ">", so a caller moving backwards has to pass the matching
    // comparison itself.
    const QString w = " where CODIGO > :VALOR_ATUAL";
    EXPECT_EQ(dialeto::registroVizinho(tbSQLServer, "CODIGO", "TCIDADE", w, "CODIGO", true),
              "select top 1 CODIGO from TCIDADE where CODIGO > :VALOR_ATUAL\n order by CODIGO");
    EXPECT_EQ(
        dialeto::registroVizinho(tbODBC, "CODIGO", "TCIDADE", w, "CODIGO", false),
        "select top 1 CODIGO from TCIDADE where CODIGO > :VALOR_ATUAL\n order by CODIGO desc");
    // The order list arrives with semicolons and leaves with commas: "A;CODIGO" becomes
    // "A,CODIGO".
    EXPECT_EQ(dialeto::registroVizinho(tbInterbase, "CODIGO", "TCIDADE", w, "A;CODIGO", true),
              "select first 1 CODIGO from TCIDADE where CODIGO > :VALOR_ATUAL\n order by A,CODIGO");
    EXPECT_EQ(
        dialeto::registroVizinho(tbMySQL, "CODIGO", "TCIDADE", w, "CODIGO", true),
        "select CODIGO from TCIDADE where CODIGO > :VALOR_ATUAL\n order by CODIGO\n limit 1 ");
    // Oracle numbers rows before sorting them, so the ordered select is wrapped and the limit is
    // applied outside. Placed inside, it would take any one row instead of the nearest.
    EXPECT_EQ(dialeto::registroVizinho(tbOracle, "CODIGO", "TCIDADE", w, "CODIGO", false),
              "select * from (select CODIGO from TCIDADE where CODIGO > :VALOR_ATUAL\n order by "
              "CODIGO desc) where "
              "rownum = 1 ");
}

}  // namespace
