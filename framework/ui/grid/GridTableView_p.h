#pragma once

// Parts of the grid view that callers never see: the delegate that paints and edits cells
// and the proxy that sorts and filters the rows shown.

#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <utility>
#include <vector>

namespace zol {

class GridColumn;
class GridTableView;

class GridRowFilter final : public QSortFilterProxyModel {
public:
    explicit GridRowFilter(GridTableView& view);
    void setFindText(const QString& text);
    const QString& findText() const { return find_; }
    void setSortKeys(const std::vector<std::pair<int, bool>>& keys);  // (model column, descending)
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    GridTableView& view_;
    QString find_;
    std::vector<std::pair<int, bool>> keys_;
};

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
    QString displayText(const QVariant& value, const QLocale& locale) const override;

protected:
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    GridColumn* columnAt(const QModelIndex& index) const;
    GridTableView& view_;
};

}  // namespace zol
