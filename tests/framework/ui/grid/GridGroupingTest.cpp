// Grouping a grid view: columns dragged to the group-by box or grouped from the header menu,
// the group rows with their counts and summaries, expanding them, the footer, and the
// current record, editing and the find panel on a grouped view.

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;
using testing::ElementsAre;

namespace {

class GridGrouping : public GridTest {
protected:
    // What the rows show: a group row's text, or a record's name indented under it (the
    // new-item row left out).
    QStringList linhas() const
    {
        QStringList textos;
        for (int r = 0; r < view->rowCount(); ++r)
            if (view->isGroupRow(r))
                textos << view->groupRowText(r);
            else if (view->recordOfRow(r) >= 0)
                textos << "  " + view->cellText(r, view->columnByField("NOME"));
        return textos;
    }

    // Pulls a header up out of the header as the mouse would; the view hands the drag to
    // startDrag, which keeps what it carries.
    std::unique_ptr<QMimeData> arrastaCabecalho(const QString& campo)
    {
        std::unique_ptr<QMimeData> levado;
        view->startDrag = [&](QMimeData* data, QWidget*) { levado.reset(data); };
        QHeaderView* header = view->tableView()->horizontalHeader();
        const int logical = view->indexOf(view->columnByField(campo));
        const QPoint inicio(header->sectionViewportPosition(logical) + 10, header->height() / 2);
        QWidget* alvo = header->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, inicio, alvo->mapToGlobal(inicio),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &press);
        const QPoint acima = inicio - QPoint(0, 40);
        QMouseEvent move(QEvent::MouseMove, acima, alvo->mapToGlobal(acima), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &move);
        return levado;
    }

    void solta(QWidget* onde, const QMimeData& data, QPoint pos = QPoint(5, 5))
    {
        QDragEnterEvent entra(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onde, &entra);
        QDropEvent drop(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(onde, &drop);
    }
};

}  // namespace

TEST_F(GridGrouping, AHeaderDraggedToTheGroupByBoxGroupsWithCountsAndBackUngroups)
{
    grid->Loaded();
    show();
    view->clickNavigatorButton(view->navigatorButtonByHint("Painel de agrupar"));
    ASSERT_TRUE(view->groupByBoxVisible());

    // Without the box shown a header pulled up starts no drag; with it, the drag carries
    // the column to the box.
    std::unique_ptr<QMimeData> tipo = arrastaCabecalho("TIPO");
    ASSERT_TRUE(tipo);
    solta(view->groupByBox(), *tipo);
    EXPECT_THAT(linhas(), ElementsAre("TIPO: F (Contagem: 2)", "  Ana", "  Caio",
                                      "TIPO: J (Contagem: 2)", "  Bia", "  Duda"));

    // A second level, dropped before the first.
    std::unique_ptr<QMimeData> ativo = arrastaCabecalho("ATIVO");
    ASSERT_TRUE(ativo);
    solta(view->groupByBox(), *ativo, QPoint(2, view->groupByBox()->height() / 2));
    EXPECT_THAT(view->groupedColumns(),
                ElementsAre(view->columnByField("ATIVO"), view->columnByField("TIPO")));
    EXPECT_THAT(linhas(), ElementsAre("ATIVO: N (Contagem: 1)", "TIPO: J (Contagem: 1)", "  Bia",
                                      "ATIVO: S (Contagem: 3)", "TIPO: F (Contagem: 2)", "  Ana",
                                      "  Caio", "TIPO: J (Contagem: 1)", "  Duda"));
    saveScreenshot(form, "GridGroupedView");

    // A group button dragged back onto the header is grouped no more.
    QHeaderView* header = view->tableView()->horizontalHeader();
    std::unique_ptr<QMimeData> volta(view->columnDragData(view->columnByField("ATIVO")));
    solta(header->viewport(), *volta, QPoint(header->sectionViewportPosition(1) + 5, 5));
    EXPECT_THAT(view->groupedColumns(), ElementsAre(view->columnByField("TIPO")));
    EXPECT_EQ(linhas().size(), 6);
}

