// The search statement as each database kind receives it, and the value bound to it.

#include <gtest/gtest.h>

#include "framework/library/Exception.h"
#include "framework/ui/search/SearchSql.h"
#include "tests/support/QtPrinters.h"

using namespace zol;

namespace {

// Compares the whole text sqlPesquisa builds from a TConsultaPesquisa, for each database kind and
// each option that changes the statement. This function gives the valid starting query, a text
// field searched within a company; a case changes a few members of its own copy and states the
// text it expects. Doubled spaces count, since the strings are compared as they are. The last
// tests cover the helpers around the statement: the field to search, the wildcards put round the
// typed text and the value bound for a date.
TConsultaPesquisa clientes(TTipoBanco tipo = tbSQLServer)
{
    TConsultaPesquisa c;
    c.tipoBanco = tipo;
    c.tabela = QStringLiteral("TCLIENTE");
    c.camposSelect = QStringLiteral("COD_EMPRESA, CODIGO, NOME");
    c.indice = QStringLiteral("COD_EMPRESA;NOME");
    c.campo = QStringLiteral("NOME");
    c.campoTexto = true;
    c.empresaNoDicionario = true;
    return c;
}

}  // namespace

// Each statement is asked for twice, as SQL Server and as ODBC, and both must give the same text.
TEST(SearchStatement, SqlServerTextsAreTheSystemsOwn)
{
    // The part most cases share. It ends in "and " because the company condition comes first and
    // another condition always follows it in these cases.
    const QString inicio = QStringLiteral(
        "select COD_EMPRESA, CODIGO, NOME from TCLIENTE Where cod_empresa = :cod_empresa and ");
    struct Caso {
        const char* nome;
        // Changes the starting query into the case; the first case changes nothing.
        std::function<void(TConsultaPesquisa&)> ajusta;
        QString esperado;
    };
    const std::vector<Caso> casos = {
        {"plain text field", [](TConsultaPesquisa&) {},
         inicio + "NOME like  :pesquisa  COLLATE Latin1_General_CI_AI  order by COD_EMPRESA,NOME"},
        {"phonetic", [](TConsultaPesquisa& c) { c.fonetica = true; },
         inicio + "dbo.funFonetica(NOME) like  dbo.funFonetica( :pesquisa  COLLATE "
                  "Latin1_General_CI_AI  )  order by "
                  "COD_EMPRESA,NOME"},
        {"date editor: exact, no phonetic, no collation",
         [](TConsultaPesquisa& c) {
             // An exact date is compared with "=", and the phonetic flag set below has no effect
             // on it.
             c.indice = "COD_EMPRESA;DATA_CADASTRO";
             c.campo = "DATA_CADASTRO";
             c.campoTexto = false;
             c.fonetica = true;
             c.data = true;
         },
         inicio + "DATA_CADASTRO =  :pesquisa  order by COD_EMPRESA,DATA_CADASTRO"},
        {"active rows and the caller's condition",
         [](TConsultaPesquisa& c) {
             // 0 asks for active rows, and a NULL in INATIVO counts as active. The caller's
             // condition is placed before this one, and both come before the searched field.
             c.ativos = 0;
             c.filtro2 = "UF = 'PE'";
         },
         inicio + "UF = 'PE' and  ((INATIVO is NULL) or (INATIVO = 0))  and NOME like  :pesquisa  "
                  "COLLATE "
                  "Latin1_General_CI_AI  order by COD_EMPRESA,NOME"},
        {"inactive rows", [](TConsultaPesquisa& c) { c.ativos = 1; },
         inicio + " INATIVO = 1  and NOME like  :pesquisa  COLLATE Latin1_General_CI_AI  order by "
                  "COD_EMPRESA,NOME"},
        {"all rows, blank caller condition",
         [](TConsultaPesquisa& c) {
             // 2 adds no condition on INATIVO, and a caller condition of blanks is dropped rather
             // than leaving an empty term before "and".
             c.ativos = 2;
             c.filtro2 = " ";
         },
         inicio + "NOME like  :pesquisa  COLLATE Latin1_General_CI_AI  order by COD_EMPRESA,NOME"},
        {"user table: its own company column",
         [](TConsultaPesquisa& c) {
             // A table named U_ has the company in u_cod_empresa, but the parameter keeps the name
             // :cod_empresa. With campoTexto false the collation goes and "like" stays.
             c.tabela = "U_OBRA";
             c.campoTexto = false;
         },
         "select COD_EMPRESA, CODIGO, NOME from U_OBRA Where u_cod_empresa = :cod_empresa and NOME "
         "like  :pesquisa  "
         "order by COD_EMPRESA,NOME"},
        {"table without a company", [](TConsultaPesquisa& c) { c.empresaNoDicionario = false; },
         "select COD_EMPRESA, CODIGO, NOME from TCLIENTE Where NOME LIKE :pesquisa order by "
         "COD_EMPRESA,NOME"},
        {"cities are searched without a company",
         [](TConsultaPesquisa& c) {
             // The dictionary flag is still true here, so it is the table's name that removes the
             // company condition. The caller's condition remains.
             c.tabela = "TMUNICIPIOS";
             c.filtro2 = "UF = 'PE'";
         },
         "select COD_EMPRESA, CODIGO, NOME from TMUNICIPIOS Where UF = 'PE' and NOME LIKE "
         ":pesquisa order by "
         "COD_EMPRESA,NOME"},
        {"companies always by CODIGO",
         [](TConsultaPesquisa& c) {
             // For this table the searched field NOME gives way to CODIGO, and the phonetic,
             // active and caller conditions set below all vanish from the statement.
             c.tabela = "TEMPRESA";
             c.fonetica = true;
             c.ativos = 0;
             c.filtro2 = "UF = 'PE'";
         },
         "select COD_EMPRESA, CODIGO, NOME from TEMPRESA Where CODIGO LIKE :pesquisa order by "
         "COD_EMPRESA,NOME"},
        {"a specialised search: its conditions around, phonetic on both sides",
         [](TConsultaPesquisa& c) {
             // The two conditions are pasted in as they are, so each brings its own joining word:
             // this one ends in "and ", the one after the search begins with " and".
             c.condicaoAntes = "cod_familia = :familia and ";
             c.condicaoDepois = " and ((tipo = 2) or (tipo = 3))";
             // The compact pattern puts one space after "like", where the standard statement has
             // two.
             c.padraoCompacto = true;
             c.fonetica = true;
         },
         "select COD_EMPRESA, CODIGO, NOME from TCLIENTE Where cod_familia = :familia and "
         "cod_empresa = :cod_empresa and "
         "dbo.funFonetica(NOME) like dbo.funFonetica(:pesquisa  COLLATE Latin1_General_CI_AI ) and "
         "((tipo = 2) or (tipo "
         "= 3)) order by COD_EMPRESA,NOME"},
        {"a specialised search without phonetic, by company whatever the dictionary says",
         [](TConsultaPesquisa& c) {
             c.padraoCompacto = true;
             // Overrides the next line: the company condition appears although the dictionary has
             // no company field for the table.
             c.sempreEmpresa = true;
             c.empresaNoDicionario = false;
         },
         inicio + "NOME like :pesquisa  COLLATE Latin1_General_CI_AI  order by COD_EMPRESA,NOME"},
    };
    for (const Caso& caso : casos) {
        // A new copy for each case, so that no change reaches the next one.
        TConsultaPesquisa c = clientes();
        caso.ajusta(c);
        EXPECT_EQ(sqlPesquisa(c), caso.esperado) << caso.nome;
        c.tipoBanco = tbODBC;
        EXPECT_EQ(sqlPesquisa(c), caso.esperado) << caso.nome << " (ODBC)";
    }
}

