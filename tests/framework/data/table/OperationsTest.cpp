// The table's small operations: new records, moving, the bound controls' switch, the action
// run after every scroll, and the field search through its dialog.

#include <QAction>
#include <memory>

#include "framework/data/table/FieldSearch.h"
#include "framework/library/Exception.h"
#include "platform/dataset/Field.h"
#include "tests/support/framework/TableFixture.h"

using namespace zol;
using tabletest::coluna;
using tabletest::TableTest;

namespace {

// Fixture for the whole suite: each test starts from the same three open cities, so the positions,
// names and sums expected below depend on these rows and their order by CODIGO.
class Operations : public TableTest {
protected:
    std::unique_ptr<TTB> cidadesAbertas()
    {
        cidades({"1|Recife|PE", "2|Natal|RN", "3|Olinda|PE"});
        auto tb = tabela("TCIDADE");
        // With this flag set, a first open reads no rows, so it has to be cleared before open() or
        // the tests would start on an empty table.
        tb->_TabelaVaziaPrimeiraExecucao = false;
        // The order by code fixes Recife, Natal and Olinda as records 1, 2 and 3, which the moves
        // below count on.
        tb->setIndexFieldNames("CODIGO");
        tb->open();
        return tb;
    }
};

TEST_P(Operations, NewRecordsAndMovingOneRecordAtATime)
{
    auto tb = cidadesAbertas();
    EXPECT_TRUE(tb->Posterior());
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Natal");
    EXPECT_TRUE(tb->Posterior());
    // The call above already reached Olinda, the last record. This one runs past the end: eof
    // turns true, the result stays true and Olinda remains the current record.
    EXPECT_TRUE(tb->Posterior()) << "past the last record, still true";
    EXPECT_TRUE(tb->eof());
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Olinda");
    EXPECT_TRUE(tb->Anterior());
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Natal");

    // Novo appends, switching the controls off around it only when nobody else had.
    tb->Novo();
    EXPECT_EQ(tb->state(), platform::DataSetState::Insert);
    // The table's own flag and the data set's disabled state are two separate things, so both are
    // checked after Novo.
    EXPECT_TRUE(tb->IsEnabledControlsTB());
    EXPECT_FALSE(tb->controlsDisabled());
    tb->fieldByName("CODIGO").setAsInteger(4);
    tb->fieldByName("NOME").setAsString("Caruaru");
    tb->Grava();
    EXPECT_EQ(coluna(*tb, "NOME").last(), "Caruaru") << "appended";

    tb->DisableControlsTB();
    tb->Novo("CODIGO");
    EXPECT_TRUE(tb->controlsDisabled()) << "the table had switched them off: they stay off";
    // Cancela drops the record Novo began, which is why the count at the end is 4: the three
    // starting rows plus Caruaru.
    tb->Cancela();
    tb->EnableControlsTB();
    EXPECT_FALSE(tb->controlsDisabled());
    EXPECT_EQ(count("TCIDADE"), 4);
}

TEST_P(Operations, TheControlsSwitchFollowsItsOwnFlagOnly)
{
    auto tb = cidadesAbertas();
    EXPECT_TRUE(tb->IsEnabledControlsTB());
    tb->DisableControlsTB();
    tb->DisableControlsTB();  // once only: the flag did not change
    EXPECT_FALSE(tb->IsEnabledControlsTB());
    tb->EnableControlsTB();
    EXPECT_TRUE(tb->IsEnabledControlsTB());
    EXPECT_FALSE(tb->controlsDisabled()) << "one enable undoes the one disable";

    tb->disableControls();  // someone else's
    EXPECT_TRUE(tb->IsEnabledControlsTB());
    // The table's flag still reads enabled here, so this call has nothing of its own to undo. The
    // outside disable needs its own matching enableControls, made at the end.
    tb->EnableControlsTB();
    EXPECT_TRUE(tb->controlsDisabled()) << "not the table's to switch back on";
    tb->enableControls();
}

TEST_P(Operations, TheActionAfterEveryScrollUntilItIsClearedOrGone)
{
    auto tb = cidadesAbertas();
    QStringList vistos;
    auto acao = std::make_unique<QAction>();
    // The handler reads the current record at the moment it fires, so the list also proves the
    // order: from Recife, next() notes Natal. Run before the move, it would note Recife.
    QObject::connect(acao.get(), &QAction::triggered,
                     [&] { vistos << tb->fieldByName("NOME").asString(); });
    tb->set_AfterScrollAction(acao.get());
    EXPECT_EQ(tb->_AfterScrollAction(), acao.get());
    tb->next();
    tb->last();
    tb->first();
    // A successful locate counts as a scroll too: code 3 is Olinda, the fourth entry.
    tb->locate("CODIGO", 3);
    EXPECT_EQ(vistos, QStringList({"Natal", "Olinda", "Recife", "Olinda"}));

    tb->set_AfterScrollAction(nullptr);
    EXPECT_EQ(tb->_AfterScrollAction(), nullptr);
    tb->first();
    EXPECT_EQ(vistos.size(), 4);

    // The screen frees its action first: the table reads null and scrolls on.
    tb->set_AfterScrollAction(acao.get());
    // The table still holds this action when it is destroyed. Unless the table notices, the next()
    // below would trigger a deleted object.
    acao.reset();
    EXPECT_EQ(tb->_AfterScrollAction(), nullptr);
    tb->next();
    EXPECT_EQ(vistos.size(), 4);

    QObject semGatilho;
    tb->set_AfterScrollAction(&semGatilho);
    EXPECT_EQ(tb->_AfterScrollAction(), nullptr) << "only an action is taken";
}

TEST_P(Operations, ProcuraOnlyTellsTheUser)
{
    auto tb = cidadesAbertas();
    // Leaving the first record makes the last check meaningful: a Procura that moved the table to
    // its start would show Recife instead of Natal.
    tb->next();
    EXPECT_FALSE(tb->Procura("NOME"));
    // ASSERT rather than EXPECT, because the next line indexes the list and must not run when it
    // is empty.
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Ver rotina procura");
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Natal");
}

TEST_P(Operations, FieldSearchPositionsOnTheChosenRecordsKeys)
{
    auto tb = cidadesAbertas();
    tb->next();  // Natal
    QStringList vistos;
    // This function plays the dialog: it notes the title, the field, the order and the names it
    // can see, then moves the table to Olinda and returns true for a choice made.
    auto dialogo = dialogoPesquisaCampoHook().install(
        [&](TTB& t, const QString& titulo, const QString& campo) {
            vistos << titulo << campo << t.IndexFieldNames() << coluna(t, campo).join(',');
            return t.locate("NOME", "Olinda");
        });
    EXPECT_TRUE(tb->Pesquisa3("NOME", "CODIGO", "UF", "NOME"));
    EXPECT_EQ(vistos, QStringList({"Pesquisa por NOME", "NOME", "NOME", "Natal,Olinda,Recife"}))
        << "the dialog searches the table ordered by the index given";
    EXPECT_EQ(tb->IndexFieldNames(), "CODIGO") << "its own order comes back";
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Olinda");
    // By name Olinda is the second record, by code the third. A 3 here shows that the record was
    // found again after the table's own order came back.
    EXPECT_EQ(tb->recNo(), 3);

    // Cancelled: back to the record it stood on, whatever the dialog did.
    tb->first();
    auto cancela = dialogoPesquisaCampoHook().install([](TTB& t, const QString&, const QString&) {
        t.first();  // Natal, in the order of the names
        return false;
    });
    EXPECT_FALSE(tb->Pesquisa3("NOME", "CODIGO", "", "NOME"));
    EXPECT_EQ(tb->fieldByName("NOME").asString(), "Recife");
    EXPECT_EQ(tb->IndexFieldNames(), "CODIGO");
}

TEST_P(Operations, FieldSearchWithoutADialogSaysSo)
{
    auto tb = cidadesAbertas();
    // An empty function in the hook stands for a program that has registered no dialog.
    auto nenhum = dialogoPesquisaCampoHook().install({});
    EXPECT_THROW(tb->Pesquisa3("NOME", "CODIGO", "", "NOME"), Exception);
    // The failure must not leave the table in the order meant for the search.
    EXPECT_EQ(tb->IndexFieldNames(), "CODIGO");
}

TEST_P(Operations, SumOfAFieldAndWhetherTheTableExists)
{
    auto tb = cidadesAbertas();
    EXPECT_DOUBLE_EQ(tb->SomaCampo("CODIGO"), 6);
    // Only Recife (1) and Olinda (3) are in PE, so the sum falls from 1 + 2 + 3 = 6 to 1 + 3 = 4.
    tb->_Filtro2 = "UF = 'PE'";
    tb->setFiltered(true);
    EXPECT_DOUBLE_EQ(tb->SomaCampo("CODIGO"), 4) << "the records the table holds";
    EXPECT_TRUE(tb->VerificaTabelaExiste());

    // This table is never opened, and a sum over it gives 0 instead of an error.
    auto outra = tabela("TNAOEXISTE");
    EXPECT_FALSE(outra->VerificaTabelaExiste());
    EXPECT_DOUBLE_EQ(outra->SomaCampo("CODIGO"), 0) << "closed";
}

// Tests written with TEST_P get their parameters only from an instantiation; without this line
// none of the tests above would run.
INSTANTIATE_ON_TABLE_ENGINES(Operations);

}  // namespace
