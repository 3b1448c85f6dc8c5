#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Registry.h"

namespace zol {

class GridTableView;

// The built-in menu of a view's column headers: sorting, grouping, hiding and fitting the
// column. Descendants add operations after the standard items. Which menu a view kind gets
// is looked up in a process-wide registry; without a registration, the standard one.
class GridHeaderMenu {
public:
    virtual ~GridHeaderMenu() = default;
    // A new menu for the header of `column` (logical index, -1 outside a column).
    QMenu* build(GridTableView& view, int column);

protected:
    virtual void addOperations(QMenu& menu, GridTableView& view, int column);
};

// One operation of a header menu: what it does and how its item looks.
class GridHeaderMenuOperation {
public:
    virtual ~GridHeaderMenuOperation() = default;
    virtual QString caption() const = 0;
    virtual void execute(GridTableView& view) = 0;
    virtual bool checked(const GridTableView& view) const = 0;
    virtual bool enabled(const GridTableView& view) const = 0;
};

// Shows or hides the view's find panel: always shown becomes never shown, any other mode
// becomes always shown. Checked while the panel is always shown.
class TcxGridFindPanelMenuOperation final : public GridHeaderMenuOperation {
public:
    TcxGridFindPanelMenuOperation() = default;
    QString caption() const override;
    void execute(GridTableView& view) override;
    bool checked(const GridTableView& view) const override;
    bool enabled(const GridTableView&) const override { return true; }
};

// After the standard header items, a separator and the find-panel operation.
class TcxGridFindPanelPopupMenuOperations {
public:
    void addTo(QMenu& menu, GridTableView& view);
};

class TcxGridFindPanelHeaderMenu final : public GridHeaderMenu {
protected:
    void addOperations(QMenu& menu, GridTableView& view, int column) override;
};

// The registry, by view kind ("TableView" and "BandedTableView").
using GridHeaderMenuFactory = std::function<std::unique_ptr<GridHeaderMenu>()>;
struct BuiltInHeaderMenu {
    QString menuClass;
    GridHeaderMenuFactory factory;
};
platform::Registry<BuiltInHeaderMenu>& builtInHeaderMenus();
QString registeredHeaderMenuClass(const QString& viewKind);  // empty: the standard menu
QMenu* buildHeaderMenu(GridTableView& view, int column);

// The grid's popup-menu component: which menu each view shows on its cells and on the
// empty area (the hit kinds the grid registers).
class TQEPcxGridPopupMenu : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void registerMenu(GridTableView* view, QMenu* menu);
    QMenu* menuOf(const GridTableView* view) const;
    int count() const { return int(menus_.size()); }

private:
    std::vector<std::pair<QPointer<GridTableView>, QPointer<QMenu>>> menus_;
};

}  // namespace zol