TEST_F(GridGrouping, TheHeaderMenuGroupsAndUngroupsAndGroupsCollapseAndExpand)
{
    grid->Loaded();
    show();
    auto itemDoMenu = [&](const QString& campo, const QString& texto) {
        std::unique_ptr<QMenu> menu(
            buildHeaderMenu(*view, view->indexOf(view->columnByField(campo))));
        for (QAction* a : menu->actions())
            if (a->text() == texto) {
                a->trigger();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(itemDoMenu("ATIVO", "Agrupar por esta coluna"));
    EXPECT_THAT(linhas(), ElementsAre("ATIVO: N (Contagem: 1)", "  Bia", "ATIVO: S (Contagem: 3)",
                                      "  Ana", "  Caio", "  Duda"));

    // Collapsing hides the records, keeps the counts; the keys open it again.
    view->setRowExpanded(2, false);
    EXPECT_THAT(linhas(), ElementsAre("ATIVO: N (Contagem: 1)", "  Bia", "ATIVO: S (Contagem: 3)"));
    view->focusRow(2);
    QTest::keyClick(view->tableView(), Qt::Key_Right);
    EXPECT_EQ(linhas().size(), 6);
    QTest::keyClick(view->tableView(), Qt::Key_Left);
    EXPECT_EQ(linhas().size(), 3);

    // Moving the dataset into a collapsed group opens it and focuses the record.
    ds->locate("NOME", "Caio");
    EXPECT_EQ(linhas().size(), 6);
    EXPECT_EQ(view->cellText(view->focusedRow(), view->columnByField("NOME")), "Caio");

    ASSERT_TRUE(itemDoMenu("ATIVO", "Desagrupar"));
    EXPECT_FALSE(view->isGrouped());
    EXPECT_THAT(linhas(), ElementsAre("  Ana", "  Bia", "  Caio", "  Duda"));
}

TEST_F(GridGrouping, CurrentRecordEditingNavigatorAndFindPanelWorkOnAGroupedView)
{
    grid->Loaded();
    show();
    view->groupBy(view->columnByField("TIPO"));
    // Rows: F, Ana, Caio, J, Bia, Duda. A record row moves the dataset; a group row leaves it.
    view->focusRow(2);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Caio");
    view->focusRow(3);
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Caio");
    // The navigator goes through the records in the order shown.
    view->clickNavigatorButton(int(NavigatorButton::Next));
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    EXPECT_EQ(view->cellText(view->focusedRow(), view->columnByField("NOME")), "Bia");

    // An edit that changes the group key moves the record to its new group once posted.
    ds->edit();
    ds->fieldByName("TIPO").setAsString("F");
    ds->post();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->groupRowText(0) == "TIPO: F (Contagem: 3)"; }));
    EXPECT_THAT(linhas(), ElementsAre("TIPO: F (Contagem: 3)", "  Ana", "  Bia", "  Caio",
                                      "TIPO: J (Contagem: 1)", "  Duda"));
    EXPECT_EQ(view->cellText(view->focusedRow(), view->columnByField("NOME")), "Bia");

    // The find panel filters the records; the groups follow.
    view->setFindText("Ca");
    EXPECT_THAT(linhas(), ElementsAre("TIPO: F (Contagem: 1)", "  Caio"));
    view->setFindText("");
    EXPECT_EQ(linhas().size(), 6);
}

TEST_F(GridGrouping, FooterAndGroupSummariesFollowTheRowsShownAndEdits)
{
    view->footerSummaries = {{"SALDO", "SUM"}, {"", "COUNT"}, {"SALDO", "MAX"}};
    view->defaultGroupSummaries = {{"SALDO", "SUM"}};
    grid->Loaded();
    show();
    // The set-up adds the count every group row shows.
    ASSERT_EQ(view->defaultGroupSummaries.size(), 2u);
    EXPECT_EQ(view->defaultGroupSummaries[1].Kind, "COUNT");
    EXPECT_TRUE(view->footer()->isVisible());
    EXPECT_EQ(view->footerText(view->columnByField("SALDO")), "Soma: 1.242,06\nMáximo: 1.234,56");
    EXPECT_EQ(view->footerText(view->columnByField("CODIGO")), "Contagem: 4");

    view->groupBy(view->columnByField("TIPO"));
    EXPECT_EQ(view->groupRowText(0), "TIPO: F (Soma SALDO: 1.245,06, Contagem: 2)");
    saveScreenshot(form, "GridSummaries");

    // An edit shows in the footer and in its group at once.
    ds->locate("NOME", "Ana");
    ds->edit();
    ds->fieldByName("SALDO").setAsString("100");
    ds->post();
    EXPECT_EQ(view->footerText(view->columnByField("SALDO")), "Soma: 1.331,56\nMáximo: 1.234,56");
    EXPECT_EQ(view->groupRowText(0), "TIPO: F (Soma SALDO: 1.334,56, Contagem: 2)");

    // Only the rows the find panel leaves count.
    view->setFindText("Caio");
    EXPECT_EQ(view->footerText(view->columnByField("SALDO")), "Soma: 1.234,56\nMáximo: 1.234,56");
    EXPECT_EQ(view->footerText(view->columnByField("CODIGO")), "Contagem: 1");
}

TEST_F(GridGrouping, TheLayoutKeepsGroupingCollapsedGroupsAndSummaries)
{
    grid->Loaded();
    view->footerSummaries = {{"SALDO", "AVG"}};
    view->groupBy(view->columnByField("ATIVO"));
    view->groupBy(view->columnByField("TIPO"));
    view->setRowExpanded(0, false);  // ATIVO N
    const QString layout = gravaLayout(*view);

    grid->carregaPadraoDoSistema(view);
    EXPECT_FALSE(view->isGrouped());
    EXPECT_TRUE(view->footerSummaries.empty());

    ASSERT_TRUE(leLayout(*view, layout, nullptr));
    EXPECT_THAT(view->groupedColumns(),
                ElementsAre(view->columnByField("ATIVO"), view->columnByField("TIPO")));
    EXPECT_THAT(linhas(), ElementsAre("ATIVO: N (Contagem: 1)", "ATIVO: S (Contagem: 3)",
                                      "TIPO: F (Contagem: 2)", "  Ana", "  Caio",
                                      "TIPO: J (Contagem: 1)", "  Duda"));
    ASSERT_EQ(view->footerSummaries.size(), 1u);
    EXPECT_EQ(view->footerText(view->columnByField("SALDO")), "Média: 310,52");
}
