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
    compile();
    filterAgain();
}

void GridRowFilter::refilter()
{
    textCacheValid_ = false;
    compile();
    filterAgain();
}

void GridRowFilter::compile()
{
    const DataSetTableModel& model = view_.model();
    // A name in the find text is a column's caption as its header shows it, or its field;
    // a column shown wins over a hidden one of the same name.
    const auto columnOf = [&](const QString& name) {
        int hidden = -1;
        for (int c = 0; c < model.columnCount(); ++c) {
            const GridColumn* col = view_.column(c);
            const bool named =
                model.headerData(c, Qt::Horizontal).toString().compare(name, Qt::CaseInsensitive) ==
                    0 ||
                (col && col->FieldName.compare(name, Qt::CaseInsensitive) == 0);
            if (named && col && col->Visible)
                return c;
            if (named && hidden < 0)
                hidden = c;
        }
        return hidden;
    };
    terms_ = parseFindText(find_, view_.findExtendedSyntax, columnOf);
    tests_.clear();
    for (const GridTableView::ColumnFilter& f : view_.filters()) {
        const int c = model.columnOfField(f.FieldName);
        if (c < 0 || f.isEmpty())
            continue;
        const platform::Field* field = model.fieldAt(c);
        tests_.emplace_back(
            c, ColumnFilterTest(f, field ? field->dataType() : platform::FieldType::String));
    }
}

void GridRowFilter::filterAgain()
{
    // Rows shown again would come back one run at a time, each run moving every row after
    // it (a cleared find text brings back thousands of runs): when the filter shows any
    // row it hid, the rows shown are taken again from the source, in the order of the
    // sort keys, as one change of the layout. A filter that only hides more takes its rows
    // away, testing only the rows shown: the hidden ones were just found to stay hidden.
    if (showsHiddenRows()) {
        invalidate();
    } else {
        invalidateFilter();
        stillHidden_.clear();
    }
}

bool GridRowFilter::showsHiddenRows()
{
    stillHidden_.clear();
    const QAbstractItemModel* source = sourceModel();
    const int rows = source ? source->rowCount() : 0;
    if (rowCount() == rows)
        return false;
    std::vector<char> hidden(std::size_t(rows), 0);
    for (int r = 0; r < rows; ++r)
        if (!mapFromSource(source->index(r, 0)).isValid()) {
            if (filterAcceptsRow(r, QModelIndex()))
                return true;
            hidden[std::size_t(r)] = 1;
        }
    stillHidden_ = std::move(hidden);
    return false;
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
        // What the cells show: the filters find what the user reads.
        for (int c = 0; c < columns; ++c)
            linha << (view_.column(c) ? view_.recordText(sourceRow, c)
                                      : model.index(sourceRow, c).data(Qt::DisplayRole).toString());
    }
    static const QString vazio;
    return column >= 0 && column < linha.size() ? linha[column] : vazio;
}

bool GridRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    if (std::size_t(sourceRow) < stillHidden_.size() && stillHidden_[std::size_t(sourceRow)])
        return false;
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(sourceRow))
        return true;
    auto texto = [&](int column) -> const QString& { return shownText(sourceRow, column); };
    for (const auto& [c, test] : tests_)
        if (!test.accepts(texto(c),
                          test.readsValues()
                              ? model.index(sourceRow, c).data(DataSetTableModel::StoredValueRole)
                              : QVariant()))
            return false;
    for (const FindTerm& term : terms_) {
        bool found = false;
        if (term.column >= 0) {
            found = texto(term.column).contains(term.text, Qt::CaseInsensitive);
        } else {
            for (int c = 0; c < model.columnCount() && !found; ++c) {
                GridColumn* col = view_.column(c);
                if (col && col->Visible)
                    found = texto(c).contains(term.text, Qt::CaseInsensitive);
            }
        }
        if (found == (term.kind == FindTerm::Kind::Excluded))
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
