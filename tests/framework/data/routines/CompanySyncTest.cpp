// Company 1's registers copied to and deleted from the other companies, and the company
// selection of screens that act on several companies.

#include <QSqlQuery>
#include <QSqlRecord>

#include "framework/data/routines/CompanySync.h"
#include "framework/library/Exception.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/framework/data/routines/LibraryTables.h"

using namespace zol;
using librarytest::LibraryTablesTest;

namespace {

// The tests put rows of several companies into a table, stand an open table on one of them, pass
// it to a synchronising routine and read the outcome back by SQL. The database holds three
// companies, so one row of company 1 becomes three after a copy. Whether a routine acts depends on
// a SINC_ column of TEMPRESA, and conditions given by the caller narrow which rows of the other
// companies it touches. The company selection at the end works on in-memory datasets filled from
// the same connection.
class CompanySync : public LibraryTablesTest {
protected:
    // Company 1's unit `codigo`, saved, with the table on it.
    std::unique_ptr<TTB> unidade(int empresa, int codigo, const QString& descricao)
    {
        auto tb = tabela("TUNIDADE");
        tb->open();
        tb->append();
        tb->fieldByName("COD_EMPRESA").setAsInteger(empresa);
        tb->fieldByName("CODIGO").setAsInteger(codigo);
        tb->fieldByName("DESCRICAO").setAsString(descricao);
        tb->fieldByName("FATOR").setAsFloat(2.5);
        // Posting leaves the table on the new row, which matters because the routines take the row
        // to copy from the table's current position.
        tb->post();
        return tb;
    }
    // Gives one text per row with the columns joined by "|", so a whole result compares in one
    // step. Nulls are written as "null" and so differ from empty texts, as in "2|Antigos|null". A
    // failing statement marks the test as failed and gives an empty list.
    QStringList linhas(const QString& sql)
    {
        QStringList todas;
        // Looks up the Qt connection the tables use by its name, so the rows are read through that
        // same connection.
        QSqlQuery q(QSqlDatabase::database(conexao().connectionName()));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList colunas;
            for (int i = 0; i < q.record().count(); ++i)
                colunas << (q.isNull(i) ? QStringLiteral("null") : q.value(i).toString());
            todas << colunas.join('|');
        }
        return todas;
    }
};

TEST_P(CompanySync, CopiesTheMainCompanysRowIntoEveryOtherAndUpdatesItAfterwards)
{
    auto tb = unidade(1, 15, "Caixa");
    // The 0 does not choose the row: code 15 is copied because the table stands on it.
    SincronizaCadastro("TUNIDADE", 0, "SINC_TUNIDADE", *tb);
    EXPECT_EQ(linhas("select COD_EMPRESA, CODIGO, DESCRICAO from TUNIDADE order by COD_EMPRESA"),
              QStringList({"1|15|Caixa", "2|15|Caixa", "3|15|Caixa"}));
    tb->edit();
    tb->fieldByName("DESCRICAO").setAsString("Caixa grande");
    tb->post();
    // The condition is tested against the other companies' rows, which still hold "Caixa" while
    // company 1 already holds "Caixa grande". It therefore finds both copies and updates them
    // instead of adding rows.
    SincronizaCadastro("TUNIDADE", 0, "SINC_TUNIDADE", *tb, {{"DESCRICAO", "Caixa"}});
    EXPECT_EQ(linhas("select COD_EMPRESA, CODIGO, DESCRICAO from TUNIDADE order by COD_EMPRESA"),
              QStringList({"1|15|Caixa grande", "2|15|Caixa grande", "3|15|Caixa grande"}));
}

TEST_P(CompanySync, CompanyZeroAndASwitchedOffTableChangeNothing)
{
    // A row of company 0 is not a master row, so the table still holds just this one after the
    // call.
    auto zero = unidade(0, 1, "Sem empresa");
    SincronizaCadastro("TUNIDADE", 0, "SINC_TUNIDADE", *zero);
    EXPECT_EQ(count("TUNIDADE"), 1);
    // The switch is read from a column in TEMPRESA, one for each synchronised table; turning this
    // one off leaves SINC_TMARCA on, as checked at the end.
    execute("UPDATE TEMPRESA SET SINC_TUNIDADE = 0 WHERE CODIGO = 1");
    auto tb = unidade(1, 2, "Caixa");
    SincronizaCadastro("TUNIDADE", 0, "SINC_TUNIDADE", *tb);
    // Code 1 is the code of the company 0 row saved above. With the switch off that row stays, so
    // the count is still that row plus company 1's.
    SincronizaExcluir(*tb, "TUNIDADE", "CODIGO", 1, "SINC_TUNIDADE", {}, 1, false);
    EXPECT_EQ(count("TUNIDADE"), 2);
    EXPECT_FALSE(ConfiguradoSincronizacao(&conexao(), "SINC_TUNIDADE"));
    EXPECT_TRUE(ConfiguradoSincronizacao(&conexao(), "SINC_TMARCA"));
}

