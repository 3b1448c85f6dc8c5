// Master and details: details follow the master's record, keep their changes while the
// master is edited, receive its new code and are saved with it; child tables as nested rows.

#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSetField.h"
#include "platform/dataset/Field.h"
#include "tests/support/LogCapture.h"
#include "tests/support/framework/FrameworkGlobals.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

// Notes on an order's items: a detail of the items, keyed by the item and a line.
const bool notas = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    // The call runs while namespace-scope variables are initialised, so the table is registered
    // before the tests start. The bool only gives the call a place to stand.
    testsupport::DictionaryTable t{QStringLiteral("TPEDIDO_ITENS_NOTA")};
    // The first three key fields repeat the key of an item and LINHA numbers the notes inside it,
    // so one item can hold several notes.
    t.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("COD_PEDIDO"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("SEQUENCIA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("LINHA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("TEXTO"), .size = 40},
    };
    d.addTable(t);
});

// Fixture with an order table as master and its items as detail, joined through a data source.
// SetUp links the tables but leaves them closed and without rows, so a test first inserts what it
// needs and then calls abre().
class Details : public TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        pedido = tabela("TPEDIDO", "TBPedido");
        // Orders are read by code, so first() lands on order 1 and next() on order 2 in the tests
        // below.
        pedido->setIndexFieldNames("CODIGO");
        fonte = std::make_unique<platform::DataSource>(pedido.get());
        itens = tabela("TPEDIDO_ITENS", "TBItens");
        itens->setMasterSource(fonte.get());
        // Master fields pair by position with the first fields of the detail's index: COD_EMPRESA
        // with COD_EMPRESA, CODIGO with COD_PEDIDO. The index field left over, SEQUENCIA, sorts
        // the items within their order.
        itens->MasterFields = "COD_EMPRESA;CODIGO";
        itens->setIndexFieldNames("COD_EMPRESA;COD_PEDIDO;SEQUENCIA");
    }
    void TearDown() override
    {
        // Freed in the reverse order of SetUp, because the detail points to the data source and
        // the source to the master. A test that has already freed some of them may still come
        // through here, since resetting an empty pointer does nothing.
        itens.reset();
        fonte.reset();
        pedido.reset();
        TableTest::TearDown();
    }
    // Order 1 gets the items a and b, order 2 gets only c. The product letters alone therefore
    // tell which order the detail is showing.
    void pedidosComItens()
    {
        execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 1)");
        execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 2)");
        for (const char* linha : {"1, 1, 1, 'a'", "1, 1, 2, 'b'", "1, 2, 1, 'c'"})
            execute(QStringLiteral("INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA, "
                                   "PRODUTO) VALUES (%1)")
                        .arg(linha));
        // The last code given to an order in company 1. It has to match the rows above, because
        // the next order posted takes 2 + 1 = 3.
        execute("INSERT INTO TGENERAT (COD_EMPRESA, TABELA, VALOR) VALUES (1, 'TPEDIDO', 2)");
    }
    // Opens the detail while its master is still closed, so the rows it shows afterwards were
    // brought by the master's own opening.
    void abre()
    {
        itens->open();
        // Must be cleared before the open, or the first opening would not bring the stored orders.
        pedido->_TabelaVaziaPrimeiraExecucao = false;
        pedido->open();
    }

    std::unique_ptr<TTB> pedido;
    std::unique_ptr<platform::DataSource> fonte;
    std::unique_ptr<TTB> itens;
};

TEST_P(Details, DetailFollowsTheMastersRecord)
{
    pedidosComItens();
    abre();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"a", "b"}));
    pedido->next();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"c"}));
    // No order has code 99, so the master ends up with no current record. The detail must drop the
    // c it was showing and yet stay open.
    pedido->PosicionaTB("CODIGO = 99");
    EXPECT_TRUE(itens->isEmpty()) << "a master without records opens its details empty";
    EXPECT_TRUE(itens->active());
}

TEST_P(Details, DisabledRelationLeavesTheDetailAlone)
{
    pedidosComItens();
    abre();
    // Set before the move, so the master stands on order 2 while the detail still shows the items
    // of order 1.
    pedido->_DesabilitaRelacionamento = true;
    pedido->next();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"a", "b"}));

    // A master that disabled its own controls still moves its details, from its scroll.
    pedido->_DesabilitaRelacionamento = false;
    pedido->DisableControlsTB();
    // The detail starts from the stale rows a and b, and the master goes back to order 1 and on to
    // order 2. Reading c at the end shows that the scroll moved the detail even with the controls
    // disabled.
    pedido->first();
    pedido->next();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"c"}));
    pedido->EnableControlsTB();
}

