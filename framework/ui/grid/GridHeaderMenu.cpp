/*
 * Builds the popup menu of a grid's column headers. buildHeaderMenu() takes a builder from a
 * process-wide registry, or the standard one, and build() fills a QMenu with items for the view
 * and one column, then lets the builder's subclass append its own. Checks and enabled states are
 * read from the view once, while the menu is built, so a menu shows the state of that moment.
 * Builders are short-lived and the menu outlives them, so actions capture a guarded view pointer
 * and never the builder. A separate component keeps the popup menu registered for each view.
 */
#include "framework/ui/grid/GridHeaderMenu.h"

#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "framework/ui/grid/GridTableView.h"

namespace zol {
namespace {

// The factory makes a new builder on each call, so no state passes from one menu to the next.
BuiltInHeaderMenu findPanelMenu()
{
    return {QStringLiteral("TcxGridFindPanelHeaderMenu"),
            [] { return std::make_unique<TcxGridFindPanelHeaderMenu>(); }};
}

}  // namespace

// Filled on the first call; both view kinds start with the same find-panel menu.
platform::Registry<BuiltInHeaderMenu>& builtInHeaderMenus()
{
    // Every table view of the process gets the find-panel item from start-up to exit.
    static platform::Registry<BuiltInHeaderMenu> registry{
        {QStringLiteral("TableView"), findPanelMenu()},
        {QStringLiteral("BandedTableView"), findPanelMenu()},
    };
    return registry;
}

QString registeredHeaderMenuClass(const QString& viewKind)
{
    const BuiltInHeaderMenu* menu = builtInHeaderMenus().find(viewKind);
    return menu ? menu->menuClass : QString();
}

QMenu* buildHeaderMenu(GridTableView& view, int column)
{
    const BuiltInHeaderMenu* menu = builtInHeaderMenus().find(QStringLiteral("TableView"));
    // The builder is destroyed at the end of this statement, while the menu it returns belongs to
    // the view.
    if (menu && menu->factory)
        return menu->factory()->build(view, column);
    return GridHeaderMenu().build(view, column);
}

QMenu* GridHeaderMenu::build(GridTableView& view, int column)
{
    auto* menu = new QMenu(&view);
    menu->setObjectName(QStringLiteral("menuCabecalho"));
    GridColumn* c = view.column(column);
    // Turns null when the view is destroyed, so an action that fires later does nothing.
    QPointer<GridTableView> v(&view);
    // Mode 0 removes the sort, 1 is ascending, 2 descending. Every column's SortIndex is cleared
    // first, so the chosen one sorts alone: sortBy(2) leaves it at index 0, descending, and
    // sortBy(0) leaves all at -1.
    auto sortBy = [v, c](int mode) {
        if (!v || !c)
            return;
        for (int i = 0; i < v->columnCount(); ++i)
            v->column(i)->SortIndex = -1;
        c->SortIndex = mode == 0 ? -1 : 0;
        c->SortDescending = mode == 2;
        v->applySort();
    };
    QAction* asc = menu->addAction(QStringLiteral("Ordenar crescente"), menu, [=] { sortBy(1); });
    QAction* desc =
        menu->addAction(QStringLiteral("Ordenar decrescente"), menu, [=] { sortBy(2); });
    QAction* none = menu->addAction(QStringLiteral("Remover ordenação"), menu, [=] { sortBy(0); });
    menu->addSeparator();
    // The caption is fixed when the menu is built, but the action tests GroupIndex again when
    // chosen.
    QAction* group =
        menu->addAction(c && c->GroupIndex >= 0 ? QStringLiteral("Desagrupar")
                                                : QStringLiteral("Agrupar por esta coluna"),
                        menu, [v, c] {
                            if (!v || !c)
                                return;
                            if (c->GroupIndex >= 0)
                                v->ungroup(c);
                            else
                                v->groupBy(c);
                        });
    QAction* box = menu->addAction(QStringLiteral("Painel de agrupar"), menu, [v] {
        if (v)
            v->setGroupByBoxVisible(!v->groupByBoxVisible());
    });
    box->setCheckable(true);
    box->setChecked(view.groupByBoxVisible());
    menu->addSeparator();
    QAction* hide = menu->addAction(QStringLiteral("Ocultar coluna"), menu, [v, c] {
        if (v && c) {
            c->Visible = false;
            v->applyColumns();
        }
    });
    QAction* fit = menu->addAction(QStringLiteral("Ajustar largura"), menu, [v, column] {
        if (v)
            v->tableView()->resizeColumnToContents(column);
    });
    // What was hidden comes back from the list of the view's columns.
    const QPoint onde = QCursor::pos();
    QAction* customize =
        menu->addAction(QStringLiteral("Personalizar colunas..."), menu, [v, onde] {
            if (v)
                v->showCustomization(onde);
        });
    customize->setObjectName(QStringLiteral("itemPersonalizar"));
    customize->setEnabled(view.options().quickCustomization);
    QAction* clearFilter = menu->addAction(QStringLiteral("Limpar filtro"), menu, [v, c] {
        // The column is looked up in the view again before its filter is replaced by an empty one.
        if (v && v->indexOf(c) >= 0)
            v->setFilterOf(c, GridTableView::ColumnFilter());
    });
    clearFilter->setObjectName(QStringLiteral("itemLimparFiltro"));
    menu->addSeparator();
    QAction* footer = menu->addAction(QStringLiteral("Rodapé"), menu, [v] {
        if (v)
            v->setFooterShown(!v->footerShown());
    });
    footer->setObjectName(QStringLiteral("itemRodape"));
    footer->setCheckable(true);
    footer->setChecked(view.footerShown());
    // A footer with summaries stays while it has them ("Nenhum" under each takes them away).
    footer->setEnabled(view.footerSummaries.empty());
    // These act on a column, so they are disabled outside one; the group box, customizing and
    // footer items concern the whole view.
    for (QAction* a : {asc, desc, none, group, hide, fit})
        a->setEnabled(c != nullptr);
    // The last column shown stays: without it the header, and this menu, would be gone.
    bool outraMostrada = false;
    // Stops at the first other visible column. With two columns and one already hidden none is
    // found, and the remaining one cannot be hidden.
    for (int i = 0; i < view.columnCount() && !outraMostrada; ++i)
        outraMostrada = view.column(i) != c && view.column(i)->Visible;
    hide->setEnabled(c && outraMostrada);
    clearFilter->setEnabled(c && !view.filterOf(c).isEmpty());
    // Called last, so a subclass's items come after the standard ones.
    addOperations(*menu, view, column);
    return menu;
}

void GridHeaderMenu::addOperations(QMenu&, GridTableView&, int) {}

QString TcxGridFindPanelMenuOperation::caption() const
{
    return QStringLiteral("Painel de pesquisa");
}

void TcxGridFindPanelMenuOperation::execute(GridTableView& view)
{
    view.setFindPanelDisplayMode(view.findPanelDisplayMode() == FindPanelDisplayMode::Always
                                     ? FindPanelDisplayMode::Never
                                     : FindPanelDisplayMode::Always);
}

bool TcxGridFindPanelMenuOperation::checked(const GridTableView& view) const
{
    return view.findPanelDisplayMode() == FindPanelDisplayMode::Always;
}

void TcxGridFindPanelPopupMenuOperations::addTo(QMenu& menu, GridTableView& view)
{
    // Shared with the action's lambda, which keeps the operation alive after addTo() returns,
    // until the action goes with its menu.
    auto operation = std::make_shared<TcxGridFindPanelMenuOperation>();
    menu.addSeparator();
    QPointer<GridTableView> v(&view);
    QAction* item = menu.addAction(operation->caption(), &menu, [operation, v] {
        if (v)
            operation->execute(*v);
    });
    item->setObjectName(QStringLiteral("itemPainelPesquisa"));
    item->setCheckable(true);
    item->setChecked(operation->checked(view));
    item->setEnabled(operation->enabled(view));
}

void TcxGridFindPanelHeaderMenu::addOperations(QMenu& menu, GridTableView& view, int column)
{
    // The base goes first, so that anything it adds stays above the find-panel item.
    GridHeaderMenu::addOperations(menu, view, column);
    TcxGridFindPanelPopupMenuOperations().addTo(menu, view);
}

// Keeps one entry per view: registering a view again replaces its menu. Neither view nor menu is
// owned here.
void TQEPcxGridPopupMenu::registerMenu(GridTableView* view, QMenu* menu)
{
    for (auto& entry : menus_)
        if (entry.first == view) {
            entry.second = menu;
            return;
        }
    menus_.emplace_back(view, menu);
}

QMenu* TQEPcxGridPopupMenu::menuOf(const GridTableView* view) const
{
    // Also gives null once the registered menu has been deleted, as the entry's pointer clears
    // itself.
    for (const auto& entry : menus_)
        if (entry.first == view)
            return entry.second;
    return nullptr;
}

}  // namespace zol
