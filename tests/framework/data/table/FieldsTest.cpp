// Field behaviour from the dictionary: upper-case masks, lookups, the values of a new
// record, field-change events and the record's description.

#include "framework/data/table/DecimalMasks.h"
#include "framework/library/Exception.h"
#include "platform/core/Clock.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

using Fields = TableTest;

// A table with a field the dictionary calls "auto" and fields of the structured kinds.
const bool estruturas = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    // ENDERECO and REFERENCIA are declared with structured kinds in the dictionary, although their
    // columns are ordinary text and integer ones.
    testsupport::DictionaryTable t{QStringLiteral("TESTRUTURA")};
    t.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("auto"), .type = QStringLiteral("ftInteger")},
        {.name = QStringLiteral("ENDERECO"), .type = QStringLiteral("ftADT"), .size = 60},
        {.name = QStringLiteral("REFERENCIA"), .type = QStringLiteral("ftReference")},
    };
    // With false the table is only described here, and the statement below creates it by hand with
    // the column types it needs.
    d.addTable(t, false);
    // The text type depends on the engine, so the database supplies it for ENDERECO, with the same
    // 60 characters the dictionary declares.
    d.database().execute(
        QStringLiteral("CREATE TABLE TESTRUTURA (COD_EMPRESA INTEGER NOT NULL, CODIGO INTEGER NOT "
                       "NULL, auto INTEGER, ENDERECO %1, REFERENCIA INTEGER, "
                       "PRIMARY KEY (COD_EMPRESA, CODIGO))")
            .arg(d.textType(60)));
});

// Tables whose dictionary field is "auto" in other letter cases, each with its column.
const QStringList kOutrosAuto = {QStringLiteral("AUTO"), QStringLiteral("Auto")};
// The list is defined above because namespace-scope variables of one file are initialised in the
// order they appear, and this function reads it.
const bool outrosAuto = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    for (const QString& nome : kOutrosAuto) {
        // Upper-casing makes both names TAUTO_AUTO, so the index keeps them apart: TAUTO_AUTO0
        // holds the column AUTO and TAUTO_AUTO1 holds Auto. OtherLetterCasesOfAutoKeepTheirName
        // builds the names in the same way, so the two must change together.
        testsupport::DictionaryTable t{QStringLiteral("TAUTO_") + nome.toUpper() +
                                       QString::number(kOutrosAuto.indexOf(nome))};
        t.fields = {
            {.name = QStringLiteral("CODIGO"), .type = QStringLiteral("ftInteger"), .key = true},
            {.name = nome, .type = QStringLiteral("ftInteger")},
        };
        d.addTable(t);
    }
});

TEST_P(Fields, UpperCaseMaskAndFieldChangeEvents)
{
    auto tb = tabela("TCIDADE");
    QStringList mudancas;
    // Records the value as it stands when the event fires. UF is typed as sp but recorded as SP,
    // so the mask is applied before the event and its rewriting raises no second one.
    tb->OnFieldChange = [&](platform::DataSet&, platform::Field& f) {
        mudancas << f.fieldName() + "=" + f.asString();
    };
    tb->open();
    tb->append();
    tb->fieldByName("CODIGO").setAsInteger(1);
    tb->fieldByName("NOME").setAsString("são paulo");
    tb->fieldByName("UF").setAsString("sp");
    EXPECT_EQ(tb->fieldByName("UF").asString(), "SP") << "mask *! upper-cases";
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "são paulo") << "no mask, no change";
    EXPECT_EQ(mudancas, QStringList({"CODIGO=1", "NOME=são paulo", "UF=SP"}))
        << "one event per typed value";
    tb->post();
    EXPECT_EQ(scalar("select UF from TCIDADE where CODIGO = 1").toString(), "SP");

    mudancas.clear();
    tb->DisableFieldChange();
    tb->edit();
    tb->fieldByName("NOME").setAsString("Santos");
    // Events are back on before the post, so the empty list also shows that posting raises none by
    // itself.
    tb->EnableFieldChange();
    tb->post();
    EXPECT_TRUE(mudancas.isEmpty());
}