TEST_P(Details, NewMasterGivesItsCodeToItsNewDetails)
{
    pedidosComItens();
    abre();
    pedido->append();
    // The company is typed before the items are appended, because each new item copies it from the
    // master at that moment. CODIGO stays empty until the post.
    pedido->fieldByName("COD_EMPRESA").setAsInteger(1);
    for (const char* produto : {"x", "y"}) {
        itens->append();
        EXPECT_EQ(itens->fieldByName("COD_PEDIDO").asInteger(), 0) << "the master has no code yet";
        EXPECT_EQ(itens->fieldByName("COD_EMPRESA").asInteger(), 1) << "the master's company";
        itens->fieldByName("PRODUTO").setAsString(produto);
        // Posting an item only keeps it in memory here, so the count below still finds the three
        // rows of pedidosComItens().
        itens->post();
    }
    EXPECT_EQ(count("TPEDIDO_ITENS"), 3) << "kept while the master is inserted";
    // One post does three things: it takes code 3 from the generator, writes it into COD_PEDIDO of
    // the two waiting items, and saves the order together with them.
    pedido->post();
    EXPECT_EQ(pedido->fieldByName("CODIGO").asInteger(), 3);
    EXPECT_EQ(count("TPEDIDO_ITENS", "COD_PEDIDO = 3"), 2);
    EXPECT_EQ(count("TPEDIDO", "CODIGO = 3"), 1);
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"x", "y"}));
    EXPECT_TRUE(itens->_AplicaUpdates) << "given back after the post";
}

TEST_P(Details, CancellingTheMasterDropsTheDetailsChanges)
{
    pedidosComItens();
    abre();
    // With the master in edit, the detail's post stays in memory. The database is read directly
    // below to show that it still holds the old product.
    pedido->edit();
    itens->first();
    itens->edit();
    itens->fieldByName("PRODUTO").setAsString("mudado");
    itens->post();
    EXPECT_EQ(scalar("select PRODUTO from TPEDIDO_ITENS where COD_PEDIDO = 1 and SEQUENCIA = 1")
                  .toString(),
              "a");
    // Cancelling the master also undoes an item that was already posted in memory, and leaves no
    // pending change that a later apply could write.
    pedido->cancel();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"a", "b"}));
    EXPECT_EQ(itens->changeCount(), 0);

    // This time the item is left in edit with no post of its own, so the master's post has to
    // finish it before saving.
    pedido->edit();
    itens->first();
    itens->edit();
    itens->fieldByName("PRODUTO").setAsString("gravado");
    pedido->post();  // posts and applies the detail
    EXPECT_EQ(scalar("select PRODUTO from TPEDIDO_ITENS where COD_PEDIDO = 1 and SEQUENCIA = 1")
                  .toString(),
              "gravado");
}

TEST_P(Details, GroupedCompaniesInTheDetailsCondition)
{
    // The only order belongs to company 2, while its number, 1, is shared by items of companies 1,
    // 2 and 3. Plain linking would bring just the item of company 2.
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (2, 1)");
    for (const char* linha : {"1, 1, 1, 'matriz'", "2, 1, 2, 'filial'", "3, 1, 3, 'outra'"})
        execute(QStringLiteral("INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA, "
                               "PRODUTO) VALUES (%1)")
                    .arg(linha));
    // Set before the opening, which builds the detail's condition. With no company listed, the
    // condition covers the master's company 2 and company 1, so the item of company 3 stays out.
    itens->_AgruparEmpresa = true;
    abre();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"matriz", "filial"}))
        << "company 1 joins when none is grouped";
    // The opening itself wrote company 1 into the first slot of the list.
    EXPECT_EQ(itens->_EmpresaAgrupar[0], 1);
    // The second slot adds company 3. The detail is closed and opened again to read with the new
    // list, and companies 1, 2 and 3 then give all three items.
    itens->_EmpresaAgrupar[1] = 3;
    itens->close();
    itens->open();
    EXPECT_EQ(coluna(*itens, "PRODUTO").size(), 3);
}

