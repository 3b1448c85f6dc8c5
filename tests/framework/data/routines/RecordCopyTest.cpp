// Copying and duplicating records, and the description of a unit-of-measure format, on
// the tables of the dictionary.

#include "framework/data/Connection.h"
#include "framework/data/routines/DataSetRoutines.h"
#include "framework/data/routines/RecordCopy.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "tests/framework/data/routines/LibraryTables.h"

using namespace zol;
using librarytest::LibraryTablesTest;

namespace {

using RecordCopy = LibraryTablesTest;

// The source holds company 1, key 7, and the target's new-record handler sets company 2. Finding
// one row under company 2 therefore shows that the handler ran and that the copy did not write the
// source's company over it afterwards.
TEST_P(RecordCopy, CopiesValuesButLeavesTheTargetsKeysToItsNewRecord)
{
    execute(
        "INSERT INTO TUNIDADE (COD_EMPRESA, CODIGO, DESCRICAO, FATOR) VALUES (1, 7, 'Caixa', 12)");
    auto origem = aberta("TUNIDADE");
    auto destino = tabela("TUNIDADE");
    destino->open();
    int eventos = 0;
    destino->onNewRecord = [&](platform::DataSet& d) {
        ++eventos;
        d.fieldByName("COD_EMPRESA").setAsInteger(2);
    };
    EXPECT_EQ(copiaTabela(*origem, *destino, true, false, true, true), 0);
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(count("TUNIDADE", "COD_EMPRESA = 2"), 1) << "posted and applied by the table itself";
    EXPECT_EQ(scalar("select DESCRICAO from TUNIDADE where COD_EMPRESA = 2").toString(), "Caixa");
    EXPECT_DOUBLE_EQ(scalar("select FATOR from TUNIDADE where COD_EMPRESA = 2").toDouble(), 12);
    EXPECT_NE(scalar("select CODIGO from TUNIDADE where COD_EMPRESA = 2").toInt(), 7)
        << "a key is never copied";
}

// The company could end up as 9 from the source or 3 from the handler. Null is the one result that
// rules out both, while DESCRICAO shows that the copy itself took place.
TEST_P(RecordCopy, WithoutTheEventTheScreensNewRecordHandlerDoesNotRun)
{
    platform::ClientDataSet origem;
    origem.fieldDefs().add("COD_EMPRESA", platform::FieldType::Integer);
    origem.fieldDefs().add("DESCRICAO", platform::FieldType::String, 60);
    origem.createDataSet();
    origem.appendRecord({9, "Pacote"});
    auto destino = tabela("TUNIDADE");
    destino->open();
    destino->onNewRecord = [](platform::DataSet& d) {
        d.fieldByName("COD_EMPRESA").setAsInteger(3);
    };
    copiaTabela(origem, *destino, false, false, false, false);
    EXPECT_EQ(destino->state(), platform::DataSetState::Insert) << "not posted";
    EXPECT_TRUE(destino->fieldByName("COD_EMPRESA").isNull())
        << "neither the event nor the copy set the company";
    EXPECT_EQ(destino->fieldByName("DESCRICAO").asString(), "Pacote");
}

// The return value is 0 here just as after a successful copy, so a caller learns of the refused
// post from the dataset's state. The copied values stay in the pending insert, and no row reaches
// the table.
TEST_P(RecordCopy, AFailingPostIsSwallowedAndTheRequiredCheckComesBack)
{
    platform::ClientDataSet origem;
    origem.fieldDefs().add("DESCRICAO", platform::FieldType::String, 60);
    origem.createDataSet();
    origem.appendRecord({"Fardo"});
    auto destino = tabela("TUNIDADE");
    destino->open();
    destino->beforePost = [](platform::DataSet&) { throw std::runtime_error("recusado"); };
    EXPECT_EQ(copiaTabela(origem, *destino, true, true, true, true), 0);
    EXPECT_EQ(destino->state(), platform::DataSetState::Insert);
    EXPECT_EQ(destino->fieldByName("DESCRICAO").asString(), "Fardo");
    // The required-field check must be on again even when the post throws; otherwise later posts
    // on this dataset would go through without it.
    EXPECT_TRUE(destino->_VerificaSeCamposObrigatorios);
    EXPECT_EQ(count("TUNIDADE"), 0);
}

// The duplicate starts from the edited name, so the pending edit has to reach the table before the
// insert begins. NUMERO_SERIE is left out without the caller naming it, whereas OBS is left out
// because of the list passed in.
TEST_P(RecordCopy, DuplicateLeavesKeysGuidsAndBlockedFieldsOutAndStaysInInsert)
{
    execute(
        "INSERT INTO TDUPLICA (COD_EMPRESA, CODIGO, NOME, IDENT, NUMERO_SERIE, OBS) "
        "VALUES (1, 5, 'Sensor', 'G-ORIGINAL', 'SN-1', 'frágil')");
    auto tb = aberta("TDUPLICA");
    tb->edit();
    tb->fieldByName("NOME").setAsString("Sensor B");  // pending: posted before the copy
    DuplicaRegistro(*tb, {"obs"});
    EXPECT_EQ(scalar("select NOME from TDUPLICA where CODIGO = 5").toString(), "Sensor B");
    ASSERT_EQ(tb->state(), platform::DataSetState::Insert);
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Sensor B");
    EXPECT_TRUE(tb->fieldByName("CODIGO").isNull());
    EXPECT_TRUE(tb->fieldByName("NUMERO_SERIE").isNull());
    EXPECT_NE(tb->fieldByName("IDENT").asString(), "G-ORIGINAL");
    EXPECT_TRUE(tb->fieldByName("OBS").isNull()) << "named by the caller, in another case";
    // The caller completes the insert: here the test supplies the company, and the post then adds
    // the second row beside the first.
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->post();
    EXPECT_EQ(count("TDUPLICA"), 2);
}

TEST_P(RecordCopy, DuplicateOutsideTheDictionaryLeavesTheProviderKeyOut)
{
    platform::ClientDataSet dados;
    dados.fieldDefs().add("ID", platform::FieldType::Integer);
    dados.fieldDefs().add("NOME", platform::FieldType::String, 20);
    dados.createDataSet();
    // This dataset has no table in the dictionary to name its key, so the key flag on the field is
    // what tells the duplication to leave ID empty.
    dados.fieldByName("ID").setInKey(true);
    dados.appendRecord({1, "Ana"});
    DuplicaRegistro(dados, {});
    EXPECT_TRUE(dados.fieldByName("ID").isNull());
    EXPECT_EQ(dados.fieldByName("NOME").asString(), "Ana");
    dados.post();
    EXPECT_EQ(dados.recordCount(), 2);
}

// The two datasets declare A and B in opposite order, so a copy by position would put 4 into B.
// SO_ORIGEM has no counterpart and is passed over without an error. Browse state shows that the
// new row was posted.
TEST_P(RecordCopy, ClientDataSetCopyTakesTheFieldsBothHave)
{
    platform::ClientDataSet origem, destino;
    origem.fieldDefs().add("A", platform::FieldType::Integer);
    origem.fieldDefs().add("B", platform::FieldType::String, 10);
    origem.fieldDefs().add("SO_ORIGEM", platform::FieldType::String, 10);
    origem.createDataSet();
    origem.appendRecord({4, "quatro", "x"});
    destino.fieldDefs().add("B", platform::FieldType::String, 10);
    destino.fieldDefs().add("A", platform::FieldType::Integer);
    destino.createDataSet();
    EXPECT_EQ(copiaClientDataSet(origem, destino), 0);
    EXPECT_EQ(destino.state(), platform::DataSetState::Browse);
    EXPECT_EQ(destino.fieldByName("A").asInteger(), 4);
    EXPECT_EQ(destino.fieldByName("B").asString(), "quatro");
}

TEST_P(RecordCopy, UnitOfMeasureDescriptionNamesEachMeasureTheFormatHas)
{
    execute("INSERT INTO TTIPO_ME (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (1, 3, 'Chapa')");
    execute("INSERT INTO TTIPO_ME (COD_EMPRESA, CODIGO, DESCRICAO) VALUES (2, 3, 'Outra')");
    execute(
        "INSERT INTO TFORMATO_ME (COD_EMPRESA, CODIGO, DESCRICAO, DESCRICAO_D1, DESCRICAO_D2, "
        "DESCRICAO_D3, "
        "DESCRICAO_D4) VALUES (1, 4, 'Retangular', 'mm larg', NULL, 'mm comp', '')");
    EXPECT_EQ(DescricaoMedidasME(1, 3, 4, 2.5, 9, 1200, 7, &conexao()),
              "Chapa Retangular -   2,5 mm larg   x   1200 mm comp");
    EXPECT_EQ(DescricaoMedidasME(1, 3, 5, 1, 1, 1, 1, &conexao()), "") << "no such format";
    EXPECT_TRUE(presenter.shown.isEmpty());
}

// The connection was not opened, so the lookup fails. The result is the same empty string as for
// an unknown format; the one message shown is what tells the two cases apart.
TEST_P(RecordCopy, UnitOfMeasureDescriptionShowsADatabaseError)
{
    TConnection fechada;
    EXPECT_EQ(DescricaoMedidasME(1, 3, 4, 1, 1, 1, 1, &fechada), "");
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_FALSE(presenter.shown[0].dialogo.pTexto.isEmpty());
}

// Parameterised tests run only through an instantiation, which repeats the tests above for each
// engine the macro covers.
INSTANTIATE_ON_TABLE_ENGINES(RecordCopy);

}  // namespace
