// Posting, deleting and applying: required fields, rounding, when changes reach the
// database, the confirmation of a deletion, its traces, and the set-based statements.

#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/TableServices.h"
#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

using Posting = TableTest;

// Takes the table over, opens it with its rows and hands it back. The flag must be cleared before
// open(), or the first open would read nothing and the deletions below would have no record.
std::unique_ptr<TTB> abertaComLinhas(tabletest::TableTest&, std::unique_ptr<TTB> tb)
{
    tb->_TabelaVaziaPrimeiraExecucao = false;
    tb->open();
    return tb;
}

TEST_P(Posting, RequiredFieldStopsThePostWithItsMessage)
{
    auto tb = tabela("TCIDADE");
    tb->open();
    tb->append();
    tb->fieldByName("CODIGO").setAsInteger(1);
    // Blanks alone count as empty for a required field.
    tb->fieldByName("NOME").setAsString("   ");
    EXPECT_THROW(tb->post(), platform::SilentAbort);
    // The refused post keeps the record in insertion, so the name can be filled in and the same
    // record posted again, as done below.
    EXPECT_EQ(tb->state(), platform::DataSetState::Insert);
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, " O campo \"NOME\" não pode estar vazio");
    tb->fieldByName("NOME").setAsString("Campinas");
    tb->post();
    EXPECT_EQ(count("TCIDADE"), 1) << "posted and applied at once";
}

TEST_P(Posting, TheNumberedFieldIsNeverReportedMissing)
{
    auto tb = tabela("TCLIENTE");
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("NOME").setAsString("Ana");
    // CODIGO is left unset on purpose. The post does not report it as missing, and the record ends
    // with number 1.
    tb->post();
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_EQ(tb->fieldByName("CODIGO").asInteger(), 1);
}

TEST_P(Posting, DecimalsRoundedByKindOrByTheFieldsOwnPrecision)
{
    XPrecisaoQuantidade = 2;
    XPrecisaoValor = 2;  // the field's own 4 wins
    auto tb = tabela("TPEDIDO_ITENS");
    tb->open();
    tb->append();
    tb->fieldByName("COD_EMPRESA").setAsInteger(1);
    tb->fieldByName("COD_PEDIDO").setAsInteger(1);
    tb->fieldByName("SEQUENCIA").setAsInteger(1);
    tb->fieldByName("QUANTIDADE").setAsFloat(12.345);
    // Rounded to the field's own 4 places this gives 1.2346; the general setting of 2 would have
    // given 1.23. QUANTIDADE follows its setting of 2, so 12.345 becomes 12.35.
    tb->fieldByName("VALOR_UNITARIO").setAsFloat(1.23456);
    tb->post();
    EXPECT_DOUBLE_EQ(tb->fieldByName("QUANTIDADE").asFloat(), 12.35);
    EXPECT_DOUBLE_EQ(tb->fieldByName("VALOR_UNITARIO").asFloat(), 1.2346);
    // Read back from the database, to show that the rounding happens before the row is written and
    // not only in the table's copy.
    EXPECT_DOUBLE_EQ(scalar("select QUANTIDADE from TPEDIDO_ITENS").toDouble(), 12.35);
}

TEST_P(Posting, WithoutApplyOnPostChangesWaitForApplyUpdates)
{
    auto tb = tabela("TCIDADE");
    // With this off, post and delete change only the table's own records, and the database sees
    // nothing until ApplyUpdates.
    tb->_AplicaUpdates = false;
    tb->open();
    tb->appendRecord({1, "Campinas", "SP"});
    tb->appendRecord({2, "Recife", "PE"});
    EXPECT_EQ(count("TCIDADE"), 0);
    // The result is 0 although two rows are written, so it must not be read as the number of rows
    // applied.
    EXPECT_EQ(tb->ApplyUpdates(-1), 0);
    EXPECT_EQ(count("TCIDADE"), 2);
    tb->first();
    tb->deleteRecord();
    EXPECT_EQ(count("TCIDADE"), 2);
    tb->ApplyUpdates(-1);
    EXPECT_EQ(count("TCIDADE"), 1);
}

