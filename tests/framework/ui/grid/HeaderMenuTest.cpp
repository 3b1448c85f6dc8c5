// The find-panel item that every table view's header menu carries.

#include <QAction>
#include <QMenu>

#include "framework/ui/grid/GridHeaderMenu.h"
#include "tests/support/framework/ui/GridFixture.h"

using namespace zol;
using gridtest::GridTest;

namespace {

QAction* itemPainel(QMenu& menu)
{
    return menu.findChild<QAction*>(QStringLiteral("itemPainelPesquisa"));
}

}  // namespace

TEST(HeaderMenu, TheFindPanelMenuIsRegisteredForBothTableViewKinds)
{
    EXPECT_EQ(registeredHeaderMenuClass(QStringLiteral("TableView")), "TcxGridFindPanelHeaderMenu");
    EXPECT_EQ(registeredHeaderMenuClass(QStringLiteral("BandedTableView")),
              "TcxGridFindPanelHeaderMenu");
    EXPECT_EQ(registeredHeaderMenuClass(QStringLiteral("CardView")), "");
}

TEST_F(GridTest, HeaderMenuEndsWithTheFindPanelSwitchCheckedWhileAlwaysShown)
{
    std::unique_ptr<QMenu> menu(buildHeaderMenu(*view, 1));
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> itens = menu->actions();
    ASSERT_GE(itens.size(), 3);
    // The standard items first, then a separator and the switch.
    EXPECT_FALSE(itens.first()->isSeparator());
    EXPECT_TRUE(itens[itens.size() - 2]->isSeparator());
    QAction* painel = itens.last();
    EXPECT_EQ(painel, itemPainel(*menu));
    EXPECT_TRUE(painel->isCheckable());
    EXPECT_TRUE(painel->isEnabled());
    EXPECT_FALSE(painel->isChecked());

    // A panel shown by the user's key (manual mode) becomes always shown ...
    view->showFindPanel();
    ASSERT_EQ(view->findPanelDisplayMode(), FindPanelDisplayMode::Manual);
    painel->trigger();
    EXPECT_EQ(view->findPanelDisplayMode(), FindPanelDisplayMode::Always);
    menu.reset(buildHeaderMenu(*view, 1));
    EXPECT_TRUE(itemPainel(*menu)->isChecked());
    // ... and an always shown one is never shown.
    itemPainel(*menu)->trigger();
    EXPECT_EQ(view->findPanelDisplayMode(), FindPanelDisplayMode::Never);
    EXPECT_FALSE(view->findPanelVisible());
}