TEST_P(CompanySync, SwitchingTablesRebuildsTheKeysAndKeyTextsAreBound)
{
    auto tb = unidade(1, 15, "Caixa");
    SincronizaCadastro("TUNIDADE", 0, "SINC_TUNIDADE", *tb);
    auto marca = tabela("TMARCA");
    marca->open();
    // The key text holds a quote, which would end the literal early if it were pasted into the
    // statement.
    marca->appendRecord({1, "D'AGUA", "Marca d'água"});
    SincronizaCadastro("TMARCA", 0, "SINC_TMARCA", *marca);
    marca->edit();
    marca->fieldByName("NOME").setAsString("Nova");
    marca->post();
    // The copies must be found again by the key with the quote in it; otherwise the new name would
    // not reach companies 2 and 3.
    SincronizaCadastro("TMARCA", 0, "SINC_TMARCA", *marca);
    tb->edit();
    tb->fieldByName("DESCRICAO").setAsString("Fardo");
    tb->post();
    // Back to the first table after the work on TMARCA: the key fields must be those of TUNIDADE
    // again, not the ones used by the call just before.
    SincronizaCadastro("TUNIDADE", 0, "SINC_TUNIDADE", *tb);
    EXPECT_EQ(linhas("select COD_EMPRESA, SIGLA, NOME from TMARCA order by COD_EMPRESA"),
              QStringList({"1|D'AGUA|Nova", "2|D'AGUA|Nova", "3|D'AGUA|Nova"}));
    EXPECT_EQ(linhas("select COD_EMPRESA, DESCRICAO from TUNIDADE order by COD_EMPRESA"),
              QStringList({"1|Fardo", "2|Fardo", "3|Fardo"}));
}

TEST_P(CompanySync, TextCodesAndCallerConditionsFindTheCopy)
{
    auto grupo = tabela("TGRUPO");
    grupo->open();
    grupo->appendRecord({1, "A1", "Acabados", 1});
    // The code is given with a trailing space and the row holds "A1"; the copies must be made all
    // the same, giving three rows with the company 1 row.
    SincronizaCadastroComCodigoString("TGRUPO", "A1 ", "SINC_TGRUPO", *grupo, {}, {}, {});
    EXPECT_EQ(count("TGRUPO", "NOME = 'Acabados'"), 3);
    grupo->edit();
    grupo->fieldByName("NOME").setAsString("Prontos");
    grupo->post();
    // The program's own condition picks the row: company 2's copy is at level 1.
    SincronizaCadastroComCodigoString("TGRUPO", "A1", "SINC_TGRUPO", *grupo, {}, {}, "NIVEL = 1");
    EXPECT_EQ(linhas("select COD_EMPRESA, CODIGO, NOME from TGRUPO order by COD_EMPRESA"),
              QStringList({"1|A1|Prontos", "2|A1|Prontos", "3|A1|Prontos"}));
}