TEST_P(Details, EitherSideMayGoFirst)
{
    pedidosComItens();
    abre();
    fonte.reset();  // the screen frees the data source, then the detail
    itens.reset();
    // The master moves with no data source or detail left, so it must have forgotten both when
    // they were freed.
    pedido->next();
    pedido->first();

    // Declared outside the block below so that it outlives its master and its data source.
    auto detalhe = tabela("TPEDIDO_ITENS", "TBDetalhe");
    {
        auto mestre = tabela("TPEDIDO", "TBMestre");
        // Locals are destroyed in reverse order, so at the end of the block the data source goes
        // first and the master next, both while the detail is still open.
        platform::DataSource origem(mestre.get());
        detalhe->setMasterSource(&origem);
        detalhe->MasterFields = "COD_EMPRESA;CODIGO";
        detalhe->setIndexFieldNames("COD_EMPRESA;COD_PEDIDO;SEQUENCIA");
        detalhe->open();
        mestre->open();
    }
    detalhe->close();  // its master is gone
    EXPECT_FALSE(detalhe->active());
}

TEST_P(Details, PerformanceModeHoldsTheDetailsAndReleasesThem)
{
    pedidosComItens();
    abre();
    // Performance mode also switches off _AplicaUpdates on the master, and switching the mode off
    // must give it back.
    pedido->Optimiza(true);
    EXPECT_TRUE(pedido->RetornarStatusOptimiza());
    EXPECT_FALSE(pedido->_AplicaUpdates);
    // The master reaches order 2 while its details are held, so the items of order 1 stay on show.
    pedido->next();
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"a", "b"}));
    // Leaving the mode refreshes the detail for the record the master is on now. No further move
    // is needed for c to appear.
    pedido->Optimiza(false);
    EXPECT_TRUE(pedido->_AplicaUpdates);
    EXPECT_EQ(coluna(*itens, "PRODUTO"), QStringList({"c"}))
        << "the details follow the current record again";
}

TEST_P(Details, ChildTablesTravelAsNestedRows)
{
    pedidosComItens();
    auto mestre = tabela("TPEDIDO", "TBPedidoComFilhos");
    // Set before the open, which then loads the child tables into the master, each under a field
    // named cst_ plus the child's table name.
    mestre->_CarregarTabelasFilhos = true;
    mestre->_TabelaVaziaPrimeiraExecucao = false;
    mestre->setIndexFieldNames("CODIGO");
    mestre->open();
    auto* filhos = dynamic_cast<platform::DataSetField*>(mestre->findField("cst_TPEDIDO_ITENS"));
    // An assertion rather than an expectation, because the next line dereferences the pointer. The
    // cast also gives null when the field exists but is of another kind.
    ASSERT_NE(filhos, nullptr);
    EXPECT_EQ(filhos->nestedRowCount(), 2);

    // Declared after its master, so it is destroyed first and never outlives the rows it reads.
    TTB aninhada("TBItensAninhados");
    aninhada.setTableName("TPEDIDO_ITENS");
    aninhada.setDataSetFieldZOL(mestre.get());
    // The setter takes the plain table name and adds the cst_ prefix. Once the master and the
    // field are both known the nested table is active, with no open() of its own.
    aninhada.setDataSetFieldZOLCampoDataSet("TPEDIDO_ITENS");
    EXPECT_EQ(aninhada.DataSetFieldZOLCampoDataSet(), "cst_TPEDIDO_ITENS");
    ASSERT_TRUE(aninhada.active());
    EXPECT_EQ(coluna(aninhada, "PRODUTO"), QStringList({"a", "b"}));
    mestre->next();
    EXPECT_EQ(coluna(aninhada, "PRODUTO"), QStringList({"c"}));
    // A nested table has no query of its own to run with a condition, so positioning is refused
    // with an exception. The rows stay usable, as the edit below shows.
    EXPECT_THROW(aninhada.PosicionaTB("SEQUENCIA = 1"), Exception)
        << "nested rows come with their master";

    // The master is on order 2, so the row edited is c. Its change is saved by the master's
    // ApplyUpdates, as the nested table never applies anything itself.
    aninhada.edit();
    aninhada.fieldByName("PRODUTO").setAsString("café");
    aninhada.post();
    mestre->ApplyUpdates(-1);
    EXPECT_EQ(scalar("select PRODUTO from TPEDIDO_ITENS where COD_PEDIDO = 2").toString(), "café");
}