TEST(SearchStatement, OtherKindsGetTheirOwnCollationAndPhoneticFunction)
{
    const QString inicio = QStringLiteral(
        "select COD_EMPRESA, CODIGO, NOME from TCLIENTE Where cod_empresa = :cod_empresa and ");
    // Without phonetic search this kind compares in upper case on both sides, and the parameter is
    // cast to give it a type and a length.
    TConsultaPesquisa c = clientes(tbInterbase);
    EXPECT_EQ(
        sqlPesquisa(c),
        inicio +
            "upper(NOME) like  upper(cast(:pesquisa as varchar(1000)))  order by COD_EMPRESA,NOME");
    c.tipoBanco = tbOracle;
    EXPECT_EQ(sqlPesquisa(c),
              inicio + "upper(NOME) like  upper(:pesquisa)  order by COD_EMPRESA,NOME");
    // Neither upper() nor a collation is written for this kind.
    c.tipoBanco = tbMySQL;
    EXPECT_EQ(sqlPesquisa(c), inicio + "NOME like  :pesquisa  order by COD_EMPRESA,NOME");
    // Phonetic search takes the place of upper() and the cast; the function has no "dbo." in front
    // outside SQL Server. The flag stays set for the rest of the test.
    c.fonetica = true;
    EXPECT_EQ(
        sqlPesquisa(c),
        inicio + "funFonetica(NOME) like  funFonetica( :pesquisa  )  order by COD_EMPRESA,NOME");
    c.tipoBanco = tbInterbase;
    EXPECT_EQ(
        sqlPesquisa(c),
        inicio + "funFonetica(NOME) like  funFonetica( :pesquisa  )  order by COD_EMPRESA,NOME");
    c.padraoCompacto = true;
    EXPECT_EQ(sqlPesquisa(c),
              inicio + "funFonetica(NOME) like funFonetica(:pesquisa ) order by COD_EMPRESA,NOME");
    c.padraoCompacto = false;
    // Phonetic search is still on, which the check needs: without it no kind would write "dbo." at
    // all.
    for (TTipoBanco tipo : {tbInterbase, tbMySQL, tbOracle, tbSQLServer, tbODBC}) {
        c.tipoBanco = tipo;
        const bool sqlServer = tipo == tbSQLServer || tipo == tbODBC;
        EXPECT_EQ(sqlPesquisa(c).contains("dbo."), sqlServer) << int(tipo);
        EXPECT_EQ(sqlPesquisa(c).contains("Latin1_General"), sqlServer) << int(tipo);
    }
}

