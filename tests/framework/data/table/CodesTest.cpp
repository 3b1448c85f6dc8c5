// Codes per company and table from TGENERAT, given back by the record that held the last
// one, and the repair of an insert the database refused for its key.

#include "framework/data/FrameworkConnection.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

// Numbered twice: CODIGO from the table's counter, NUMERO (a second generated code) from a
// counter of its own, which the database refuses to take to 100.
const bool numerados = tabletest::adicionaTabelas([](testsupport::DictionaryDatabase& d) {
    // COD_EMPRESA and CODIGO form the key, so two records clash only on that pair; NUMERO is
    // outside the key, and a repeated NUMERO alone causes no key violation.
    testsupport::DictionaryTable t{QStringLiteral("TNUMERADO")};
    t.fields = {
        {.name = QStringLiteral("COD_EMPRESA"), .type = QStringLiteral("ftInteger"), .key = true},
        {.name = QStringLiteral("CODIGO"),
         .type = QStringLiteral("ftInteger"),
         .key = true,
         .increment = 1},
        {.name = QStringLiteral("NUMERO"), .type = QStringLiteral("ftAutoInc")},
        {.name = QStringLiteral("NOME"), .size = 40},
    };
    d.addTable(t);
    // The check binds a single row of TGENERAT: for TABELA 'TNUMERADONUMERO' a VALOR of 99 is
    // accepted and 100 refused, while rows of other tables pass by the first half of the
    // condition. This gives the tests a counter whose write fails on demand.
    d.database().execute(
        QStringLiteral("ALTER TABLE TGENERAT ADD CONSTRAINT CK_TGENERAT_NUMERO CHECK (TABELA <> "
                       "'TNUMERADONUMERO' OR VALOR < 100)"));
});

using Codes = TableTest;

// The screen's handler of errors as a test sees it: each message kept, the change cancelled.
void guardaErros(TTB& tb, QStringList& erros)
{
    // The list is captured by reference, so it must still exist whenever the table posts. Cancel
    // drops the refused change, which leaves the table ready for the next record.
    tb.onReconcileError = [&erros](platform::ClientDataSet&, const platform::ReconcileError& e,
                                   platform::UpdateKind, platform::ReconcileAction& action) {
        erros << e.message;
        action = platform::ReconcileAction::Cancel;
    };
}

// Sets no code, so the number has to come from the table's own counting during the post. It serves
// any table that has COD_EMPRESA and NOME, TNUMERADO included.
void novoCliente(TTB& tb, int empresa, const QString& nome)
{
    tb.append();
    tb.fieldByName("COD_EMPRESA").setAsInteger(empresa);
    tb.fieldByName("NOME").setAsString(nome);
    tb.post();
}

TEST_P(Codes, CountedPerCompanyAndTable)
{
    auto tb = tabela("TCLIENTE");
    QList<int> avisados;
    // Collects the codes in the order they are handed out: 1 and 2 for company 3, then 1 for
    // company 1, whose counter is separate.
    tb->DepoisIncremento = [&](int codigo) { avisados << codigo; };
    tb->open();
    novoCliente(*tb, 3, "Ana");
    EXPECT_EQ(contador(3, "TCLIENTE"), 1);
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 1);
    novoCliente(*tb, 3, "Bia");
    novoCliente(*tb, 1, "Caio");
    EXPECT_EQ(contador(3, "TCLIENTE"), 2);
    EXPECT_EQ(contador(1, "TCLIENTE"), 1);
    EXPECT_EQ(avisados, QList<int>({1, 2, 1}));
    EXPECT_EQ(count("TCLIENTE", "COD_EMPRESA = 3 and CODIGO = 2"), 1);
    EXPECT_FALSE(conexao().InTransaction());

    // The record keeps company 5, but its code comes from company 1's counter, which goes from 1
    // to 2. The -1 below is what a company without a counter row gives.
    tb->_IgnoraEmpresaIncremento = true;
    novoCliente(*tb, 5, "Dora");
    EXPECT_EQ(contador(1, "TCLIENTE"), 2) << "counted in company 1";
    EXPECT_EQ(contador(5, "TCLIENTE"), -1);
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 2);
}