// A child of the order, or of its items, whose dictionary entry is wrong in one way, and why
// it is left out.
struct FilhoErrado {
    // Label of the case, shown in the trace when one of its checks fails.
    const char* caso;
    // The table the child hangs from: the order itself, or its items for a grandchild.
    const char* pai;
    const char* tabela;
    // Pairs of parent field and child field, in that order. An empty list means a child without
    // any relation.
    QList<TSRelacionaTabelaPai> relacao;
    // The text that follows the general message in the log. The user's message does not carry it.
    const char* causa;
};

TEST_P(Details, AChildWithAWrongNameOrRelationIsReportedAndLeftOut)
{
    // Not a plain field name. Joined into a statement as it stands, it would add a condition and
    // comment out what follows, so it has to be refused before any SQL is built.
    const QString ruim = QStringLiteral("COD_PEDIDO or 1=1 --");
    const QList<FilhoErrado> casos = {
        {"table name",
         "TPEDIDO",
         "TPEDIDO_OBS where 1=1 --",
         {{"CODIGO", "COD_PEDIDO"}},
         "O dicionário de dados tem um nome inválido em SARQUIVO.NOME_ARQUIVO (tabela "
         "TPEDIDO_OBS where 1=1 --): \"TPEDIDO_OBS where 1=1 --\""},
        {"child field",
         "TPEDIDO",
         "TPEDIDO_OBS",
         {{"CODIGO", ruim}},
         "O dicionário de dados tem um nome inválido em SARQ_RELACIONA_PAI.CAMPO_FILHO (tabela "
         "TPEDIDO_OBS): \"COD_PEDIDO or 1=1 --\""},
        {"parent field",
         "TPEDIDO",
         "TPEDIDO_OBS",
         {{"COD_EMPRESA", "COD_EMPRESA"}, {ruim, "COD_PEDIDO"}},
         "O dicionário de dados tem um nome inválido em SARQ_RELACIONA_PAI.CAMPO_PAI (tabela "
         "TPEDIDO_OBS): \"COD_PEDIDO or 1=1 --\""},
        {"child field not in the dictionary",
         "TPEDIDO",
         "TPEDIDO_OBS",
         {{"CODIGO", "NUMERO"}},
         "Campo não encontrado TPEDIDO_OBS NUMERO"},
        {"no relation",
         "TPEDIDO",
         "TPEDIDO_OBS",
         {},
         "Sem relacionamento com a tabela pai: TPEDIDO_OBS"},
        {"a grandchild",
         "TPEDIDO_ITENS",
         "TPEDIDO_ITENS_OBS",
         {{"SEQUENCIA", ruim}},
         "O dicionário de dados tem um nome inválido em SARQ_RELACIONA_PAI.CAMPO_FILHO (tabela "
         "TPEDIDO_ITENS_OBS): \"COD_PEDIDO or 1=1 --\""},
    };
    pedidosComItens();
    for (const FilhoErrado& c : casos) {
        SCOPED_TRACE(c.caso);
        // Made anew for each case. A case expects exactly one message, so a wrong entry left over
        // from an earlier case would break the count.
        testsupport::FrameworkGlobals dicionarioDoCaso;
        TSTabela filho;
        filho.NomeTabela = QString::fromUtf8(c.tabela);
        filho.TabelaPai = QString::fromUtf8(c.pai);
        // NUMERO is missing on purpose: the case that relates CODIGO to it fails because the child
        // has no such field.
        filho.Campos = {
            {.Campo = QStringLiteral("COD_EMPRESA"), .Tipo = QStringLiteral("ftInteger")},
            {.Campo = QStringLiteral("COD_PEDIDO"), .Tipo = QStringLiteral("ftInteger")},
            {.Campo = QStringLiteral("TEXTO"), .Tipo = QStringLiteral("ftString")}};
        filho.RelacionamentoTabelaPai.assign(c.relacao.begin(), c.relacao.end());
        // The entry has to be in the dictionary before the master opens, as that is when the
        // children are looked up.
        XTabelasSistema.push_back(filho);
        presenter.shown.clear();

        auto mestre = tabela("TPEDIDO", "TBPedidoComFilhos");
        mestre->_CarregarTabelasFilhos = true;
        mestre->_TabelaVaziaPrimeiraExecucao = false;
        mestre->setIndexFieldNames("CODIGO");
        testsupport::LogCapture log("zol.tables");
        try {
            // A wrong child must not stop its master from opening, so an exception here fails the
            // case with its own text.
            mestre->open();
        } catch (const std::exception& erro) {
            FAIL() << "the master did not open: " << platform::errorMessage(erro).toStdString();
        }
        EXPECT_EQ(mestre->recordCount(), 2);
        const QString mensagem =
            "Erro criando tabela relacionada " + filho.NomeTabela + " em TBPedidoComFilhos";
        // Asserted because the next line reads the first message. The message names the order's
        // table even when the wrong entry is a grandchild, since the order loads the whole tree.
        ASSERT_EQ(presenter.shown.size(), 1);
        EXPECT_EQ(presenter.shown[0].dialogo.pTexto, mensagem);
        EXPECT_EQ(log.messages(), QStringList({mensagem + ": " + QString::fromUtf8(c.causa)}))
            << "the cause is logged";
        EXPECT_EQ(mestre->findField("cst_" + filho.NomeTabela), nullptr) << "it has no rows";

        // The items, with their own children, open nested in the order.
        TTB aninhada("TBItensAninhados");
        aninhada.setTableName("TPEDIDO_ITENS");
        aninhada.setDataSetFieldZOL(mestre.get());
        aninhada.setDataSetFieldZOLCampoDataSet("TPEDIDO_ITENS");
        try {
            aninhada.open();
        } catch (const std::exception& erro) {
            FAIL() << "the items did not open: " << platform::errorMessage(erro).toStdString();
        }
        EXPECT_EQ(coluna(aninhada, "PRODUTO"), QStringList({"a", "b"}));
        // This matters for the grandchild, whose field would sit in the items and not in the order
        // checked above.
        EXPECT_EQ(aninhada.findField("cst_" + filho.NomeTabela), nullptr);
    }
}

