#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "framework/ui/grid/GridTableView.h"

namespace zol {

class GridBandHeader;
class GridFixedColumns;

// Bands that stay in place while the rest of the view scrolls sideways.
enum class GridBandFixedKind { None, Left, Right };

// A group of columns under one caption; bands nest under a parent band.
struct GridBand {
    QString Name;  // unique in the view; saved views find the band by it
    QString Caption;
    bool Visible = true;
    GridBandFixedKind Fixed = GridBandFixedKind::None;  // a nested band follows its root's
    int ParentIndex = -1;                               // -1: a band of the top row
    int Position = 0;                                   // order among its siblings
    // What the band asks of its columns' widths when set: they share it in proportion.
    int Width = 0;
};

// A banded table view: the data-bound table view with a row of band headers above the
// column headers. Every column belongs to a band (GridColumn::BandIndex) and the columns of
// a band sit side by side under it; the user drags columns between bands, drags bands to
// reorder them and hides or shows bands from the band header's menu. Everything else (data,
// editors, navigator, find panel, grouping, selection) is the table view's own.
class GridBandedTableView : public GridTableView {
    Q_OBJECT
public:
    explicit GridBandedTableView(const QString& name, QWidget* parent = nullptr);
    ~GridBandedTableView() override;

    // ---- Bands (by index, in the order of their creation)
    int addBand(const QString& caption, int parentIndex = -1, const QString& name = QString());
    int bandCount() const { return int(bands_.size()); }
    GridBand& band(int index) { return bands_.at(std::size_t(index)); }
    const GridBand& band(int index) const { return bands_.at(std::size_t(index)); }
    int bandByName(const QString& name) const;  // -1
    // Puts a column in a band, at the end of the band's columns.
    void setColumnBand(GridColumn* column, int bandIndex);
    // A band shows when it and every band above it are visible.
    bool bandShown(int index) const;
    GridBandFixedKind fixedKind(int index) const;  // its root band's
    int bandDepth() const;                         // rows of band headers
    int bandLevel(int index) const;                // 0: a band of the top row
    std::vector<int> bandChain(int index) const;   // the band and those above it, top first
    // The bands without child bands in the order shown: left-fixed ones first, then the
    // scrolling ones, then the right-fixed ones, each group in its bands' order.
    std::vector<int> leafBandsInDisplayOrder() const;
    int firstLeafBand() const;  // where a column made without a band goes; -1 without bands
    // Moves a band among its siblings (and within its fixed group).
    void moveBand(int index, int position);
    // After changing bands: the columns under their bands, hidden with them, the band header
    // and the fixed parts again.
    void applyBands();

    // The band header rows as they show: per row, (caption, first column, column count) in the
    // order of `columns` (the visible columns in display order). Exports write them above the
    // column headers.
    struct HeaderSpan {
        QString caption;
        int firstColumn = 0;
        int columnCount = 0;
    };
    std::vector<std::vector<HeaderSpan>> bandHeaderRows(
        const std::vector<GridColumn*>& columns) const;

    // The band header's menu of bands to hide and show (the set-up turns it on).
    bool quickBandCustomization = true;

    GridBandHeader* bandHeader() const { return header_; }
    // Where a column's header shows in the view, across the fixed parts: its left edge and
    // width in the view's coordinates (width 0 while hidden).
    std::pair<int, int> columnSpan(int logicalColumn) const;
    // The horizontal stretch of the view's scrolling part, between the fixed ones.
    std::pair<int, int> scrollingArea() const;
    // The parts that stay in place (null while no band is fixed that side).
    QWidget* fixedPart(GridBandFixedKind side) const;

    std::pair<int, int> columnExtent(int logical) const override { return columnSpan(logical); }
    bool columnStays(int logical) const override;
    std::pair<int, int> scrollingExtent() const override { return scrollingArea(); }
    bool showsGroupCaption(const QWidget* table) const override;

protected:
    void columnsApplied() override;
    void detailPlaced() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrangeColumns();
    void adoptNeighbourBand(int logicalColumn);
    std::vector<int> childrenOf(int parent) const;
    void collectLeaves(int parent, GridBandFixedKind group, std::vector<int>& out) const;

    std::vector<GridBand> bands_;
    GridBandHeader* header_;
    GridFixedColumns* leftPart_;
    GridFixedColumns* rightPart_;
    bool arranging_ = false;
    bool draggingColumn_ = false;  // a mouse button is down on the column headers
};

}  // namespace zol
