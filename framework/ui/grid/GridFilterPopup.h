#pragma once

#include <QFrame>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zol {

class GridColumn;
class GridTableView;

// The drop-down of a column's header: the texts the column's cells show, to tick the ones
// to keep ("(Todos)" ticks or clears them all), and a condition of the user's own (an
// operator and what it compares with). "OK" filters the view by both, "Limpar filtro"
// takes the column's filter away, "Cancelar" leaves it as it was.
class GridFilterPopup final : public QFrame {
    Q_OBJECT
public:
    GridFilterPopup(GridTableView& view, GridColumn& column);

    // The most texts listed: a column of more distinct texts is filtered by its condition.
    static constexpr int kMostTexts = 5000;
    // How the empty text is listed.
    static QString blankCaption();

    QListWidget* values() const { return values_; }
    QComboBox* operatorBox() const { return operator_; }
    QLineEdit* operand() const { return operand_; }
    QPushButton* okButton() const { return ok_; }
    void apply();  // "OK"
    void clear();  // "Limpar filtro"

private:
    void allToggled(QListWidgetItem* item);

    QPointer<GridTableView> view_;
    GridColumn& column_;
    QListWidget* values_;
    QComboBox* operator_;
    QLineEdit* operand_;
    QPushButton* ok_ = nullptr;
    bool updating_ = false;
};

}  // namespace zol