// The caller's extra values are values: a quote in one is a quote, not the end of a text.
TEST_P(CompanySync, CallerValuesAreBoundNeverPasted)
{
    auto grupo = tabela("TGRUPO");
    grupo->open();
    grupo->appendRecord({1, "A1", "D'Água", 1});
    // Creates the copies that the next call has to find; they hold the name with the quote.
    SincronizaCadastroComCodigoString("TGRUPO", "A1", "SINC_TGRUPO", *grupo, {}, {}, {});
    grupo->edit();
    grupo->fieldByName("NOME").setAsString("Prontos");
    grupo->post();
    // Company 1 is already renamed, so the value passed is the old name still held by the copies.
    // Field and value come as a pair, the value first.
    SincronizaCadastroComCodigoString("TGRUPO", "A1", "SINC_TGRUPO", *grupo, "D'Água", "NOME", {});
    EXPECT_EQ(linhas("select COD_EMPRESA, NOME from TGRUPO order by COD_EMPRESA"),
              QStringList({"1|Prontos", "2|Prontos", "3|Prontos"}));
    EXPECT_THROW(
        SincronizaCadastroComCodigoString("TGRUPO", "A1", "SINC_TGRUPO", *grupo, "x", "", {}),
        Exception)
        << "a value needs its field";

    // Only companies 2 and 3 get a row, so a count of 2 means that nothing was deleted and 0 that
    // both rows were.
    for (int empresa : {2, 3})
        execute(QStringLiteral("INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (%1, "
                               "15, 'Caixa')")
                    .arg(empresa));
    auto tb = aberta("TUNIDADE");
    // Pasted between quotes, this value would turn the condition into one that holds for each row.
    // Bound, it is just a text that no description equals.
    SincronizaExcluir(*tb, "TUNIDADE", "CODIGO", 15, "SINC_TUNIDADE",
                      {{"DESCRICAO", "x' or '1'='1"}}, 1, false);
    EXPECT_EQ(count("TUNIDADE"), 2) << "no row holds that text";
    // A field name cannot be bound, so one that is really an expression is refused with an
    // exception.
    EXPECT_THROW(SincronizaExcluir(*tb, "TUNIDADE", "CODIGO", 15, "SINC_TUNIDADE",
                                   {{"DESCRICAO = DESCRICAO or 1", 1}}, 1, false),
                 Exception);
    EXPECT_EQ(count("TUNIDADE"), 2);
    // The same call with the plain value deletes both rows, which shows that the calls above were
    // stopped by their conditions and not by something else.
    SincronizaExcluir(*tb, "TUNIDADE", "CODIGO", 15, "SINC_TUNIDADE", {{"DESCRICAO", "Caixa"}}, 1,
                      false);
    EXPECT_EQ(count("TUNIDADE"), 0);
}

