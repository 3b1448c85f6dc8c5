#pragma once

#include <QFrame>
#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace zol {

class GridTableView;

// The list of a view's columns, in the order shown, each ticked while it shows: untick to
// hide it, tick to bring it back. A banded view's bands follow in a list of their own, when
// the view lets its bands be customised. The last column shown cannot be hidden: the header,
// and this list with it, would be out of reach. Columns a screen took out of customisation
// are not listed.
class GridCustomizationPopup final : public QFrame {
    Q_OBJECT
public:
    explicit GridCustomizationPopup(GridTableView& view);

    QListWidget* columns() const { return columns_; }
    // Null for a plain view and for a banded one whose bands stay as designed.
    QListWidget* bands() const { return bands_; }

private:
    void fill();
    void keepLastShown();
    void columnToggled(QListWidgetItem* item);
    void bandToggled(QListWidgetItem* item);

    QPointer<GridTableView> view_;
    QListWidget* columns_;
    QListWidget* bands_ = nullptr;
    bool filling_ = false;
};

}  // namespace zol
