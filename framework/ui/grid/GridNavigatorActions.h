#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "framework/ui/grid/GridTypes.h"

namespace zol {

class GridTableView;
class TQEPcxGrid;

// What the grid's navigators do: the buttons and data options each editing mode gives a
// view, the grid's extra buttons (each added once per grid, to the first view reached
// while its property is on), and a click on any of them: the delete rules, the panels,
// full screen, export and print, select all, duplicate and the training page. Main thread
// only.
class GridNavigatorActions {
public:
    explicit GridNavigatorActions(TQEPcxGrid& grid);

    // The grid's mode onto every view, or onto one (the set-up's step for each view).
    void applyMode();
    void applyMode(GridTableView& view);
    // A click on a button of a view's navigator, given the view's own handler (run for the
    // buttons the grid leaves to it). done set true stops the standard action.
    void click(GridTableView& view, int button, bool& done, const TOnClickNavigatorButton& own);
    // The grid alone in a maximised window until it is closed; the button stays disabled
    // meanwhile and the grid goes back where it was, also when showing fails.
    void fullScreen(GridTableView* view, int button);
    QDialog* fullScreenWindow() const { return fullScreen_; }
    // A copy of the current record of the view, without the fields the grid ignores.
    void duplicate(GridTableView* view);

    // The address of the maker's training page for the data grid: the setting
    // "EnderecoTreinamento" of section "Grade" in the alias file ZOL.ini; empty (and no
    // training button) while it is not set.
    static QString trainingAddress();

private:
    void addExtraButtons(GridTableView& view);
    // The training page, when its address is a web page's; otherwise the user is told.
    void openTraining() const;

    TQEPcxGrid& grid_;
    // Once-only, per grid: each extra button has been added.
    bool XCriadoBotaoExpandir = false, XCriadoBotaoSelecionarTodos = false,
         XCriadoBotaoVisualizarGrupo = false, XCriadoBotaoVisualizarPainelPesquisa = false,
         xCriadoBotaoDuplicarRegistro = false, XCriadoRecursosUteis = false,
         XCriadoBotaoExportar = false, XCriadoBotaoImprimir = false;
    QString trainingAddress_;  // as read when its button was added
    QPointer<QDialog> fullScreen_;
};

}  // namespace zol