TEST_P(Posting, CancelaUndoesWhatWasNotApplied)
{
    auto tb = tabela("TCIDADE");
    tb->_AplicaUpdates = false;
    tb->open();
    tb->appendRecord({1, "Campinas", "SP"});
    tb->append();
    tb->fieldByName("CODIGO").setAsInteger(2);
    // Two things go at once: the record still being typed and the first one, already posted but
    // not applied. No change is left for a later ApplyUpdates to send.
    EXPECT_TRUE(tb->Cancela());
    EXPECT_TRUE(tb->isEmpty());
    EXPECT_EQ(tb->changeCount(), 0);
}

TEST_P(Posting, ApagaAsksAsToldAndDeletes)
{
    cidades({"1|Campinas|SP", "2|Recife|PE", "3|Natal|RN"});
    auto tb = abertaComLinhas(*this, tabela("TCIDADE"));

    EXPECT_FALSE(tb->Apaga(QString(), tmsgInfo, false)) << "asks nothing and deletes nothing";
    EXPECT_EQ(count("TCIDADE"), 3);

    // Answers are queued before the call that asks: 2 refuses and 1 accepts.
    presenter.answer(2);  // "Não"
    EXPECT_FALSE(tb->Apaga());
    EXPECT_EQ(presenter.shown.last().dialogo.pTexto, "Deseja apagar o registro agora?");
    EXPECT_EQ(count("TCIDADE"), 3);

    presenter.answer(1);
    EXPECT_TRUE(tb->Apaga("Apagar a cidade?", tmsgConfirmacao, false));
    EXPECT_EQ(presenter.shown.last().dialogo.pTexto, "Apagar a cidade?");
    EXPECT_EQ(count("TCIDADE"), 2);

    const int perguntas = presenter.shown.size();
    // The same message kind as in the first call, but with true as the last argument: the record
    // goes without a question. The number of messages shown must therefore not change.
    EXPECT_TRUE(tb->Apaga(QString(), tmsgInfo, true));
    EXPECT_EQ(presenter.shown.size(), perguntas);
    EXPECT_EQ(count("TCIDADE"), 1);
}

TEST_P(Posting, DeletionMayAskWhyUntilItIsTold)
{
    cidades({"1|Campinas|SP"});
    auto tb = abertaComLinhas(*this, tabela("TCIDADE"));
    tb->_JustificaExclusao = true;
    QString justificativa;
    // Only the log service is supplied. It reads the reason from the table during the deletion, so
    // the reason has to be stored there before the log is called.
    const auto log = servicosTabelaHook().install(
        {.GravaLogTabela = [&](TTB& t, const QString& nome, const QString& chave,
                               const QString& operacao) {
            justificativa = t.JustificativaExclusao() + "|" + nome + "|" + chave + "|" + operacao;
        }});

    presenter.answer(1);
    // No value means that the input was cancelled. That stops the deletion even though the
    // question before it was accepted.
    presenter.answerInput(std::nullopt);
    EXPECT_FALSE(tb->Apaga());
    EXPECT_EQ(count("TCIDADE"), 1);

    presenter.answer(1);
    // Blanks are not taken as a reason and the input is asked again. With the cancelled one
    // before, that makes three inputs in all.
    presenter.answerInput("  ");
    presenter.answerInput("cadastro duplicado");
    EXPECT_TRUE(tb->Apaga());
    ASSERT_EQ(presenter.inputs.size(), 3);
    EXPECT_EQ(presenter.inputs.last(),
              std::make_pair(QString("Justificar Exclusão"), QString("Movivo:")));
    EXPECT_EQ(justificativa, "cadastro duplicado|TCIDADE|1|APAGAR");
    EXPECT_EQ(count("TCIDADE"), 0);
}

TEST_P(Posting, EmptyTableHasNothingToDelete)
{
    auto tb = tabela("TCIDADE");
    tb->open();
    // The empty table is reported before anything else, even with the argument that skips the
    // question.
    EXPECT_FALSE(tb->Apaga(QString(), tmsgConfirmacao, true));
    EXPECT_EQ(presenter.shown.last().dialogo.pTexto, "Arquivo Vazio ! ");
}

