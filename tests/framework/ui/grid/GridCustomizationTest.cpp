// What a user sets from the header and the footer: the columns shown (the header menu's
// list of them) and each column's footer summary, both kept with the view's layout.

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>

#include "framework/ui/grid/GridCustomization.h"
#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridLayout_p.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;
using testing::ElementsAre;

namespace {

QAction* acao(QMenu& menu, const QString& texto)
{
    for (QAction* a : menu.actions())
        if (a->text() == texto || a->objectName() == texto)
            return a;
    return nullptr;
}

QListWidgetItem* item(QListWidget& lista, const QString& texto)
{
    const QList<QListWidgetItem*> achados = lista.findItems(texto, Qt::MatchExactly);
    return achados.isEmpty() ? nullptr : achados.first();
}

class GridCustomization : public GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->Loaded();
        show();
    }
    // The columns the table shows, in their order.
    QStringList mostradas() const
    {
        QStringList campos;
        for (GridColumn* c : view->columnsInDisplayOrder())
            if (!view->tableView()->isColumnHidden(view->indexOf(c)))
                campos << c->FieldName;
        return campos;
    }
};

}  // namespace

TEST_F(GridCustomization, AColumnHiddenFromTheHeaderComesBackFromTheListOfColumns)
{
    GridColumn* saldo = view->columnByField("SALDO");
    std::unique_ptr<QMenu> menu(buildHeaderMenu(*view, view->indexOf(saldo)));
    acao(*menu, "Ocultar coluna")->trigger();
    ASSERT_FALSE(mostradas().contains("SALDO"));

    // The header menu of any column opens the list, where the user asked for the menu.
    QHeaderView* cabecalho = view->tableView()->horizontalHeader();
    const int nome = view->indexOf(view->columnByField("NOME"));
    QCursor::setPos(cabecalho->viewport()->mapToGlobal(
        QPoint(cabecalho->sectionViewportPosition(nome) + 10, cabecalho->height())));
    menu.reset(buildHeaderMenu(*view, nome));
    QAction* personalizar = acao(*menu, "itemPersonalizar");
    ASSERT_NE(personalizar, nullptr);
    ASSERT_TRUE(personalizar->isEnabled());
    personalizar->trigger();
    auto* lista = qobject_cast<GridCustomizationPopup*>(QApplication::activePopupWidget());
    ASSERT_NE(lista, nullptr);
    QStringList itens;
    for (int i = 0; i < lista->columns()->count(); ++i)
        itens << lista->columns()->item(i)->text() +
                     (lista->columns()->item(i)->checkState() == Qt::Checked ? "+" : "-");
    EXPECT_THAT(itens,
                ElementsAre("CODIGO+", "NOME+", "ATIVO+", "TIPO+", "SALDO-", "NASC+", "OBS+"));
    saveScreenshotWithPopup(form, *lista, "TQEPcxGrid_colunas");
    item(*lista->columns(), "SALDO")->setCheckState(Qt::Checked);
    item(*lista->columns(), "OBS")->setCheckState(Qt::Unchecked);
    EXPECT_THAT(mostradas(), ElementsAre("CODIGO", "NOME", "ATIVO", "TIPO", "SALDO", "NASC"));
    lista->close();

    // Kept with the view: a layout stored now brings the same columns back.
    const QString layout = gravaLayout(*view);
    for (int i = 0; i < view->columnCount(); ++i)
        view->column(i)->Visible = true;
    view->applyColumns();
    ASSERT_TRUE(leLayout(*view, layout, nullptr));
    EXPECT_THAT(mostradas(), ElementsAre("CODIGO", "NOME", "ATIVO", "TIPO", "SALDO", "NASC"));

    // Columns a screen took out of customisation are not offered; the last column shown
    // cannot go.
    view->columnByField("CODIGO")->VisibleForCustomization = false;
    for (const char* campo : {"ATIVO", "TIPO", "SALDO", "NASC"})
        view->columnByField(campo)->Visible = false;
    view->applyColumns();
    GridCustomizationPopup outra(*view);
    EXPECT_EQ(item(*outra.columns(), "CODIGO"), nullptr);
    EXPECT_FALSE(item(*outra.columns(), "NOME")->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(item(*outra.columns(), "OBS")->flags() & Qt::ItemIsEnabled);

    // A view that does not allow it offers no list.
    view->options().quickCustomization = false;
    menu.reset(buildHeaderMenu(*view, 1));
    EXPECT_FALSE(acao(*menu, "itemPersonalizar")->isEnabled());
    EXPECT_EQ(std::unique_ptr<QWidget>(view->customizationPopup()), nullptr);
}

TEST_F(GridCustomization, TheHeaderCannotHideTheLastColumnShown)
{
    for (int i = 0; i < view->columnCount(); ++i)
        view->column(i)->Visible = view->column(i)->FieldName == "NOME";
    view->applyColumns();
    const int nome = view->indexOf(view->columnByField("NOME"));
    std::unique_ptr<QMenu> menu(buildHeaderMenu(*view, nome));
    EXPECT_FALSE(acao(*menu, "Ocultar coluna")->isEnabled());

    view->columnByField("OBS")->Visible = true;
    view->applyColumns();
    menu.reset(buildHeaderMenu(*view, nome));
    QAction* ocultar = acao(*menu, "Ocultar coluna");
    ASSERT_TRUE(ocultar->isEnabled());
    ocultar->trigger();
    EXPECT_THAT(mostradas(), ElementsAre("OBS"));
}

TEST_F(GridCustomization, TheFooterOffersEachColumnsSummary)
{
    // The header menu shows the footer; under a column its menu sets the summary.
    std::unique_ptr<QMenu> cabecalho(buildHeaderMenu(*view, 1));
    acao(*cabecalho, "itemRodape")->trigger();
    ASSERT_TRUE(view->footer()->isVisible());
    GridColumn* saldo = view->columnByField("SALDO");
    const auto [x, largura] = view->columnExtent(view->indexOf(saldo));
    const int xNoRodape = x - view->footer()->x() + largura / 2;
    ASSERT_EQ(view->footerColumnAt(xNoRodape), saldo);

    std::unique_ptr<QMenu> menu(view->footerMenu(saldo));
    QStringList itens;
    for (QAction* a : menu->actions())
        itens << a->text();
    EXPECT_THAT(itens, ElementsAre("Soma", "Mínimo", "Máximo", "Contagem", "Média", "Nenhum"));
    EXPECT_TRUE(acao(*menu, "Nenhum")->isChecked());
    // Where a right click on the footer opens it, above the footer when no room is below.
    menu->popup(view->footer()->mapToGlobal(QPoint(xNoRodape, -menu->sizeHint().height())));
    QApplication::processEvents();
    saveScreenshotWithPopup(form, *menu, "TQEPcxGrid_rodape");
    acao(*menu, "Soma")->trigger();
    menu->close();
    EXPECT_EQ(view->footerText(saldo), "Soma: 1.242,06");

    // Sums and averages are for numbers; a name has its least and greatest.
    GridColumn* nome = view->columnByField("NOME");
    menu.reset(view->footerMenu(nome));
    EXPECT_FALSE(acao(*menu, "Soma")->isEnabled());
    EXPECT_FALSE(acao(*menu, "Média")->isEnabled());
    acao(*menu, "Máximo")->trigger();
    EXPECT_EQ(view->footerText(nome), "Máximo: Duda");
    menu.reset(view->footerMenu(saldo));
    EXPECT_TRUE(acao(*menu, "Soma")->isChecked());
    acao(*menu, "Média")->trigger();
    EXPECT_EQ(view->footerText(saldo), "Média: 310,52");

    // Kept with the view.
    const QString layout = gravaLayout(*view);
    acao(*std::unique_ptr<QMenu>(view->footerMenu(saldo)), "Nenhum")->trigger();
    acao(*std::unique_ptr<QMenu>(view->footerMenu(nome)), "Nenhum")->trigger();
    EXPECT_TRUE(view->footerText(saldo).isEmpty());
    EXPECT_TRUE(view->footer()->isVisible());  // the user's footer stays, empty
    ASSERT_TRUE(leLayout(*view, layout, nullptr));
    EXPECT_EQ(view->footerText(saldo), "Média: 310,52");
    EXPECT_EQ(view->footerText(nome), "Máximo: Duda");
}
