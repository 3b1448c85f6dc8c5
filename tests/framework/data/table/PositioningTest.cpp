// Reopening the table on a condition or on key values, record-by-record moves, and the
// client-side searches and bookmarks.

#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

using Positioning = TableTest;

TEST_P(Positioning, PosicionaTBOnACondition)
{
    cidades({"1|Campinas|SP", "5|Recife|PE", "9|Natal|RN"});
    auto tb = tabela("TCIDADE");
    // The table was never opened, and a first open reads no rows. The call has to lift that flag
    // for its own open and set it again afterwards, as checked below.
    EXPECT_TRUE(tb->PosicionaTB("CODIGO = 5"));
    EXPECT_EQ(coluna(*tb, "NOME"), QStringList({"Recife"}));
    // No match returns false and leaves the table open and empty. It is not an error.
    EXPECT_FALSE(tb->PosicionaTB("CODIGO = 6"));
    EXPECT_TRUE(tb->active());
    EXPECT_TRUE(tb->isEmpty());
    EXPECT_TRUE(tb->_TabelaVaziaPrimeiraExecucao) << "given back";

    // A condition the database refuses leaves the table open on all its rows.
    EXPECT_FALSE(tb->PosicionaTB("NAO_EXISTE = 1"));
    // The result alone cannot tell a refused condition from one without matches, as both return
    // false. The rows can: none after CODIGO = 6, all three here.
    EXPECT_EQ(tb->recordCount(), 3);
}

TEST_P(Positioning, PosicionaOnKeyValuesBoundAsValues)
{
    // The doubled quote is SQL's way to write one quote inside a text. The stored name is D'Ávila,
    // which Posiciona below receives with its single quote.
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, 'D''Ávila', '1')");
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, 'Ana', '2')");
    execute("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (2, 'Ana', '3')");
    auto tb = tabela("TCONTATO");
    tb->open();
    tb->Posiciona("1;D'Ávila");
    EXPECT_EQ(coluna(*tb, "FONE"), QStringList({"1"}));
    // Two contacts are called Ana and differ only in the company, so finding phone 3 needs both
    // parts of the key.
    tb->Posiciona("2;Ana");
    EXPECT_EQ(coluna(*tb, "FONE"), QStringList({"3"}));
    EXPECT_EQ(tb->_Filtro2, "") << "the condition lasts for the open only";

    // A value that tries to end the text and add its own condition is only a value.
    tb->Posiciona("1;x' or '1'='1");
    EXPECT_TRUE(tb->isEmpty());
    // The C++ text holds one backslash before the quote. On an engine that reads a backslash as an
    // escape, doubling the quote would not be enough to keep the text closed, so this case is
    // tried apart from the one above.
    tb->Posiciona("1;x\\' or 1=1 -- ");
    EXPECT_TRUE(tb->isEmpty());
}

TEST_P(Positioning, NullKeyValuesSelectEmptyKeys)
{
    cidades({"1|Campinas|SP"});
    auto tb = tabela("TCIDADE");
    tb->Posiciona("null");
    EXPECT_TRUE(tb->isEmpty());
    // In SQL a comparison with NULL using = matches no row. The empty result above would look the
    // same with a wrong statement, so the text of the command is checked as well.
    EXPECT_TRUE(tb->DataSet().CommandText().contains("CODIGO is null"))
        << tb->DataSet().CommandText().toStdString();
}

TEST_P(Positioning, TabelaVaziaAndRefreshTB)
{
    cidades({"1|Campinas|SP", "2|Recife|PE"});
    auto tb = tabela("TCIDADE");
    tb->PosicionaTB("CODIGO = 2");
    tb->TabelaVazia();
    EXPECT_TRUE(tb->isEmpty());
    EXPECT_TRUE(tb->FEmTabelaVazia);

    tb->Posiciona("2");
    // The row changes directly in the database, so the table keeps showing Recife until RefreshTB
    // reads the same key again.
    execute("UPDATE TCIDADE SET NOME = 'Olinda' WHERE CODIGO = 2");
    tb->RefreshTB();
    EXPECT_EQ(coluna(*tb, "NOME"), QStringList({"Olinda"}));
}