TEST_P(Posting, DeletingAServiceRequestLeavesATraceLine)
{
    execute("INSERT INTO TSOL_MAX_OS (CODIGO, DESCRICAO) VALUES (7, 'troca')");
    cidades({"1|Campinas|SP"});
    // The second argument names the table object, and that name is what the trace line is searched
    // for below.
    auto pedidos = abertaComLinhas(*this, tabela("TSOL_MAX_OS", "TBSolicitacoes"));
    pedidos->deleteRecord();
    EXPECT_EQ(count("TSOL_MAX_OS"), 0);
    EXPECT_EQ(count("TLOG_SISTEMA", "DESCRICAO like '%TB (TBSolicitacoes) : %'"), 1);

    auto cidade = abertaComLinhas(*this, tabela("TCIDADE"));
    cidade->deleteRecord();
    // Still the one line from before: deleting a city adds no trace.
    EXPECT_EQ(count("TLOG_SISTEMA"), 1);
}

TEST_P(Posting, RelatedTablesAreEmptiedFirst)
{
    execute("INSERT INTO TPEDIDO (COD_EMPRESA, CODIGO) VALUES (1, 1)");
    execute("INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA) VALUES (1, 1, 1)");
    execute("INSERT INTO TPEDIDO_ITENS (COD_EMPRESA, COD_PEDIDO, SEQUENCIA) VALUES (1, 1, 2)");
    auto itens = abertaComLinhas(*this, tabela("TPEDIDO_ITENS"));
    auto pedido = abertaComLinhas(*this, tabela("TPEDIDO"));
    // A plain pointer is stored here, so itens must stay alive until pedido has been deleted. Its
    // two rows go along with the order.
    pedido->_XTabelaRelacionada[0] = itens.get();
    pedido->deleteRecord();
    EXPECT_EQ(count("TPEDIDO_ITENS"), 0);
    EXPECT_EQ(count("TPEDIDO"), 0);
}

TEST_P(Posting, ChangedLookupSourcePushesAfterTheApply)
{
    cidades({"1|Campinas|SP"});
    int empurros = 0;
    const auto empurra =
        servicosTabelaHook().install({.AtualizaLookupFisicoRegistroPosicionado = [&](TTB& t) {
            ++empurros;
            // Checked inside the service, to show that the table already stands on the changed
            // record, with the new name, when it is called.
            EXPECT_EQ(t.fieldByName("NOME").asString(), "Campinas do Sul");
        }});
    auto tb = abertaComLinhas(*this, tabela("TCIDADE"));
    tb->edit();
    tb->fieldByName("UF").setAsString("SP");
    tb->post();
    EXPECT_EQ(empurros, 0) << "UF is not copied by any table";
    tb->edit();
    tb->fieldByName("NOME").setAsString("Campinas do Sul");
    tb->post();
    EXPECT_EQ(empurros, 1);

    // The name changes once more, but this flag holds back the push, so the counter stays at 1.
    tb->_IgnoraAtualizacaoLookupFisico = true;
    tb->edit();
    tb->fieldByName("NOME").setAsString("Campinas");
    tb->post();
    EXPECT_EQ(empurros, 1);
}

TEST_P(Posting, SetBasedUpdateAndDeleteUnderTheTablesConditions)
{
    cidades({"1|Campinas|SP", "2|Santos|SP", "3|Recife|PE"});
    auto tb = tabela("TCIDADE");
    tb->setFilter("UF = 'SP'");
    tb->setFiltered(true);
    tb->open();
    // Both conditions apply together. Campinas is in SP but has code 1, Recife has code 3 but is
    // in PE; only Santos meets both and is renamed.
    tb->Update("NOME = 'Paulista'", "CODIGO > 1");
    EXPECT_EQ(count("TCIDADE", "NOME = 'Paulista'"), 1);
    EXPECT_EQ(count("TCIDADE", "NOME = 'Campinas'"), 1);
    EXPECT_FALSE(conexao().InTransaction());

    // Without an argument the table's filter still limits the deletion: the two SP rows go and
    // Recife stays.
    tb->DeleteTB();
    EXPECT_EQ(count("TCIDADE"), 1) << "only the rows of the condition";
    EXPECT_TRUE(tb->active());
    EXPECT_TRUE(tb->isEmpty()) << "reopened";

    try {
        tb->DeleteTB("NAO_EXISTE = 1");
        // FAIL records the failure and returns from the test, so the handler below cannot take it
        // for the expected exception.
        FAIL();
    } catch (const Exception&) {
        EXPECT_FALSE(conexao().InTransaction()) << "rolled back";
    }
    EXPECT_EQ(count("TCIDADE"), 1);
}

INSTANTIATE_ON_TABLE_ENGINES(Posting);

}  // namespace