TEST_P(Fields, LookupGroupFillsEveryFieldOfItsTable)
{
    // Each text is code, name and state of a city, separated by bars.
    cidades({"7|Recife|PE", "8|Natal|RN"});
    auto tb = tabela("TCLIENTE");
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    // One key fills both lookup fields, because they come from the same city record.
    tb->fieldByName("COD_CIDADE").setAsInteger(7);
    EXPECT_EQ(tb->fieldByName("NOME_CIDADE").asString(), "Recife");
    EXPECT_EQ(tb->fieldByName("UF_CIDADE").asString(), "PE");
    tb->fieldByName("COD_CIDADE").setAsInteger(99);  // no such city: the lookups empty out
    EXPECT_EQ(tb->fieldByName("NOME_CIDADE").asString(), "");
    // A valid key after a failed one fills the fields again, and it is this last value, Natal,
    // that the post stores.
    tb->fieldByName("COD_CIDADE").setAsInteger(8);
    tb->fieldByName("NOME").setAsString("Ana");
    tb->post();
    EXPECT_EQ(scalar("select NOME_CIDADE from TCLIENTE").toString(), "Natal")
        << "lookups are stored columns";
}

TEST_P(Fields, LookupWithTwoKeysIgnoresTheCompanyOfANewRecord)
{
    // Two customers share code 5 in different companies, so only the company part of the key tells
    // Ana from Bia.
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 5, 'Ana')");
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (2, 5, 'Bia')");
    auto tb = tabela("TPEDIDO");
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("COD_CLIENTE").setAsInteger(5);
    EXPECT_EQ(tb->fieldByName("NOME_CLIENTE").asString(), "Ana");
    // The company is half of the lookup's key, yet changing it on a new record leaves the name of
    // company 1's customer in place.
    tb->fieldByName("COD_EMPRESA").setAsInteger(2);
    EXPECT_EQ(tb->fieldByName("NOME_CLIENTE").asString(), "Ana")
        << "the company of a new record refreshes nothing";
    // Typing the same code again is enough to run the lookup, now with company 2, so the name
    // becomes Bia.
    tb->fieldByName("COD_CLIENTE").setAsInteger(5);
    EXPECT_EQ(tb->fieldByName("NOME_CLIENTE").asString(), "Bia");
}

TEST_P(Fields, LookupKeyMadeAfterItsLookupRefreshesNothing)
{
    cidades({"7|Recife|PE"});
    auto tb = tabela("TCONTATO");
    tb->open();
    tb->append();
    // In this table the key field is made after the lookup that depends on it, so typing the key
    // starts no fill and the name stays empty.
    tb->fieldByName("COD_CIDADE").setAsInteger(7);
    EXPECT_EQ(tb->fieldByName("NOME_CIDADE").asString(), "");
    tb->DoOnCalcFields_validate(0);  // an explicit fill reads every group
    EXPECT_EQ(tb->fieldByName("NOME_CIDADE").asString(), "Recife");
}