TEST_P(Positioning, KeyValuesAndBookmarksSurviveAReopen)
{
    cidades({"1|Campinas|SP", "2|Recife|PE", "3|Natal|RN"});
    auto tb = tabela("TCIDADE");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->setIndexFieldNames("CODIGO");
    tb->open();
    tb->setRecNo(2);
    // Without an argument the primary key's fields are taken; with one, the named fields in the
    // order asked, joined by semicolons. An unknown field gives an empty text.
    EXPECT_EQ(tb->RetornaValoresIndicePrimario(), "2");
    EXPECT_EQ(tb->RetornaValoresIndicePrimario("UF;NOME"), "PE;Recife");
    EXPECT_EQ(tb->RetornaValoresIndicePrimario("NAO_EXISTE"), "");
    tb->GetBookmark();
    tb->close();
    tb->open();
    // The reopen has put the table back on record 1, so reaching Recife below is the work of the
    // bookmark alone.
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 1);
    tb->GotoBookMark();
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Recife");

    // The mark keeps an order: the current record is found again under it.
    tb->MarcaRegistro();
    tb->setIndexFieldNames("NOME");
    ASSERT_TRUE(tb->locate("NOME", "Natal"));
    // Ordered by name the rows are Campinas, Natal, Recife, so Natal is record 2.
    EXPECT_EQ(tb->recNo(), 2);
    tb->VaiParaRegistroMarcado();
    EXPECT_EQ(tb->IndexFieldNames(), "CODIGO");
    // The mark was made on Recife, yet the table stays on Natal: what comes back is the order by
    // CODIGO, under which Natal is record 3.
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Natal");
    EXPECT_EQ(tb->recNo(), 3);
}

// Inside the table the key travels as a list of values: a name holding ";" or the word
// NULL is a name, and the table comes back to that record, not to another.
TEST_P(Positioning, KeyValuesHoldingSeparatorsOrNullFindTheirOwnRecord)
{
    // The three names are chosen to be confused with one another: "A;B" cut at its semicolon
    // begins with the name "A", and the third contains the word NULL. FONE tells which record was
    // really found.
    for (const char* linha : {"'A', '1'", "'A;B', '2'", "'Anula NULL', '3'"})
        execute(QStringLiteral("INSERT INTO TCONTATO (COD_EMPRESA, NOME, FONE) VALUES (1, %1)")
                    .arg(linha));
    auto tb = tabela("TCONTATO");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->setIndexFieldNames("COD_EMPRESA;NOME");
    tb->open();
    ASSERT_TRUE(tb->locate("NOME", "A;B"));
    // Cut at its semicolons this text gives three parts for a key of two fields, so the bookmark
    // and the refresh below cannot rely on it to find the record.
    EXPECT_EQ(tb->RetornaValoresIndicePrimario(), "1;A;B") << "callers still see the text";

    tb->GetBookmark();
    tb->close();
    tb->open();
    tb->GotoBookMark();
    EXPECT_EQ(tb->fieldByName("FONE").asString(), "2");

    execute("UPDATE TCONTATO SET FONE = '20' WHERE NOME = 'A;B'");
    tb->RefreshTB();
    EXPECT_EQ(coluna(*tb, "FONE"), QStringList({"20"}));

    // A check that only looked for NULL somewhere in the value would turn this name into an empty
    // key and find nothing.
    tb->Posiciona("1;Anula NULL");
    EXPECT_EQ(coluna(*tb, "FONE"), QStringList({"3"})) << "only the word null is an empty key";
    execute("UPDATE TCONTATO SET FONE = '30' WHERE NOME = 'Anula NULL'");
    tb->RefreshTB();
    EXPECT_EQ(coluna(*tb, "FONE"), QStringList({"30"}));
}

TEST_P(Positioning, LocateTBIgnoresEmptyAndNegativeValues)
{
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE) VALUES (1, 1, 'Ana', 0)");
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME, COD_CIDADE) VALUES (1, 2, 'Bia', 7)");
    auto tb = tabela("TCLIENTE");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();
    // The -1 is left out of the comparison, so Bia is found although her city is 7. Field names
    // may be in lower case and have a space after the separator.
    EXPECT_TRUE(tb->LocateTB("nome; cod_cidade", QVariantList{"Bia", -1}));
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 2);
    // The empty name is left out but the 0 is compared, which leads to Ana, whose city is 0.
    EXPECT_TRUE(tb->LocateTB("NOME;COD_CIDADE", QVariantList{"", 0})) << "0 is compared";
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 1);
    // The null value leaves nothing to compare, and the search still answers true.
    EXPECT_TRUE(tb->LocateTB("COD_CIDADE", QVariant()));
    // Ana exists and city 7 exists, but on different records. A search without a match ends at
    // eof.
    EXPECT_FALSE(tb->LocateTB("NOME;COD_CIDADE", QVariantList{"Ana", 7}));
    EXPECT_TRUE(tb->eof());
}

