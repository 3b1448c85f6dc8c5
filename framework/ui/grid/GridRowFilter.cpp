// The rows a view shows: filtered by its find text and column filters, sorted by its keys.

#include <QStringList>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {

GridRowFilter::GridRowFilter(GridTableView& view) : view_(view)
{
    setDynamicSortFilter(false);
}

void GridRowFilter::setFindText(const QString& text)
{
    find_ = text;
    invalidateFilter();
}

void GridRowFilter::setSortKeys(const std::vector<std::pair<int, bool>>& keys)
{
    keys_ = keys;
    if (keys_.empty())
        sort(-1);
    else {
        invalidate();
        sort(0);
    }
}

bool GridRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(sourceRow))
        return true;
    auto texto = [&](int column) {
        GridColumn* c = view_.column(column);
        const QModelIndex index = model.index(sourceRow, column);
        if (c)
            if (std::optional<QString> lista =
                    c->listText(index.data(DataSetTableModel::StoredValueRole)))
                return *lista;
        return index.data(Qt::DisplayRole).toString();
    };
    for (const GridTableView::ColumnFilter& f : view_.filters()) {
        const int c = model.columnOfField(f.FieldName);
        if (c >= 0 && !texto(c).contains(f.Text, Qt::CaseInsensitive))
            return false;
    }
    const QString find = find_.trimmed();
    if (find.isEmpty())
        return true;
    // Every word must be found in some visible column.
    const QStringList words = find.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        bool found = false;
        for (int c = 0; c < model.columnCount() && !found; ++c) {
            GridColumn* col = view_.column(c);
            if (col && col->Visible)
                found = texto(c).contains(word, Qt::CaseInsensitive);
        }
        if (!found)
            return false;
    }
    return true;
}

bool GridRowFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(left.row()) || model.isInsertRow(right.row()))
        return model.isInsertRow(right.row()) && !model.isInsertRow(left.row());
    for (const auto& [column, descending] : keys_) {
        platform::Field* f = model.fieldAt(column);
        const QVariant a = model.index(left.row(), column).data(DataSetTableModel::StoredValueRole);
        const QVariant b =
            model.index(right.row(), column).data(DataSetTableModel::StoredValueRole);
        const int c = f ? platform::fieldvalue::compare(f->dataType(), a, b, true)
                        : QString::localeAwareCompare(a.toString(), b.toString());
        if (c != 0)
            return descending ? c > 0 : c < 0;
    }
    return left.row() < right.row();
}

}  // namespace zol