// Lookup fields are stored columns: a calculation reads the copies as stored and a fill
// asked for while browsing or calculating writes nothing (writing them there would mark
// every row shown changed, or fail); an edit fills them.
TEST_P(Fields, LookupsAreFilledWhileEditingNeverWhileBrowsingOrCalculating)
{
    clientes();
    // A mark that no city has as its name. Any fill that writes where it should not would replace
    // it and be noticed.
    execute("UPDATE TCLIENTE SET NOME_CIDADE = 'guardado'");
    auto tb = tabela("TCLIENTE");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->setIndexFieldNames("CODIGO");
    tb->open();
    // The first opening makes the fields of the table. It is then closed so that the calculated
    // field can be added before the real opening.
    tb->close();
    tb->createField(platform::FieldType::String, "RESUMO", 80, platform::FieldKind::Calculated);
    QStringList calculados;
    tb->onCalcFields = [&](platform::DataSet& d) {
        // Group 0 asks for every lookup group. Inside a calculation the request must leave the
        // stored copy alone.
        tb->DoOnCalcFields_validate(0);  // as a screen's calculation may ask
        calculados << d.fieldByName("NOME_CIDADE").asString();
        d.fieldByName("RESUMO").setAsString(d.fieldByName("NOME").asString() + " - " +
                                            d.fieldByName("NOME_CIDADE").asString());
    };
    ASSERT_NO_THROW(tb->open());
    EXPECT_EQ(coluna(*tb, "RESUMO"),
              QStringList({"Ana - guardado", "Bia - guardado", "Caio - guardado"}));
    // Without this check the comparison below would pass as 0 equal to 0 if the calculation never
    // ran.
    EXPECT_FALSE(calculados.isEmpty());
    EXPECT_EQ(calculados.filter("guardado").size(), calculados.size());

    tb->first();
    // Both a single group and the request for all of them must leave the row in browse state, with
    // its copy untouched and no change counted.
    for (int grupo : {1, 0}) {
        SCOPED_TRACE(grupo);
        ASSERT_NO_THROW(tb->DoOnCalcFields_validate(grupo));
        EXPECT_EQ(tb->state(), platform::DataSetState::Browse);
        EXPECT_EQ(tb->fieldByName("NOME_CIDADE").asString(), "guardado");
    }
    EXPECT_EQ(tb->changeCount(), 0);

    tb->edit();
    // The same call that did nothing while browsing now reads the city again and replaces the
    // mark, for both fields of the group.
    tb->DoOnCalcFields_validate(1);
    EXPECT_EQ(tb->fieldByName("NOME_CIDADE").asString(), "Campinas");
    EXPECT_EQ(tb->fieldByName("UF_CIDADE").asString(), "SP");
    // The cancel drops the filled values, so all three stored rows still carry the mark.
    tb->cancel();
    EXPECT_EQ(count("TCLIENTE", "NOME_CIDADE = 'guardado'"), 3);
}

TEST_P(Fields, NewRecordDefaultsAndGeneratedCodes)
{
    auto tb = tabela("TCLIENTE");
    tb->open();
    tb->append();
    // The default is present right after the append, before anything is typed.
    EXPECT_EQ(tb->fieldByName("SITUACAO").asString(), "A");
    tb->cancel();

    auto contato = tabela("TCONTATO");
    contato->open();
    QStringList codigos;
    for (int i = 0; i < 3; ++i) {
        // Each append takes a new code, and the cancel does not give it back for the next one.
        contato->append();
        codigos << contato->fieldByName("IDENT").asString();
        contato->cancel();
    }
    EXPECT_EQ(codigos.at(0).size(), 15);
    // The codes have to grow when compared as text, even when they are made one right after the
    // other, so no two may be equal.
    EXPECT_LT(codigos.at(0), codigos.at(1));
    EXPECT_LT(codigos.at(1), codigos.at(2));
}

TEST_P(Fields, DecimalKindsTakeTheMasksOfTheProcess)
{
    // The masks are process-wide and are set before the open, from which the fields take their
    // display format. Two different masks show that quantities and values do not share one.
    XMascaraQuantidade = "#,##0.000";
    XMascaraValor = "#,##0.0000";
    auto tb = tabela("TPEDIDO_ITENS");
    tb->open();
    EXPECT_EQ(tb->fieldByName("QUANTIDADE").displayFormat(), "#,##0.000");
    EXPECT_EQ(tb->fieldByName("VALOR_UNITARIO").displayFormat(), "#,##0.0000");
}

