#pragma once

#include <QTableView>

#include "framework/ui/grid/GridBandedTableView.h"

namespace zol {

// The columns of a banded view's fixed bands on one side, drawn over the view's table so
// that they stay in place while it scrolls sideways: a second table over the same rows,
// current cell and selection, showing only those columns.
class GridFixedColumns final : public QTableView {
public:
    GridFixedColumns(GridBandedTableView& view, GridBandFixedKind side);

    // Takes the table's columns, widths, row heights and scroll position again.
    void follow();
    int fixedWidth() const { return width_; }
    // A column's left edge inside this part.
    int columnX(int logicalColumn) const;
    // An open detail panel shows through: this part leaves its place to it.
    void makeRoomForDetails();

protected:
    // A row is as tall as the table's: the rows of both stay side by side.
    int sizeHintForRow(int row) const override;

private:
    bool isMine(int logicalColumn) const;
    void followRows();
    void followRowsLater();

    GridBandedTableView& view_;
    QTableView& table_;
    GridBandFixedKind side_;
    int width_ = 0;
    bool following_ = false;
    bool rowsPending_ = false;
};

}  // namespace zol
