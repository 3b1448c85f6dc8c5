#pragma once

#include <QFrame>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace zol {

class GridColumn;
class GridTableView;

class GridFilterValues;

// The drop-down of a column's header: every text the column's cells show, to tick the ones
// to keep ("(Todos)" ticks or clears them all), and a condition of the user's own (an
// operator and what it compares with). "OK" filters the view by both, "Limpar filtro"
// takes the column's filter away, "Cancelar" leaves it as it was. The list is a view over
// the texts, so a column of as many texts as records opens as quickly as a short one.
class GridFilterPopup final : public QFrame {
    Q_OBJECT
public:
    GridFilterPopup(GridTableView& view, GridColumn& column);

    // How the empty text is listed.
    static QString blankCaption();

    // "(Todos)" first, then the texts; each row checkable.
    QListView* values() const { return values_; }
    QComboBox* operatorBox() const { return operator_; }
    QLineEdit* operand() const { return operand_; }
    QPushButton* okButton() const { return ok_; }
    void apply();  // "OK"
    void clear();  // "Limpar filtro"

private:
    QPointer<GridTableView> view_;
    GridColumn& column_;
    GridFilterValues* texts_;
    QListView* values_;
    QComboBox* operator_;
    QLineEdit* operand_;
    QPushButton* ok_ = nullptr;
};

}  // namespace zol
