// The find panel on plain and grouped views: the table takes a filter as one change of its
// rows, the current row keeps its record or moves to the nearest one shown, and selected
// records the filter hides leave the selection.

#include <QSignalSpy>

#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;

namespace {

struct Caso {
    const char* nome;
    bool agrupado;     // grouped by TIPO (F: Ana, Caio; J: Bia, Duda), else by NOME descending
    const char* foco;  // the record focused before the search
    const char* busca;
    const char* esperado;  // the record focused after it
};

void PrintTo(const Caso& c, std::ostream* os)
{
    *os << c.nome;
}

class GridFindPanel : public GridTest, public testing::WithParamInterface<Caso> {
protected:
    QString focado() const
    {
        return view->cellText(view->focusedRow(), view->columnByField("NOME"));
    }

    // The records' names in the order shown.
    QStringList nomes() const
    {
        QStringList textos;
        for (int r = 0; r < view->rowCount(); ++r)
            if (view->recordOfRow(r) >= 0)
                textos << view->cellText(r, view->columnByField("NOME"));
        return textos;
    }
};

}  // namespace

TEST_P(GridFindPanel, TheCurrentRowKeepsItsRecordOrGoesToTheNextOneShown)
{
    const Caso& caso = GetParam();
    grid->Loaded();
    show();
    if (caso.agrupado) {
        view->groupBy(view->columnByField("TIPO"));
    } else {
        GridColumn* nome = view->columnByField("NOME");
        nome->SortIndex = 0;
        nome->SortDescending = true;
        view->applySort();
    }
    ASSERT_TRUE(ds->locate("NOME", QString::fromUtf8(caso.foco)));
    ASSERT_EQ(focado(), caso.foco);

    QSignalSpy removidas(&view->rows(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy mudancas(&view->rows(), &QAbstractItemModel::layoutChanged);
    view->setFindText(QString::fromUtf8(caso.busca));
    EXPECT_EQ(view->recordCount(), 1);
    EXPECT_EQ(removidas.count(), 0);
    EXPECT_EQ(mudancas.count(), 1);
    EXPECT_EQ(focado(), caso.esperado);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), caso.esperado);

    // Every row back in its place, the current one stays where it is.
    view->setFindText(QString());
    const QStringList ordem = caso.agrupado ? QStringList{"Ana", "Caio", "Bia", "Duda"}
                                            : QStringList{"Duda", "Caio", "Bia", "Ana"};
    EXPECT_EQ(nomes(), ordem);
    EXPECT_EQ(focado(), caso.esperado);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), caso.esperado);
}

// Plain view: Duda, Caio, Bia, Ana. Grouped: F, Ana, Caio, J, Bia, Duda.
INSTANTIATE_TEST_SUITE_P(
    Casos, GridFindPanel,
    testing::Values(Caso{"KeptWhenShown", false, "Caio", "Ca", "Caio"},
                    Caso{"NextInTheSortedOrder", false, "Caio", "An", "Ana"},
                    Caso{"LastBeforeWhenNoneFollows", false, "Caio", "Du", "Duda"},
                    Caso{"GroupedKept", true, "Bia", "Bi", "Bia"},
                    Caso{"GroupedNextInTheNextGroup", true, "Caio", "Bi", "Bia"},
                    Caso{"GroupedLastBeforeWhenNoneFollows", true, "Duda", "An", "Ana"}),
    [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

TEST_F(GridTest, RecordsTheFindPanelHidesLeaveTheSelection)
{
    grid->_BotaoSelecionarTodos = true;
    grid->_PermitirExclusaoMultiplasLinhas = true;
    grid->Loaded();
    show();
    ASSERT_TRUE(view->options().checkBoxSelection);
    view->groupBy(view->columnByField("TIPO"));
    view->clickNavigatorButton(view->navigatorButtonByHint("Selecionar todos"));
    ASSERT_EQ(grid->SelectedRecordCount(), 4);

    view->setFindText(QStringLiteral("Ca"));
    EXPECT_EQ(grid->SelectedRecordCount(), 1);
    EXPECT_EQ(view->allCheckState(), Qt::Checked);
    // The group row of the one record left is checked as its record is.
    EXPECT_EQ(view->rowCheckState(0), Qt::Checked);

    // The records shown again come back unselected.
    view->setFindText(QString());
    EXPECT_EQ(grid->SelectedRecordCount(), 1);
    EXPECT_EQ(view->allCheckState(), Qt::PartiallyChecked);
    EXPECT_EQ(view->rowCheckState(0), Qt::PartiallyChecked);  // F: Ana, Caio
    EXPECT_EQ(view->rowCheckState(3), Qt::Unchecked);         // J: Bia, Duda
}

// Each letter typed narrows what the last one left, and each one taken back widens it: the
// rows hidden stay hidden, the rows shown that no longer match go, and the rows a shorter
// text matches come back in their places, the new item row always last.
TEST_F(GridTest, TypingOneMoreLetterHidesOnlyTheRowsItNoLongerMatches)
{
    grid->set_NavegadorBotoes(nbCRUDComLinhaInsercao);
    grid->Loaded();
    show();
    GridColumn* nome = view->columnByField("NOME");
    nome->SortIndex = 0;
    nome->SortDescending = true;
    view->applySort();
    const auto nomes = [&] {
        QStringList textos;
        for (int r = 0; r < view->rows().rowCount(); ++r)
            textos << view->rows().index(r, view->indexOf(nome)).data().toString();
        return textos;
    };
    const struct {
        const char* busca;
        QStringList mostrados;  // the new item row's empty text last
    } passos[] = {
        {"i", {"Caio", "Bia", ""}},
        {"ia", {"Bia", ""}},
        {"iax", {""}},
        {"ia", {"Bia", ""}},
        {"i", {"Caio", "Bia", ""}},
        {"", {"Duda", "Caio", "Bia", "Ana", ""}},
    };
    for (const auto& passo : passos) {
        SCOPED_TRACE(passo.busca);
        view->setFindText(QString::fromUtf8(passo.busca));
        EXPECT_EQ(nomes(), passo.mostrados);
    }

    // A record changed while a text is typed is tested again at the next letter.
    view->setFindText("a");
    ASSERT_TRUE(ds->locate("NOME", "Ana"));
    ds->edit();
    ds->fieldByName("NOME").setAsString("Iara");
    ds->post();
    view->setFindText("ia");
    EXPECT_THAT(nomes(), testing::UnorderedElementsAre("Iara", "Bia", ""));
}
