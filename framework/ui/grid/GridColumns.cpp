// The view's columns: their list and order, what the model shows of each, and the sort
// the header clicks and the columns' group and sort indexes ask for.

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {

std::optional<QString> GridColumn::listText(const QVariant& stored) const
{
    if (!usesEditor(GridEditorKind::ImageComboBox))
        return std::nullopt;
    const QString valor = stored.toString();
    for (const TSListaLookup& item : ListItems)
        if (item.Valor == valor)
            return item.Texto;
    return std::nullopt;
}

// Resizing a column keeps its width; a click sorts by it (with Shift, after the others); the
// header's own menu on the right button.
void GridTableView::connectHeader()
{
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (GridColumn* c = column(logical); c && c->Visible && !syncing_)
                    c->Width = size;
            });
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        GridColumn* c = column(logical);
        if (!c)
            return;
        const bool wasSorted = c->SortIndex >= 0;
        const bool descending = wasSorted && !c->SortDescending;
        if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier))
            for (auto& other : columns_)
                other->SortIndex = -1;
        int next = 0;
        for (auto& other : columns_)
            next = std::max(next, other->SortIndex + 1);
        c->SortIndex = wasSorted && c->SortIndex >= 0 ? c->SortIndex : next;
        c->SortDescending = descending;
        applySort();
    });
    connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) {
                showHeaderMenu(table_->horizontalHeader()->mapToGlobal(p),
                               table_->horizontalHeader()->logicalIndexAt(p));
            });
}

GridColumn* GridTableView::addColumn(const QString& fieldName, const QString& name)
{
    auto c = std::make_unique<GridColumn>();
    c->FieldName = fieldName;
    c->Name = name.isEmpty() ? objectName() + fieldName : name;
    GridColumn* raw = c.get();
    columns_.push_back(std::move(c));
    model_->addColumn(DataSetTableModel::Column{fieldName});
    applyColumns();
    return raw;
}

void GridTableView::removeColumn(GridColumn* column)
{
    const int i = indexOf(column);
    if (i < 0)
        return;
    model_->removeColumn(i);
    columns_.erase(columns_.begin() + i);
    applyColumns();
}

GridColumn* GridTableView::column(int index) const
{
    return index >= 0 && index < int(columns_.size()) ? columns_[index].get() : nullptr;
}

GridColumn* GridTableView::columnByName(const QString& name) const
{
    for (const auto& c : columns_)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

GridColumn* GridTableView::columnByField(const QString& fieldName) const
{
    for (const auto& c : columns_)
        if (!c->FieldName.isEmpty() && c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

int GridTableView::indexOf(const GridColumn* column) const
{
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].get() == column)
            return i;
    return -1;
}

std::vector<GridColumn*> GridTableView::columnsInDisplayOrder() const
{
    std::vector<GridColumn*> ordem;
    const QHeaderView* header = table_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (GridColumn* c = column(header->logicalIndex(visual)))
            ordem.push_back(c);
    for (const auto& c : columns_)  // columns the header does not know yet
        if (std::find(ordem.begin(), ordem.end(), c.get()) == ordem.end())
            ordem.push_back(c.get());
    return ordem;
}

void GridTableView::moveColumn(GridColumn* column, int displayPosition)
{
    const int logical = indexOf(column);
    QHeaderView* header = table_->horizontalHeader();
    if (logical < 0 || logical >= header->count())
        return;
    header->moveSection(header->visualIndex(logical),
                        std::clamp(displayPosition, 0, header->count() - 1));
}

void GridTableView::applyColumns()
{
    syncing_ = true;
    // Bounded by the model's own list: while it is empty the model shows every field, and a
    // grid whose columns are being rebuilt may briefly hold more columns than it does.
    const int count = int(std::min(columns_.size(), model_->columns().size()));
    for (int i = 0; i < count; ++i) {
        GridColumn& c = *columns_[i];
        DataSetTableModel::Column mc = model_->columns().at(i);
        mc.fieldName = c.FieldName;
        mc.caption = c.Caption;
        mc.hint = c.HeaderHint;
        mc.readOnly = (c.HasEditor && c.ReadOnly) || !c.CanFocus;
        mc.alignment = c.usesEditor(GridEditorKind::CheckBox) ? Qt::AlignHCenter : Qt::Alignment();
        const auto& current = model_->columns().at(i);
        if (current.fieldName != mc.fieldName || current.caption != mc.caption ||
            current.hint != mc.hint || current.readOnly != mc.readOnly ||
            current.alignment != mc.alignment)
            model_->setColumn(i, mc);
        table_->setColumnHidden(i, !c.Visible);
        if (c.Visible && c.Width > 0)
            table_->setColumnWidth(i, c.Width);
    }
    syncing_ = false;
    proxy_->refilter();
    columnsApplied();
}

void GridTableView::applySort()
{
    std::vector<GridColumn*> ordered;
    for (const auto& c : columns_)
        if (c->GroupIndex >= 0)
            ordered.push_back(c.get());
    std::sort(ordered.begin(), ordered.end(),
              [](auto* a, auto* b) { return a->GroupIndex < b->GroupIndex; });
    std::vector<GridColumn*> sorted;
    for (const auto& c : columns_)
        if (c->SortIndex >= 0 && c->GroupIndex < 0)
            sorted.push_back(c.get());
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->SortIndex < b->SortIndex; });
    ordered.insert(ordered.end(), sorted.begin(), sorted.end());
    std::vector<std::pair<int, bool>> keys;
    for (GridColumn* c : ordered)
        keys.emplace_back(indexOf(c), c->SortDescending);
    proxy_->setSortKeys(keys);
    QStringList grupos;
    for (GridColumn* c : ordered)
        if (c->GroupIndex >= 0)
            grupos << model_->headerData(indexOf(c), Qt::Horizontal).toString();
    updateGroupByBox(grupos);
    syncCurrentFromDataSet();
}

bool GridTableView::hasCheckBoxColumn() const
{
    return std::any_of(columns_.begin(), columns_.end(),
                       [](const auto& c) { return c->usesEditor(GridEditorKind::CheckBox); });
}

void GridTableView::showHeaderMenu(const QPoint& globalPos, int logicalColumn)
{
    QMenu* menu = buildHeaderMenu(*this, logicalColumn);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

}  // namespace zol