// The result of Incremento tells the cases apart: -1 when no numbered field is known, 0 when the
// field is known but the record is not counted, and a positive number when a code was taken.
TEST_P(Codes, TablesWithoutACounter)
{
    auto cidade = tabela("TCIDADE");
    EXPECT_EQ(cidade->Incremento(), -1) << "no numbered field before the dictionary gave one";
    cidade->open();
    EXPECT_EQ(cidade->AutoIncremento, "CODIGO");
    EXPECT_EQ(cidade->Incremento(), 0) << "no company field";
    EXPECT_EQ(cidade->AutoInc(), -1) << "no second numbered field";
    EXPECT_EQ(count("TGENERAT"), 0);

    auto produto = tabela("TPRO_PRO");
    produto->open();
    produto->append();
    produto->fieldByName("COD_EMPRESA").setAsInteger(2);
    EXPECT_EQ(produto->Incremento(), 0) << "products of other companies are numbered by hand";
    produto->cancel();
    // The uncounted product must not leave a counter row behind, or company 1's first product
    // below would not have to start at 1.
    EXPECT_EQ(count("TGENERAT"), 0);
    produto->append();
    produto->fieldByName("COD_EMPRESA").setAsInteger(1);
    EXPECT_EQ(produto->Incremento(), 1);
    produto->cancel();
}

TEST_P(Codes, DetailsCountedPerMasterRecord)
{
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 10)");
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 11)");
    auto pedido = tabela("TPEDIDO");
    pedido->_TabelaVaziaPrimeiraExecucao = false;
    pedido->setIndexFieldNames("CODIGO");
    pedido->open();
    platform::DataSource fonte(pedido.get());
    auto itens = tabela("TPEDIDO_ITENS");
    itens->setMasterSource(&fonte);
    // Master and index fields pair up by position: COD_EMPRESA with COD_EMPRESA, CODIGO with
    // COD_PEDIDO. SEQUENCIA has no partner and only orders the items within their order.
    itens->MasterFields = "COD_EMPRESA;CODIGO";
    itens->setIndexFieldNames("COD_EMPRESA;COD_PEDIDO;SEQUENCIA");
    itens->open();
    for (int pedidoAtual : {10, 11}) {
        // Moving the master chooses the order that the next items belong to; the test sets no
        // field of theirs, so both the link and the sequence come from the table.
        pedido->locate("CODIGO", pedidoAtual);
        for (int i = 0; i < 2; ++i) {
            itens->append();
            itens->post();
        }
    }
    // The counter's name is the table's name followed by the master's key values joined by ";",
    // here company 1 and order 10. Each order therefore starts again at 1.
    EXPECT_EQ(contador(1, "TPEDIDO_ITENS1;10"), 2);
    EXPECT_EQ(contador(1, "TPEDIDO_ITENS1;11"), 2);
    EXPECT_EQ(count("TPEDIDO_ITENS", "COD_PEDIDO = 11 and SEQUENCIA = 2"), 1);

    // One counter for every order: its first code is taken, and the repair goes past the
    // maximum of the company's items.
    itens->_IngoraRelacionamentoIncremento = true;
    itens->append();
    itens->post();
    // The master is still on order 11, which holds sequences 1 and 2. The new shared counter
    // offers 1, the database refuses it, and the repair takes 2 + 1 = 3 for both the record and
    // the counter.
    EXPECT_EQ(itens->fieldByName("SEQUENCIA").asInteger(), 3);
    EXPECT_EQ(contador(1, "TPEDIDO_ITENS"), 3);
}

TEST_P(Codes, TheLastCodeComesBackWithItsRecord)
{
    auto tb = tabela("TCLIENTE");
    // Ordered by code, so that first() is the record with code 1 and last() the one holding the
    // counter's current value.
    tb->setIndexFieldNames("CODIGO");
    tb->open();
    for (const char* nome : {"Ana", "Bia", "Caio"})
        novoCliente(*tb, 1, nome);
    tb->first();
    tb->deleteRecord();
    EXPECT_EQ(contador(1, "TCLIENTE"), 3) << "not the last code";
    tb->last();
    tb->deleteRecord();
    // The deleted code 3 equalled the counter, which steps back to 2, so the next record receives
    // 3 again. Deleting code 1 above left a gap that is not refilled.
    EXPECT_EQ(contador(1, "TCLIENTE"), 2);
    novoCliente(*tb, 1, "Dora");
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 3);
}

TEST_P(Codes, KeyViolationTakesTheMaximumAndPostsAgain)
{
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 1, 'Ana')");
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 5, 'Bia')");
    auto tb = tabela("TCLIENTE");
    tb->open();
    novoCliente(*tb, 1, "Caio");  // the counter is behind: code 1 is taken
    // With no counter row the first code offered is 1, which Ana holds. The repair reads the
    // maximum, 5, and posts again with 6, without an error reaching the caller.
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 6);
    EXPECT_EQ(count("TCLIENTE", "CODIGO = 6 and NOME = 'Caio'"), 1);
    EXPECT_EQ(contador(1, "TCLIENTE"), 6);
    // No pending change means the second attempt was applied to the database, not just renumbered
    // in memory.
    EXPECT_EQ(tb->changeCount(), 0);
    EXPECT_FALSE(conexao().InTransaction());
}