TEST_P(Positioning, NextAndPreviousAskTheDatabase)
{
    // The gaps between the codes show that the next record is the nearest greater key, not the
    // current key plus one.
    cidades({"3|Campinas|SP", "7|Recife|PE", "9|Natal|RN"});
    auto tb = tabela("TCIDADE");
    tb->open();
    tb->TB_Proximo();  // an empty table goes to the smallest key
    EXPECT_EQ(coluna(*tb, "CODIGO"), QStringList({"3"}));
    tb->TB_Proximo();
    EXPECT_EQ(coluna(*tb, "CODIGO"), QStringList({"7"}));
    tb->TB_Proximo();
    tb->TB_Proximo();  // the last stays
    EXPECT_EQ(coluna(*tb, "CODIGO"), QStringList({"9"}));
    tb->TB_Anterior();
    tb->TB_Anterior();
    EXPECT_EQ(coluna(*tb, "CODIGO"), QStringList({"3"}));
    // The two ends differ: moving forward from the last record keeps it, moving back from the
    // first leaves the table empty.
    tb->TB_Anterior();  // nothing before the first
    EXPECT_TRUE(tb->isEmpty());
}

TEST_P(Positioning, CompositeIndexComparesItsLastField)
{
    for (const char* linha : {"1, 5", "2, 3", "2, 7"})
        execute(QStringLiteral("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (%1)").arg(linha));
    auto tb = tabela("TPEDIDO");
    tb->open();  // a first open reads no rows, whatever it was asked
    tb->Posiciona("1;5");
    tb->TB_Proximo();
    // From 1;5 the move looks for a greater CODIGO, without regard to the company. 2;3 is passed
    // over because 3 is not above 5, and 2;7 is taken. Comparing the whole key in order would have
    // given 2;3.
    EXPECT_EQ(tb->RetornaValoresIndicePrimario(), "2;7");
}

TEST_P(Positioning, DetailMovesWithinItsMasterAndItsSecondCondition)
{
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 1)");
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 2)");
    for (const char* linha : {"1, 1, 1, 'a'", "1, 1, 2, 'b'", "1, 1, 3, 'c'", "1, 2, 4, 'd'"})
        execute(QStringLiteral("INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA, "
                               "PRODUTO) VALUES (%1)")
                    .arg(linha));
    auto pedido = tabela("TPEDIDO");
    pedido->open();
    pedido->Posiciona("1;1");
    // The source points to pedido and itens points to the source. Declared in this order, they are
    // destroyed in reverse, so nothing is left pointing to an object already gone.
    platform::DataSource fonte(pedido.get());
    auto itens = tabela("TPEDIDO_ITENS");
    itens->setMasterSource(&fonte);
    itens->MasterFields = "COD_EMPRESA;CODIGO";
    // The master's COD_EMPRESA and CODIGO correspond to the first two index fields, whose names
    // differ in part. SEQUENCIA, the last one, is the field the moves step through.
    itens->setIndexFieldNames("COD_EMPRESA;COD_PEDIDO;SEQUENCIA");
    itens->open();
    itens->Posiciona("1;1;1");
    itens->_Filtro2 = "PRODUTO <> 'b'";
    // From sequence 1 the next is 2, but its product is 'b', which the second condition excludes,
    // so the move ends on 3, 'c'.
    itens->TB_Proximo(true);
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"c"}));
    itens->TB_Proximo(true);
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"c"})) << "d belongs to another order";
    itens->_Filtro2.clear();
    // With the condition cleared, 'b' can be reached again: from sequence 3 back to 2.
    itens->TB_Anterior();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"b"}));
}

TEST_P(Positioning, KeyListsAreCutAtSemicolons)
{
    auto tb = tabela("TCIDADE");
    // An empty part between two separators counts and keeps its place, but a separator at the end
    // adds no part: "a;b;" gives 2 and ";" gives 1.
    EXPECT_EQ(tb->SeparaValores("a;;b"), 3);
    EXPECT_EQ(tb->XValores, QStringList({"a", "", "b"}));
    EXPECT_EQ(tb->SeparaValores("a;b;"), 2);
    EXPECT_EQ(tb->SeparaIndices(";"), 1);
    EXPECT_EQ(tb->SeparaIndices(""), 0);
    // The caller sets the size. With three elements and element 0 left alone there is room for x
    // and y only; z is dropped and the result counts the two parts stored.
    QStringList vetor(3);
    EXPECT_EQ(tb->SeparaValorString("x;y;z", vetor), 2) << "element 0 is not used";
    EXPECT_EQ(vetor, QStringList({"", "x", "y"}));
}

// Positioning is only an alias of the shared fixture, but the tests are registered under this
// name, so they need an instantiation under it.
INSTANTIATE_ON_TABLE_ENGINES(Positioning);

}  // namespace