// Table, field and index names are written into the statement and cannot be bound as parameters,
// so a name that is more than a plain identifier has to raise an exception.
TEST(SearchStatement, NamesFromDictionaryRowsMustBePlainNames)
{
    struct Caso {
        const char* nome;
        std::function<void(TConsultaPesquisa&)> estraga;
    };
    const std::vector<Caso> casos = {
        {"index", [](TConsultaPesquisa& c) { c.indice = "COD_EMPRESA;NOME;1=1 --"; }},
        {"searched field", [](TConsultaPesquisa& c) { c.campo = "NOME) or (1=1"; }},
        {"table", [](TConsultaPesquisa& c) { c.tabela = "TCLIENTE; DELETE FROM TINI"; }},
        {"table with a comment", [](TConsultaPesquisa& c) { c.tabela = "TCLIENTE--"; }},
        {"select list",
         [](TConsultaPesquisa& c) { c.camposSelect = "CODIGO, (select SENHA from TUSUARIO)"; }},
        {"empty field", [](TConsultaPesquisa& c) { c.campo.clear(); }},
    };
    for (const Caso& caso : casos) {
        // The query is valid before the case spoils one member, so that member is what makes
        // sqlPesquisa throw.
        TConsultaPesquisa c = clientes(tbInterbase);
        caso.estraga(c);
        EXPECT_THROW(sqlPesquisa(c), Exception) << caso.nome;
    }
}

// The searched field is the first of the index, or the second when the first is COD_EMPRESA in
// either case: "cod_empresa;NOME;CODIGO" gives NOME, "CODIGO;NOME" gives CODIGO.
TEST(SearchStatement, SearchFieldOfADefinition)
{
    EXPECT_EQ(campoDaPesquisa("COD_EMPRESA;NOME"), "NOME");
    EXPECT_EQ(campoDaPesquisa("cod_empresa;NOME;CODIGO"), "NOME");
    EXPECT_EQ(campoDaPesquisa("CODIGO;NOME"), "CODIGO");
    EXPECT_EQ(campoDaPesquisa("NOME"), "NOME");
}

// Option 0 appends "%", 1 adds nothing and 2 puts "%" on both sides, as far as the length allows.
TEST(SearchStatement, WildcardsOnlyWhereTheyFit)
{
    struct Caso {
        int opcao;
        const char* texto;
        // Longest pattern allowed, wildcards included. With 5 and option 2, "ABC" becomes "%ABC%";
        // "ABCD" has room for one wildcard and gets the leading one, "%ABCD"; "ABCDE" gets none.
        int maximo;
        const char* esperado;
    };
    const Caso casos[] = {
        {0, "ANA", 10, "ANA%"},  {0, "", 10, "%"},         {0, "ABCDE", 5, "ABCDE"},
        {0, "ABCD", 5, "ABCD%"}, {1, "ANA", 10, "ANA"},    {2, "ANA", 10, "%ANA%"},
        {2, "ABCD", 5, "%ABCD"}, {2, "ABCDE", 5, "ABCDE"}, {2, "ABC", 5, "%ABC%"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(padraoPesquisa(c.opcao, c.texto, c.maximo), c.esperado)
            << c.opcao << " " << c.texto;
}

// The day is 9 March, so month and day differ and a swapped order would show: 03/09/2026. The
// other kinds must receive a QDate inside the QVariant, not a text.
TEST(SearchStatement, ExactDateIsMonthFirstTextOnSqlServerAndADateElsewhere)
{
    const QDate data(2026, 3, 9);
    EXPECT_EQ(valorData(tbSQLServer, data), QVariant(QStringLiteral("03/09/2026")));
    EXPECT_EQ(valorData(tbInterbase, data), QVariant(data));
    EXPECT_EQ(valorData(tbMySQL, data), QVariant(data));
}