TEST_P(Codes, OtherErrorsGoToTheScreensHandler)
{
    auto tb = tabela("TCONTATO");
    QStringList erros;
    guardaErros(*tb, erros);
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("NOME").setAsString("Ana");
    tb->post();  // the database requires FONE
    ASSERT_EQ(erros.size(), 1);
    // The refusal concerns a missing value and not the key, so the repair by renumbering must not
    // take it up.
    EXPECT_FALSE(erros[0].toUpper().contains("PRIMARY"));
    EXPECT_EQ(count("TCONTATO"), 0);

    // From here on nobody answers the error. The earlier record was cancelled by the handler, so
    // the single pending change counted below is Bia's.
    tb->onReconcileError = nullptr;
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("NOME").setAsString("Bia");
    tb->post();
    ASSERT_FALSE(presenter.shown.isEmpty()) << "without a handler the error is shown";
    EXPECT_EQ(presenter.shown.last().dialogo.pTituloJanela, "Erro");
    EXPECT_EQ(tb->changeCount(), 1) << "the change stays to be corrected";
}

TEST_P(Codes, AKeyGivenByHandThatIsTakenGoesToTheScreensHandler)
{
    execute("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (1, 1, 'Ana')");
    auto tb = tabela("TCLIENTE");
    QStringList erros;
    guardaErros(*tb, erros);
    tb->open();
    // Has to follow open(), which fills AutoIncremento from the dictionary. With it empty there is
    // no field to renumber, so a repeated post would meet the same violation each time.
    tb->AutoIncremento.clear();  // the code is given, as a copy of another record gives it
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("CODIGO").setAsInteger(1);
    tb->fieldByName("NOME").setAsString("Outra");
    EXPECT_NO_THROW(tb->post());
    ASSERT_EQ(erros.size(), 1) << "reported once, not posted again and again";
    // The refused record must not have replaced the row that already held the key.
    EXPECT_EQ(count("TCLIENTE", "CODIGO = 1 and NOME = 'Ana'"), 1);
    EXPECT_FALSE(conexao().InTransaction());
}

TEST_P(Codes, RebuildTheCounterAndGoToTheLastCode)
{
    for (const char* linha : {"1, 4, 'Ana'", "1, 9, 'Bia'", "2, 30, 'Caio'"})
        execute(QStringLiteral("INSERT INTO TCLIENTE (COD_EMPRESA, CODIGO, NOME) VALUES (%1)")
                    .arg(linha));
    execute("INSERT INTO TGENERAT (COD_EMPRESA, TABELA, VALOR) VALUES (1, 'TCLIENTE', 2)");
    auto tb = tabela("TCLIENTE");
    tb->open();
    // Sets the counter one past the company's highest code: 9 + 1 = 10, whatever value it held
    // before. Code 30 belongs to company 2 and does not count.
    tb->ArrumaIncrementos();  // company 1: the record's company, 1 without a record
    EXPECT_EQ(contador(1, "TCLIENTE"), 10);

    tb->Ultimo();
    // Only the record with company 1's highest code, 9, is left in the table; Caio's 30 is higher
    // but of another company.
    EXPECT_EQ(coluna(*tb, "NOME"), QStringList({"Bia"}));
}

TEST_P(Codes, TheSecondCodeHasACounterOfItsOwn)
{
    // The expected codes depend on the table's maximum, so rows left by another test would change
    // them.
    execute("DELETE FROM TNUMERADO");
    auto tb = tabela("TNUMERADO");
    tb->open();
    EXPECT_EQ(tb->_AutoInc, "NUMERO") << "from the dictionary's type";
    novoCliente(*tb, 2, "Ana");
    novoCliente(*tb, 2, "Bia");
    EXPECT_EQ(contador(2, "TNUMERADO"), 2);
    EXPECT_EQ(contador(2, "TNUMERADONUMERO"), 2) << "the table's name followed by the field's";
    EXPECT_EQ(count("TNUMERADO", "CODIGO = 2 and NUMERO = 2 and NOME = 'Bia'"), 1);

    // A key violation gives both fields the table's maximum plus one, and both counters.
    execute("INSERT INTO TNUMERADO (COD_EMPRESA, CODIGO, NUMERO, NOME) VALUES (2, 3, 40, 'Caio')");
    novoCliente(*tb, 2, "Dora");  // code 3 is taken
    // Both counters stood at 2 and offered 3 and 3; the key (2, 3) was taken. The maxima are then
    // 3 for CODIGO and 40 for NUMERO, which gives 4 and 41.
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 4);
    EXPECT_EQ(tb->fieldByName("NUMERO").asInteger(), 41);
    EXPECT_EQ(contador(2, "TNUMERADO"), 4);
    EXPECT_EQ(contador(2, "TNUMERADONUMERO"), 41);
    EXPECT_EQ(count("TNUMERADO", "CODIGO = 4 and NUMERO = 41 and NOME = 'Dora'"), 1);
}