// The program's own conditions, in every form the routines' callers write, pick the
// other companies' rows the same way in the three routines that take one: the text is
// taken as written, inside its own parentheses, and a field given with a value is bound.
// Company 1 holds the master row; company 2 an old copy, company 3 a row of its own.
TEST_P(CompanySync, TheCallersConditionPicksTheSameRowsInTheThreeRoutines)
{
    // A case gives its condition as free text, as field and value pairs, or as both, in which case
    // both must hold.
    struct Caso {
        const char* nome;
        QString texto;
        CamposValores campos;
        QList<int> escolhidas;  // the companies whose row the condition picks
    };
    // In "parentheses in a text" the doubled quotes make one literal, a)' OR ('b, which neither
    // company's name equals, so both rows are picked. A check that counted parentheses without
    // regard to quotes would misread it.
    const Caso casos[] = {
        {"IN", "NOME IN ('Antigos', 'Velhos')", {}, {2}},
        {"<>", "NOME <> 'Proprios'", {}, {2}},
        {"LIKE", "NOME LIKE 'Ant%'", {}, {2}},
        {"written after an and", " AND NOME LIKE 'Ant%'", {}, {2}},
        {"written after an and, no space", "and(NOME LIKE 'Ant%')", {}, {2}},
        {"IS NULL", "NIVEL IS NULL", {}, {2}},
        // Without its parentheses the OR would reach company 1's own row.
        {"OR", "NIVEL IS NULL OR NOME = 'Acabados'", {}, {2}},
        {"OR of two", "NOME = 'Antigos' OR NIVEL = 3", {}, {2, 3}},
        {"parentheses in a text", "NOME <> 'a)'' OR (''b'", {}, {2, 3}},
        {"comment marks in a text", "NOME NOT IN ('#', '--', '/*', 'q''{', '`')", {}, {2, 3}},
        {"field and value", "", {{"NIVEL", 3}}, {3}},
        {"text and field", "NOME LIKE 'P%'", {{"NIVEL", 3}}, {3}},
        {"text and field, no row", "NOME LIKE 'Ant%'", {{"NIVEL", 3}}, {}},
    };
    // The starting rows as company, name and level. Company N is at index N - 1, which the loop
    // below relies on.
    const QStringList antes{"1|Acabados|1", "2|Antigos|null", "3|Proprios|3"};
    // Each routine changes the rows, so the three rows are rebuilt before every call. The table is
    // opened only after the inserts and is placed on company 1, whose row is the one to copy.
    auto prepara = [&] {
        execute("DELETE FROM TGRUPO");
        execute(
            "INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME, NIVEL) VALUES (1, 'A1', "
            "'Acabados', 1)");
        execute("INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME) VALUES (2, 'A1', 'Antigos')");
        execute(
            "INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME, NIVEL) VALUES (3, 'A1', "
            "'Proprios', 3)");
        // Messages from the routine before would otherwise be added to the count checked for the
        // next one.
        presenter.shown.clear();
        auto grupo = aberta("TGRUPO");
        EXPECT_TRUE(grupo->locate("COD_EMPRESA;CODIGO", QVariantList{1, "A1"}));
        return grupo;
    };
    const auto linhasDoGrupo = [&] {
        return linhas("select COD_EMPRESA, NOME, NIVEL from TGRUPO order by COD_EMPRESA");
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const CondicaoExtra condicao(caso.texto, caso.campos);
        // Both expected lists start with company 1's row, which none of the three routines may
        // change.
        QStringList copiadas{antes[0]}, restantes{antes[0]};
        for (int empresa : {2, 3}) {
            const bool escolhida = caso.escolhidas.contains(empresa);
            // A company whose row the condition leaves out gets a new copy, which its own
            // row's key refuses: reported, the row kept.
            copiadas << (escolhida ? QStringLiteral("%1|Acabados|1").arg(empresa)
                                   : antes[empresa - 1]);
            // A delete removes the rows the condition picks, so what remains is company 1 and the
            // companies it left out.
            if (!escolhida)
                restantes << antes[empresa - 1];
        }
        // One message is expected for each company left out: picking {2} gives 1, {2, 3} gives 0
        // and an empty list gives 2.
        const int recusadas = 2 - int(caso.escolhidas.size());

        auto grupo = prepara();
        SincronizaCadastro("TGRUPO", 0, "SINC_TGRUPO", *grupo, condicao);
        EXPECT_EQ(linhasDoGrupo(), copiadas) << "SincronizaCadastro";
        EXPECT_EQ(presenter.shown.size(), recusadas) << "SincronizaCadastro";

        grupo = prepara();
        // The text code routine takes a single field and value, so it gets the first pair of the
        // case, or an empty name and an invalid value when there is none.
        const auto [campo, valor] =
            caso.campos.isEmpty() ? std::pair<QString, QVariant>() : caso.campos.first();
        SincronizaCadastroComCodigoString("TGRUPO", "A1", "SINC_TGRUPO", *grupo, valor, campo,
                                          caso.texto);
        EXPECT_EQ(linhasDoGrupo(), copiadas) << "SincronizaCadastroComCodigoString";
        EXPECT_EQ(presenter.shown.size(), recusadas) << "SincronizaCadastroComCodigoString";

        grupo = prepara();
        // The two copying routines and this one must agree on the rows picked; here they disappear
        // instead of being overwritten.
        SincronizaExcluir(*grupo, "TGRUPO", "CODIGO", "A1", "SINC_TGRUPO", condicao, 1, false);
        EXPECT_EQ(linhasDoGrupo(), restantes) << "SincronizaExcluir";
    }
}