TEST_P(Details, AGrandchildsChangesGoUpWithItsMasterThroughAnUnchangedChild)
{
    pedidosComItens();
    // The notes are emptied first so that the reads by LINHA = 1 below find a single row.
    execute("DELETE FROM TPEDIDO_ITENS_NOTA");
    execute(
        "INSERT INTO TPEDIDO_ITENS_NOTA (COD_EMPRESA, COD_PEDIDO, SEQUENCIA, LINHA, TEXTO) VALUES "
        "(1, 1, 1, 1, 'frágil')");
    // This local hides the namespace-scope bool of the same name. It forms the third level of the
    // chain: order, items, notes.
    auto notas = tabela("TPEDIDO_ITENS_NOTA", "TBNotas");
    platform::DataSource fonteItens(itens.get());
    notas->setMasterSource(&fonteItens);
    notas->MasterFields = "COD_EMPRESA;COD_PEDIDO;SEQUENCIA";
    notas->setIndexFieldNames("COD_EMPRESA;COD_PEDIDO;SEQUENCIA;LINHA");
    notas->_AplicaUpdates = false;  // its changes wait for its masters
    notas->open();
    abre();
    ASSERT_EQ(coluna(*notas, "TEXTO"), QStringList({"frágil"}));

    // Reads the text from the database rather than from the open table, so it shows what was
    // really saved.
    auto texto = [&] {
        return scalar("select TEXTO from TPEDIDO_ITENS_NOTA where LINHA = 1").toString();
    };
    notas->edit();
    notas->fieldByName("TEXTO").setAsString("muito frágil");
    notas->post();
    // The items have no change of their own. The order's apply must still go through them to reach
    // the notes, and not stop at the unchanged level.
    EXPECT_EQ(itens->changeCount(), 0);
    pedido->ApplyUpdates(-1);
    EXPECT_EQ(texto(), "muito frágil") << "applied by the order's apply";
    EXPECT_EQ(notas->changeCount(), 0);

    // The order's post saves them as well.
    pedido->edit();
    // Gives the order a change of its own, so its post has a row to save along with the note.
    pedido->fieldByName("COD_CLIENTE").setAsInteger(5);
    notas->edit();
    notas->fieldByName("TEXTO").setAsString("vidro");
    notas->post();
    pedido->post();
    EXPECT_EQ(texto(), "vidro");
    // The data source was declared after the notes and would be destroyed before them, so the
    // notes are freed here while it still exists.
    notas.reset();
}

// The tests above are parameterised and run only through this instantiation, once for each engine
// it supplies.
INSTANTIATE_ON_TABLE_ENGINES(Details);

}  // namespace