TEST_P(Codes, SecondCodeErrorsCarryTheirPrefix)
{
    execute("DELETE FROM TNUMERADO");
    // One below the limit of the check constraint: the next code would be 100, and the database
    // refuses to store it.
    execute("INSERT INTO TGENERAT (COD_EMPRESA, TABELA, VALOR) VALUES (1, 'TNUMERADONUMERO', 99)");
    auto tb = tabela("TNUMERADO");
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    try {
        tb->AutoInc();
        ADD_FAILURE() << "the counter could not be written";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Error Message: ")) << e.message().toStdString();
    }
    tb->cancel();
    // The failed write must leave the stored value as it was.
    EXPECT_EQ(contador(1, "TNUMERADONUMERO"), 99);

    // The repair of a key violation: NUMERO's new counter, 151, cannot be written either.
    execute("UPDATE TGENERAT SET VALOR = 5 WHERE TABELA = 'TNUMERADONUMERO'");
    execute("INSERT INTO TNUMERADO (COD_EMPRESA, CODIGO, NUMERO, NOME) VALUES (1, 1, 150, 'Ana')");
    try {
        // The first attempt takes CODIGO 1 and NUMERO 6, and the key (1, 1) is Ana's. The repair
        // then wants NUMERO 150 + 1 = 151, which the check refuses, and that error leaves through
        // the post.
        novoCliente(*tb, 1, "Bia");
        ADD_FAILURE() << "the repair could not set the second counter";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Error Message: ")) << e.message().toStdString();
    }
    // 6 is what the first attempt stored; the failed repair neither raised it nor took it back to
    // 5.
    EXPECT_EQ(contador(1, "TNUMERADONUMERO"), 6);
    EXPECT_EQ(count("TNUMERADO"), 1);
    tb->Cancela();
}

TEST_P(Codes, RelatedCodesAreTheMaximumOfTheMastersRows)
{
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 10)");
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 11)");
    execute(
        "INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA, PRODUTO) VALUES (1, 10, 7, "
        "'a')");
    auto pedido = tabela("TPEDIDO");
    pedido->_TabelaVaziaPrimeiraExecucao = false;
    pedido->setIndexFieldNames("CODIGO");
    pedido->open();
    platform::DataSource fonte(pedido.get());
    auto itens = tabela("TPEDIDO_ITENS");
    itens->setMasterSource(&fonte);
    itens->MasterFields = "COD_EMPRESA;CODIGO";
    itens->setIndexFieldNames("COD_EMPRESA;COD_PEDIDO;SEQUENCIA");
    // With this set, the sequence is worked out from the items of the current master and TGENERAT
    // is left alone.
    itens->_AutoIncrementoRelacionado = true;
    itens->open();
    QList<int> sequencias;
    for (int pedidoAtual : {10, 11}) {
        pedido->locate("CODIGO", pedidoAtual);
        itens->append();
        itens->post();
        sequencias << itens->fieldByName("SEQUENCIA").asInteger();
    }
    // Order 10 already has an item 7, so it gets 8; order 11 has none and starts at 1.
    EXPECT_EQ(sequencias, QList<int>({8, 1}));
    EXPECT_EQ(count("TGENERAT"), 0) << "no counter is used";
}

TEST_P(Codes, ThreadedTablesCountOnTheirOwnConnection)
{
    TConnection semBanco;  // the process's connection, but reaching no database
    XConexao = &semBanco;
    auto tb = tabela("TCLIENTE");
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    // The table is open and works, so the failure comes from the counting alone, which goes
    // through XConexao.
    EXPECT_THROW(tb->Incremento(), Exception) << "counted on the process's connection";
    tb->_Thread = true;
    // The same record now counts through the table's own connection. The result is 1 because the
    // failed call above used up no code.
    EXPECT_EQ(tb->Incremento(), 1);
    EXPECT_EQ(contador(1, "TCLIENTE"), 1);
    tb->cancel();
}

// The TEST_P bodies above are only patterns; this line makes them run, once for each table engine.
INSTANTIATE_ON_TABLE_ENGINES(Codes);

}  // namespace