TEST_P(Fields, DescriptionOfTheRecord)
{
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 5, 'Ana')");
    auto tb = tabela("TCLIENTE");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();
    // The parts are joined by carriage returns. With all flags off only the name is left, and the
    // third flag alone brings back the company line.
    EXPECT_EQ(tb->DescritivoResgistro(true, true, true), "Clientes\rCód. Empresa: 1\rNOME: Ana");
    EXPECT_EQ(tb->DescritivoResgistro(false, false, false), "NOME: Ana");
    tb->edit();
    // The description reads the record as it is being edited, so the cleared name disappears from
    // it before any post.
    tb->fieldByName("NOME").clear();
    EXPECT_EQ(tb->DescritivoResgistro(false, false, true), "Cód. Empresa: 1")
        << "an empty field is left out";
    tb->cancel();
}

TEST_P(Fields, AFieldNamedAutoIsMadeAsAut_AndStillReadsItsColumn)
{
    execute("DELETE FROM TESTRUTURA");
    // The column in the database is called auto. Only the field in memory gets the other name.
    execute("INSERT INTO TESTRUTURA (COD_EMPRESA, CODIGO, auto) VALUES (1, 1, 41)");
    auto tb = tabela("TESTRUTURA");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();
    const platform::Field* campo = tb->findField("aut_");
    ASSERT_NE(campo, nullptr);
    EXPECT_EQ(campo->fieldName(), "aut_");
    // Both names must lead to the same field object, so code written with the dictionary's name
    // keeps working.
    EXPECT_EQ(tb->findField("auto"), campo) << "a look-up by the dictionary's name finds it";
    EXPECT_EQ(campo->asInteger(), 41);
    // The list of columns keeps the dictionary's name, as the database knows no aut_.
    EXPECT_TRUE(tb->Campos().contains("auto"));

    tb->edit();
    // The update goes through the new name and the insert below through the dictionary's one. Both
    // have to end in the column auto.
    tb->fieldByName("aut_").setAsInteger(42);
    tb->post();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("CODIGO").setAsInteger(2);
    tb->fieldByName("auto").setAsInteger(7);
    tb->post();
    EXPECT_EQ(scalar("select auto from TESTRUTURA where CODIGO = 1").toInt(), 42);
    EXPECT_EQ(scalar("select auto from TESTRUTURA where CODIGO = 2").toInt(), 7);
}

// Only "auto" itself is renamed; in another letter case the name reaches the database as
// the dictionary writes it, and Firebird and MariaDB both take it.
TEST_P(Fields, OtherLetterCasesOfAutoKeepTheirName)
{
    for (int i = 0; i < kOutrosAuto.size(); ++i) {
        const QString nome = kOutrosAuto.at(i);
        // Must give the same name as the registration near the top of the file, for example
        // TAUTO_AUTO1 for Auto.
        const QString tabelaFisica = QStringLiteral("TAUTO_") + nome.toUpper() + QString::number(i);
        SCOPED_TRACE(nome.toStdString());
        execute("DELETE FROM " + tabelaFisica);
        execute("INSERT INTO " + tabelaFisica + " (CODIGO, " + nome + ") VALUES (1, 41)");
        auto tb = tabela(tabelaFisica);
        tb->_TabelaVaziaPrimeiraExecucao = false;
        tb->open();
        // A field called aut_ here would mean that the renaming had ignored letter case.
        EXPECT_EQ(tb->findField("aut_"), nullptr);
        const platform::Field* campo = tb->findField(nome);
        ASSERT_NE(campo, nullptr);
        EXPECT_EQ(campo->fieldName(), nome);
        EXPECT_EQ(campo->asInteger(), 41);
        // An update and an insert are both tried, as each writes the column's name in a statement
        // of its own.
        tb->edit();
        tb->fieldByName(nome).setAsInteger(42);
        tb->post();
        tb->append();
        tb->fieldByName("CODIGO").setAsInteger(2);
        tb->fieldByName(nome).setAsInteger(7);
        tb->post();
        EXPECT_EQ(scalar("select " + nome + " from " + tabelaFisica + " where CODIGO = 1").toInt(),
                  42);
        EXPECT_EQ(scalar("select " + nome + " from " + tabelaFisica + " where CODIGO = 2").toInt(),
                  7);
    }
}

