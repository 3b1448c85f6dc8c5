#pragma once

#include <QRect>
#include <QWidget>

namespace zol {

class GridBandedTableView;

// The row (or rows, for nested bands) of band headers above a banded view's column headers.
// Each band shows over its columns wherever they are; the user drags a band to another place
// among its siblings, drags its right edge to resize it and, when the view allows quick band
// customisation, hides and shows bands from its menu.
class GridBandHeader final : public QWidget {
public:
    explicit GridBandHeader(GridBandedTableView& view);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // A band's header as drawn, in this widget's coordinates; empty when it does not show.
    QRect bandRect(int band) const;
    int bandAt(const QPoint& pos) const;  // -1
    // The menu of bands to hide and show (null when the view does not allow it). The caller
    // owns it.
    class QMenu* customizationMenu();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    int rowHeight() const;
    bool fixedBand(int band) const;
    int dropPosition(int band, int x) const;  // among its siblings; -1 outside them

    GridBandedTableView& view_;
    int pressed_ = -1;
    QPoint pressAt_;
    bool dragging_ = false;
    bool resizing_ = false;
    int dropX_ = -1;
};

}  // namespace zol
