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

void GridRowFilter::setSourceModel(QAbstractItemModel* source)
{
    QSortFilterProxyModel::setSourceModel(source);
    // Any change of the records makes the cached keys stale.
    const auto esquece = [this] {
        keyCacheValid_ = false;
        textCacheValid_ = false;
    };
    connect(source, &QAbstractItemModel::modelReset, this, esquece);
    connect(source, &QAbstractItemModel::layoutChanged, this, esquece);
    connect(source, &QAbstractItemModel::dataChanged, this, esquece);
    connect(source, &QAbstractItemModel::rowsInserted, this, esquece);
    connect(source, &QAbstractItemModel::rowsRemoved, this, esquece);
}

void GridRowFilter::setFindText(const QString& text)
{
    find_ = text;
    // Every word must be found in some visible column.
    findWords_ = text.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    filterAgain();
}

void GridRowFilter::refilter()
{
    textCacheValid_ = false;
    filterAgain();
}

void GridRowFilter::filterAgain()
{
    // Rows the filter shows again go back in the source's order (this model sorts only when
    // asked): with sort keys they are sorted into their places.
    bool shownAgain = false;
    const QMetaObject::Connection marca =
        connect(this, &QAbstractItemModel::rowsInserted, this, [&] { shownAgain = true; });
    invalidateFilter();
    disconnect(marca);
    if (shownAgain && !keys_.empty())
        resort();
}

void GridRowFilter::setSortKeys(const std::vector<std::pair<int, bool>>& keys)
{
    keys_ = keys;
    keyCacheValid_ = false;
    resort();
}

void GridRowFilter::resort()
{
    // One change of the layout, which the grouping takes up at once.
    sort(keys_.empty() ? -1 : 0);
}

void GridRowFilter::cacheKeys() const
{
    const DataSetTableModel& model = view_.model();
    const int rows = model.rowCount();
    keyCache_.assign(keys_.size(), {});
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        std::vector<QVariant>& cache = keyCache_[k];
        cache.resize(std::size_t(rows));
        for (int r = 0; r < rows; ++r)
            cache[std::size_t(r)] =
                model.index(r, keys_[k].first).data(DataSetTableModel::StoredValueRole);
    }
    keyCacheValid_ = true;
}

const QString& GridRowFilter::shownText(int sourceRow, int column) const
{
    const DataSetTableModel& model = view_.model();
    const int rows = model.rowCount(), columns = model.columnCount();
    if (!textCacheValid_ || int(textCache_.size()) != rows) {
        textCache_.assign(std::size_t(rows), QStringList());
        textCacheValid_ = true;
    }
    QStringList& linha = textCache_[std::size_t(sourceRow)];
    if (linha.isEmpty()) {
        linha.reserve(columns);
        for (int c = 0; c < columns; ++c) {
            GridColumn* coluna = view_.column(c);
            const QModelIndex index = model.index(sourceRow, c);
            std::optional<QString> lista;
            if (coluna && coluna->usesEditor(GridEditorKind::ImageComboBox))
                lista = coluna->listText(index.data(DataSetTableModel::StoredValueRole));
            linha << (lista ? *lista : index.data(Qt::DisplayRole).toString());
        }
    }
    static const QString vazio;
    return column >= 0 && column < linha.size() ? linha[column] : vazio;
}

bool GridRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(sourceRow))
        return true;
    auto texto = [&](int column) -> const QString& { return shownText(sourceRow, column); };
    for (const GridTableView::ColumnFilter& f : view_.filters()) {
        const int c = model.columnOfField(f.FieldName);
        if (c >= 0 && !texto(c).contains(f.Text, Qt::CaseInsensitive))
            return false;
    }
    for (const QString& word : findWords_) {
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

int GridRowFilter::firstRowAfter(int sourceRow) const
{
    const QModelIndex from = sourceModel()->index(sourceRow, 0);
    // The rows are in sort order (source order when unsorted, which lessThan agrees with).
    int low = 0, high = rowCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (lessThan(from, mapToSource(index(middle, 0))))
            high = middle;
        else
            low = middle + 1;
    }
    return low < rowCount() ? low : -1;
}

bool GridRowFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(left.row()) || model.isInsertRow(right.row()))
        return model.isInsertRow(right.row()) && !model.isInsertRow(left.row());
    if (!keyCacheValid_ ||
        (!keyCache_.empty() && keyCache_.front().size() != std::size_t(model.rowCount())))
        cacheKeys();
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        const auto& [column, descending] = keys_[k];
        platform::Field* f = model.fieldAt(column);
        const QVariant& a = keyCache_[k][std::size_t(left.row())];
        const QVariant& b = keyCache_[k][std::size_t(right.row())];
        const int c = f ? platform::fieldvalue::compare(f->dataType(), a, b, true)
                        : QString::localeAwareCompare(a.toString(), b.toString());
        if (c != 0)
            return descending ? c > 0 : c < 0;
    }
    return left.row() < right.row();
}

}  // namespace zol
