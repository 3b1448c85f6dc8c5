#pragma once

#include <QDialog>
#include <vector>

#include "framework/ui/grid/GridFormatRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zol {

class GridTableView;

// The rules manager of a view ("Formatação Condicional"): its conditional formats listed
// in order of priority, added, edited, deleted and reordered on a copy; OK gives the view
// the copy (once every expression in it can be read), Cancel leaves the view as it was.
class GridRulesManager final : public QDialog {
    Q_OBJECT
public:
    explicit GridRulesManager(GridTableView& view, QWidget* parent = nullptr);

    const std::vector<GridFormatRule>& rules() const { return rules_; }
    int currentRule() const;
    void setCurrentRule(int index);
    // A new rule on the first column, at the end, and current.
    void addRule();
    void deleteRule();
    void moveRule(int by);  // -1 up, +1 down

    void accept() override;

private:
    void showRule();     // the form from the current rule
    void readForm();     // the current rule from the form
    void refreshList();  // the texts and looks of the list
    void chooseColor(bool background);
    QString captionOf(const QString& fieldName) const;

    GridTableView& view_;
    std::vector<GridFormatRule> rules_;
    bool showing_ = false;
    QListWidget* lista_;
    QPushButton *adicionar_, *excluir_, *subir_, *descer_;
    QComboBox *coluna_, *condicao_;
    QLineEdit *valor1_, *valor2_, *expressao_;
    QPushButton *corFundo_, *corFonte_, *semCores_;
    QCheckBox *negrito_, *italico_, *tachado_, *linhaInteira_;
    QLabel* exemplo_;
};

}  // namespace zol