TEST_P(Fields, StructuredKindsHoldWhatTheDriverReads)
{
    execute("DELETE FROM TESTRUTURA");
    execute(
        "INSERT INTO TESTRUTURA (COD_EMPRESA, CODIGO, ENDERECO, REFERENCIA) VALUES (1, 1, 'Rua A, "
        "10', 77)");
    auto tb = tabela("TESTRUTURA");
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();  // a table that declares them opens
    // The fields keep the kinds the dictionary declares, whatever the type of the column they
    // read.
    EXPECT_EQ(tb->fieldByName("ENDERECO").dataType(), platform::FieldType::Adt);
    EXPECT_EQ(tb->fieldByName("REFERENCIA").dataType(), platform::FieldType::Reference);
    EXPECT_EQ(tb->fieldByName("ENDERECO").asString(), "Rua A, 10");
    EXPECT_EQ(tb->fieldByName("REFERENCIA").asInteger(), 77);

    tb->edit();
    // The structured fields are written like plain ones, and the values go back to the text and
    // integer columns.
    tb->fieldByName("ENDERECO").setAsString("Rua B, 20");
    tb->fieldByName("REFERENCIA").setValue(78);
    tb->post();
    EXPECT_EQ(scalar("select ENDERECO from TESTRUTURA").toString(), "Rua B, 20");
    EXPECT_EQ(scalar("select REFERENCIA from TESTRUTURA").toInt(), 78);
}

TEST_P(Fields, EachLookupFieldIsDescribedWithItsLastFill)
{
    cidades({"7|Recife|PE"});
    auto tb = tabela("TCLIENTE");
    tb->open();
    // Asserted because the checks below read entries 0 and 1. There is one entry for each lookup
    // field, even though both belong to one group.
    ASSERT_EQ(tb->XVarLookup().size(), 2u);
    const TLookupList& nome = tb->XVarLookup().at(0);
    EXPECT_EQ(nome.nomeCampo, "NOME_CIDADE");
    EXPECT_EQ(nome.Nome_arquivo, "TCIDADE");
    EXPECT_EQ(nome.CamposRetorno, "NOME");
    EXPECT_EQ(nome.XNumeroCampos, 1);
    EXPECT_EQ(nome.XCamposRetorno[0], "NOME");
    // Relacionamento holds the key on this table's side and Indice the one on the city's side. The
    // condition joins them, with the parameter named after this table's field.
    EXPECT_EQ(nome.Relacionamento, "COD_CIDADE");
    EXPECT_EQ(nome.Indice, "CODIGO");
    EXPECT_EQ(nome.xwhere, "TCIDADE.CODIGO = :COD_CIDADE");
    EXPECT_EQ(tb->XVarLookup().at(1).nomeCampo, "UF_CIDADE");

    tb->append();
    tb->fieldByName("COD_CIDADE").setAsInteger(7);
    // One key value fills the group, so both entries carry the same searched value, 7, while each
    // keeps its own returned column.
    for (const TLookupList& l : tb->XVarLookup()) {
        EXPECT_EQ(l.valor_pesquisado.toInt(), 7) << l.nomeCampo.toStdString();
        EXPECT_TRUE(l.sql.contains("from  TCIDADE")) << l.sql.toStdString();
    }
    EXPECT_EQ(tb->XVarLookup().at(0).valor_retorno.toString(), "Recife");
    EXPECT_EQ(tb->XVarLookup().at(1).valor_retorno.toString(), "PE");
    tb->cancel();
}

INSTANTIATE_ON_TABLE_ENGINES(Fields);

}  // namespace
