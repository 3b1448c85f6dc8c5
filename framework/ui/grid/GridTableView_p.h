#pragma once

// Parts of the grid view that callers never see: the table and its row indicator, the
// delegate that paints and edits cells, the proxy that sorts and filters the rows shown,
// the group-by box and the footer.

#include <QFrame>
#include <QHeaderView>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <optional>
#include <utility>
#include <vector>

#include "framework/ui/grid/GridColumnFilter.h"
#include "framework/ui/grid/GridFindSyntax.h"

class QAbstractButton;

namespace zol {

class GridColumn;
class GridTableView;

class GridRowFilter final : public QSortFilterProxyModel {
public:
    explicit GridRowFilter(GridTableView& view);
    void setSourceModel(QAbstractItemModel* source) override;
    void setFindText(const QString& text);
    const QString& findText() const { return find_; }
    // (model column, descending); sorts at once.
    void setSortKeys(const std::vector<std::pair<int, bool>>& keys);
    const std::vector<std::pair<int, bool>>& sortKeys() const { return keys_; }
    void resort();
    // After the columns or their filters changed: what the cells show may have too.
    void refilter();
    // The first row shown that sorts after the source row (hidden or not), -1 when none.
    int firstRowAfter(int sourceRow) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    void filterAgain();
    // Whether the filter as it is now accepts a source row that is hidden; when it does not,
    // the hidden rows are marked as staying hidden for the filtering that follows.
    bool showsHiddenRows();
    // The sort keys of every source row, read once per sort instead of once per comparison.
    void cacheKeys() const;
    // The text each cell shows, read once for every filtering until a record or a column
    // changes: typing in the find panel filters again at each letter.
    const QString& shownText(int sourceRow, int column) const;
    // The find text's terms and the column filters, made ready for many rows: again at each
    // change of the text, the filters or the columns (whose captions the terms may name).
    void compile();
    GridTableView& view_;
    mutable std::vector<QStringList> textCache_;
    mutable bool textCacheValid_ = false;
    QString find_;
    std::vector<FindTerm> terms_;
    std::vector<std::pair<int, ColumnFilterTest>> tests_;  // (model column, test)
    std::vector<std::pair<int, bool>> keys_;
    mutable std::vector<std::vector<QVariant>> keyCache_;
    mutable bool keyCacheValid_ = false;
    std::vector<char> stillHidden_;  // by source row, while a filter that only hides more runs
};

// The view's table: a click that clears the selection clears the selected records that
// are not shown too (a collapsed group's).
class GridTable final : public QTableView {
public:
    GridTable(GridTableView& view, QWidget* parent);

    // Rows that take their contents' height are all measured again (every cell's text laid
    // out) after any one of them is resized. Between these two calls only the rows named
    // are measured; the others keep the heights they have. A measuring already due runs
    // before, and the one the resizes set off before the second call returns.
    void keepRowHeights(std::vector<int> changedRows);
    void releaseRowHeights();
    // While rows keep their heights: the height a row keeps, nothing for the rows named.
    std::optional<int> keptRowHeight(int row) const;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    int sizeHintForRow(int row) const override;

private:
    GridTableView& view_;
    std::vector<int> keptHeights_;
    std::vector<int> changedRows_;
    bool keeping_ = false;
};

// The row indicator: the current row's mark and, with check-box selection, each row's check
// box (a group row's stands for its records); the corner above it holds the box of all.
class GridIndicator final : public QHeaderView {
public:
    explicit GridIndicator(GridTableView& view);
    static constexpr int kBoxWidth = 20;
    static constexpr int kExpandWidth = 16;
    // A master row's expand button, in the indicator's viewport; empty for other rows.
    QRect expandButtonRect(int row) const;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    QSize sizeHint() const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    bool boxes() const;
    bool expandButtons() const;
    GridTableView& view_;
};

// The corner above the indicator, with check-box selection: the box of every record.
bool cornerEvent(GridTableView& view, QAbstractButton* corner, QEvent* event);

class GridDelegate final : public QStyledItemDelegate {
public:
    explicit GridDelegate(GridTableView& view);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
    // A group row is one line high: its text spans the row instead of wrapping in a cell.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // Where a group row's expand mark is, in the row (viewport coordinates).
    QRect expandMarkRect(const QRect& rowRect, int level) const;
    static constexpr int kLevelIndent = 18;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    GridColumn* columnAt(const QModelIndex& index) const;
    QWidget* calcEditor(QWidget* parent, const GridColumn& column, const QModelIndex& index) const;
    QString editText(const QModelIndex& index) const;
    QStyleOptionViewItem cellOption(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const;
    bool textFits(const QStyleOptionViewItem& opt) const;
    void paintGroupRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const;
    void paintGridLines(QPainter* painter, const QStyleOptionViewItem& option) const;
    GridTableView& view_;
};

// What opens inside a master row: the views of its detail levels one under the other
// (each under its name when there are several), in the master table's viewport below the
// master's own cells.
class GridDetailPanel final : public QFrame {
public:
    explicit GridDetailPanel(GridTableView& master);
    void addLevel(GridTableView* level);
    // As tall as its levels want to be to show a few of their rows (at most kRowsShown each;
    // more scroll inside the level).
    int preferredHeight() const;
    static constexpr int kRowsShown = 8;

private:
    GridTableView& master_;
    std::vector<std::pair<QPointer<GridTableView>, class QLabel*>> levels_;
};

// The group-by box: the prompt while nothing is grouped, otherwise a button per grouped
// column, first level first. Headers dropped on it group, its buttons dragged along it
// reorder the levels and dragged back to the header ungroup.
class GridGroupByBox final : public QFrame {
public:
    explicit GridGroupByBox(GridTableView& view);
    void refresh();
    static const QString& prompt();

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    std::vector<QRect> buttonRects() const;
    int buttonAt(const QPoint& pos) const;
    int levelAt(const QPoint& pos) const;  // where a drop there puts the column
    GridTableView& view_;
    int pressed_ = -1;
    QPoint pressPos_;
};

// The footer: each column's summaries under it, following the header's widths, order and
// scrolling.
class GridFooterBar final : public QWidget {
public:
    explicit GridFooterBar(GridTableView& view);

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QSize sizeHint() const override;

private:
    GridTableView& view_;
};

}  // namespace zol