// A condition is one condition: a text that would reach past the parentheses it is put in,
// or end the statement, is refused by each routine before any company is touched, however
// the database reads its quotes and comments.
TEST_P(CompanySync, AConditionThatIsNotOneConditionIsRefused)
{
    // Company 3 gets no row, so a copy made there in spite of the refusal would show up in the
    // comparison too.
    execute("INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME) VALUES (1, 'A1', 'Acabados')");
    execute("INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME) VALUES (2, 'A1', 'Antigos')");
    auto grupo = aberta("TGRUPO");
    ASSERT_TRUE(grupo->locate("COD_EMPRESA;CODIGO", QVariantList{1, "A1"}));
    const QStringList antes = linhas("select COD_EMPRESA, NOME from TGRUPO order by COD_EMPRESA");
    // Put inside parentheses, the first text becomes (NOME = 'x') OR (1 = 1), which holds for each
    // row. The one with the backslash is read in two ways: where a backslash escapes the quote it
    // is a single text, elsewhere its last quote opens a text that never ends. A condition has to
    // be complete in either reading.
    for (const QString& texto :
         {QStringLiteral("NOME = 'x') OR (1 = 1"), QStringLiteral("NOME = 'x' OR 1 = 1)"),
          QStringLiteral("(NOME = 'x'"), QStringLiteral("NOME = 'x'; DELETE FROM TGRUPO"),
          QStringLiteral("NOME = 'x' -- "), QStringLiteral("NOME = 'x' /* */"),
          QStringLiteral("NOME = 'x"), QStringLiteral("NOME = 'x\\' OR 1 = 1 OR NOME = '"),
          // MariaDB: "#" comments the rest of its line out; a name between ` holds a quote.
          QStringLiteral("1=1 #(\n) OR 1=1 OR (1=1 #)\n"),
          QStringLiteral("@`'` IS NULL) OR 1=1 OR (@`'` IS NULL"), QStringLiteral("NOME = `x"),
          QStringLiteral("NOME = 'x' /*! OR 1 = 1 */"),
          // Firebird: a q'{...}' text ends at its own delimiter, past the quote inside it.
          QStringLiteral("NOME = q'{'}' ) OR 1=1 OR ( NOME = q'{'}'")}) {
        SCOPED_TRACE(texto.toStdString());
        EXPECT_THROW(SincronizaCadastro("TGRUPO", 0, "SINC_TGRUPO", *grupo, texto), Exception);
        EXPECT_THROW(
            SincronizaCadastroComCodigoString("TGRUPO", "A1", "SINC_TGRUPO", *grupo, {}, {}, texto),
            Exception);
        EXPECT_THROW(
            SincronizaExcluir(*grupo, "TGRUPO", "CODIGO", "A1", "SINC_TGRUPO", texto, 1, false),
            Exception);
        // Checked after all three refusals for each text, so a routine that raised only after
        // changing a row would still be caught.
        EXPECT_EQ(linhas("select COD_EMPRESA, NOME from TGRUPO order by COD_EMPRESA"), antes);
    }
}

TEST_P(CompanySync, DeletingRemovesTheOtherCompaniesRows)
{
    for (int empresa : {1, 2, 3})
        execute(
            QStringLiteral(
                "INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (%1, 15, 'Caixa')")
                .arg(empresa));
    // Same company as one of the rows to delete but another code, so it shows that the delete goes
    // by code and not just by company.
    execute("INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (2, 16, 'Outra')");
    auto tb = aberta("TUNIDADE");
    // Company 1's own row stays: this routine removes only the copies.
    SincronizaExcluir(*tb, "TUNIDADE", "CODIGO", 15, "SINC_TUNIDADE", {}, 1, false);
    EXPECT_EQ(linhas("select COD_EMPRESA, CODIGO from TUNIDADE order by COD_EMPRESA, CODIGO"),
              QStringList({"1|15", "2|16"}));
    try {
        // A null key must raise before any delete runs, and the message ends with the table's
        // name.
        SincronizaExcluir(*tb, "TUNIDADE", "CODIGO", QVariant(), "SINC_TUNIDADE", {}, 1, false);
        FAIL() << "a null key must raise";
    } catch (const Exception& erro) {
        EXPECT_EQ(erro.message(), "Erro na chamada da função de sincronismoTUNIDADE");
    }
}

TEST_P(CompanySync, DeletingATextCodeChecksTheMainRowAndReachesEveryCompany)
{
    for (int empresa : {1, 2, 3})
        execute(
            QStringLiteral("INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME) VALUES (%1, '1', 'G')")
                .arg(empresa));
    execute("INSERT INTO TGRUPO (COD_EMPRESA, CODIGO, NOME) VALUES (2, '2', 'G')");
    auto grupo = aberta("TGRUPO");
    // The table stands on code 2 while code 1 is asked for. The routine compares the two and does
    // nothing, so all 4 rows remain.
    ASSERT_TRUE(grupo->locate("COD_EMPRESA;CODIGO", QVariantList{2, "2"}));
    SincronizaExcluirComCodigoString(*grupo, "TGRUPO", "SINC_TGRUPO", "1");
    EXPECT_EQ(count("TGRUPO"), 4) << "the current row's codigo is not 1";
    ASSERT_TRUE(grupo->locate("COD_EMPRESA;CODIGO", QVariantList{1, "1"}));
    // With the table on company 1's code 1 the rows of all three companies go, company 1's
    // included, unlike the delete by plain code above, which keeps it.
    SincronizaExcluirComCodigoString(*grupo, "TGRUPO", "SINC_TGRUPO", "1");
    EXPECT_EQ(linhas("select COD_EMPRESA, CODIGO from TGRUPO"), QStringList({"2|2"}));
}

