#pragma once

#include <QHeaderView>
#include <functional>

namespace zol {

// The column headers of a grid view: Qt's header with a drop-down button at the right of
// each column that can be filtered, marked while the column is. A press on the button opens
// the column's filter instead of sorting by it.
class GridColumnHeader final : public QHeaderView {
public:
    explicit GridColumnHeader(QWidget* parent = nullptr);

    std::function<bool(int logical)> hasFilterButton;
    std::function<bool(int logical)> isFiltered;
    // Where the drop-down opens: under the column, at its left edge (global coordinates).
    std::function<void(int logical, const QPoint& below)> onFilterButton;

    // The button of a column, in this header's coordinates; empty when it has none.
    QRect filterButtonRect(int logical) const;
    // Room the button takes beside a caption.
    static constexpr int kButtonWidth = 16;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect buttonIn(const QRect& section) const;
    bool pressedOnButton_ = false;
};

}  // namespace zol