TEST_P(CompanySync, TheMessageNamesTheMainCompany)
{
    auto tb = aberta("TUNIDADE");
    // The company name in the expected text comes from the database; the caller passes only the
    // table.
    MsgErroSincronizacao(*tb);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "Para inclusão, alteração ou exclusão desse cadastro favor alterar para empresa "
              "Empresa Matriz");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);
}

TEST_P(CompanySync, NamesThatAreNotPlainNamesAreRefused)
{
    auto tb = unidade(1, 15, "Caixa");
    // Table and column names become part of the statement itself and cannot be bound like values,
    // so anything but a plain name raises. The count below shows that neither call copied or
    // deleted a row.
    EXPECT_THROW(ConfiguradoSincronizacao(&conexao(), "1 from tempresa; delete from tunidade --"),
                 Exception);
    EXPECT_THROW(SincronizaCadastro("TUNIDADE where 1=1", 0, "SINC_TUNIDADE", *tb), Exception);
    EXPECT_EQ(count("TUNIDADE"), 1);
}

TEST_P(CompanySync, SelectingCompaniesKeepsTheCurrentOne)
{
    // Stands for the current company, 2, which both selection routines take as their last
    // argument.
    platform::ClientDataSet atual;
    atual.fieldDefs().add("codigo", platform::FieldType::Integer);
    atual.createDataSet();
    atual.appendRecord({2});
    platform::ClientDataSet selecao;
    selecao.fieldDefs().add("selecao", platform::FieldType::Integer);
    selecao.fieldDefs().add("codigo", platform::FieldType::Integer);
    selecao.fieldDefs().add("nome", platform::FieldType::String, 100);
    // The order by code decides that the first row is company 1 and that the grouped list comes
    // out ascending.
    selecao.setIndexFieldNames("codigo");
    // Fills one row per company and marks only the current one, so the grouped list starts as "2"
    // while the position is on the first row.
    CarregaEmpresas(&conexao(), selecao, atual);
    EXPECT_EQ(selecao.recordCount(), 3);
    EXPECT_EQ(selecao.recNo(), 1);
    EXPECT_EQ(EmpresasAgrupadas(selecao), "2");

    ASSERT_TRUE(selecao.locate("codigo", 2));
    // The call flips the mark of the row the dataset stands on, except for the current company,
    // whose mark it leaves set.
    SelecionaEmpresa(selecao, atual);
    EXPECT_EQ(EmpresasAgrupadas(selecao), "2") << "the current company stays selected";
    EXPECT_EQ(selecao.fieldByName("codigo").asInteger(), 2) << "the position is kept";
    ASSERT_TRUE(selecao.locate("codigo", 3));
    // Company 3 is marked before company 1, yet the list reads "1,2,3": it follows the dataset's
    // order, not the order of selection. A second call on company 3 below takes it out again.
    SelecionaEmpresa(selecao, atual);
    ASSERT_TRUE(selecao.locate("codigo", 1));
    SelecionaEmpresa(selecao, atual);
    EXPECT_EQ(EmpresasAgrupadas(selecao), "1,2,3");
    ASSERT_TRUE(selecao.locate("codigo", 3));
    SelecionaEmpresa(selecao, atual);
    EXPECT_EQ(EmpresasAgrupadas(selecao), "1,2");
    // Clears the marks directly, the current company's too, which SelecionaEmpresa would not do.
    // The dataset is sorted by codigo, so changing selecao does not move a row during the loop.
    // With nothing marked the list is an empty text.
    for (selecao.first(); !selecao.eof(); selecao.next()) {
        selecao.edit();
        selecao.fieldByName("selecao").setAsInteger(0);
        selecao.post();
    }
    EXPECT_EQ(EmpresasAgrupadas(selecao), "");
}

INSTANTIATE_ON_TABLE_ENGINES(CompanySync);

}  // namespace
