// The view's columns: their list and order, what the model shows of each, and the sort and
// grouping the header clicks and the columns' group and sort indexes ask for.

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <utility>

#include "framework/ui/grid/GridColumnHeader.h"
#include "framework/ui/grid/GridCustomization.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {
namespace {

// The widest a column opens to show its caption whole; a longer caption shows in its tip.
constexpr int kWidestCaptionColumn = 400;

int captionWidth(const QHeaderView& header, const QString& caption)
{
    int widest = 0;
    for (const QString& line : caption.split(QLatin1Char('\n')))
        widest = std::max(widest, header.fontMetrics().horizontalAdvance(line));
    return widest + 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
}

}  // namespace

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
    auto* header = static_cast<GridColumnHeader*>(table_->horizontalHeader());
    header->hasFilterButton = [this](int logical) { return filterable(logical); };
    header->isFiltered = [this](int logical) { return !filterOf(column(logical)).isEmpty(); };
    header->onFilterButton = [this](int logical, const QPoint& below) {
        showFilterPopup(column(logical), below);
    };
    connect(header, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
        if (GridColumn* c = column(logical); c && c->Visible && !syncing_)
            c->Width = size;
        if (size > 0)
            updateCaptionTip(logical, size);
    });
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        GridColumn* c = column(logical);
        // A header dragged to the group-by box was not clicked.
        if (!c || std::exchange(headerDragged_, false))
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
    // Headers go to the group-by box and grouped columns come back to the header.
    table_->horizontalHeader()->viewport()->installEventFilter(this);
    table_->horizontalHeader()->viewport()->setAcceptDrops(true);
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
        mc.alignment = c.usesEditor(GridEditorKind::CheckBox) ? Qt::AlignRight : Qt::Alignment();
        const auto& current = model_->columns().at(i);
        if (current.fieldName != mc.fieldName || current.caption != mc.caption ||
            current.hint != mc.hint || current.readOnly != mc.readOnly ||
            current.alignment != mc.alignment)
            model_->setColumn(i, mc);
        table_->setColumnHidden(i, !c.Visible);
        if (c.Visible && c.Width > 0)
            table_->setColumnWidth(i, openingWidth(i));
    }
    syncing_ = false;
    refilterRows([this] { proxy_->refilter(); });
    columnsApplied();
}

bool GridTableView::filterable(int logical) const
{
    const GridColumn* c = column(logical);
    return options_.columnFiltering && c && !c->FieldName.isEmpty();
}

// The width a column's caption needs, beside its filter button when it has one.
int GridTableView::captionNeeds(int logical) const
{
    const QString caption = model_->headerData(logical, Qt::Horizontal).toString();
    return captionWidth(*table_->horizontalHeader(), caption) +
           (filterable(logical) ? GridColumnHeader::kButtonWidth : 0);
}

// A column narrower than its caption shows it elided, and whole in its tip.
void GridTableView::updateCaptionTip(int logical, int width)
{
    GridColumn* c = column(logical);
    if (!c || logical >= int(model_->columns().size()))
        return;
    const QString caption = model_->headerData(logical, Qt::Horizontal).toString();
    const bool cut = width < captionNeeds(logical);
    DataSetTableModel::Column mc = model_->columns().at(logical);
    mc.hint =
        !cut || c->HeaderHint.contains(caption)
            ? c->HeaderHint
            : (c->HeaderHint.isEmpty() ? caption : caption + QLatin1Char('\n') + c->HeaderHint);
    if (mc.hint != model_->columns().at(logical).hint)
        model_->setColumn(logical, mc);
}

// A column opens at its width, widened to show its caption whole up to the widest a caption
// asks for; a caption wider still is shown whole in the header's tip.
int GridTableView::openingWidth(int logical)
{
    GridColumn& c = *columns_[std::size_t(logical)];
    const int width = std::max(c.Width, std::min(captionNeeds(logical), kWidestCaptionColumn));
    updateCaptionTip(logical, width);
    return width;
}

void GridTableView::applySort()
{
    const std::vector<GridColumn*> ordered = groupedColumns();
    std::vector<GridColumn*> sorted;
    for (const auto& c : columns_)
        if (c->SortIndex >= 0 && c->GroupIndex < 0)
            sorted.push_back(c.get());
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->SortIndex < b->SortIndex; });
    std::vector<std::pair<int, bool>> keys;
    std::vector<int> grupos;
    for (GridColumn* c : ordered) {
        keys.emplace_back(indexOf(c), c->SortDescending);
        grupos.push_back(indexOf(c));
    }
    for (GridColumn* c : sorted)
        keys.emplace_back(indexOf(c), c->SortDescending);
    // The grouping is taken up by the change of order the sort makes.
    groups_->setGroupColumns(grupos);
    // Group rows span the table: the delegate draws the lines of the other rows itself. Set
    // before the rows change, for whatever follows the change (a banded view's fixed parts).
    table_->setShowGrid(grupos.empty());
    proxy_->setSortKeys(keys);
    groupBox_->refresh();
    syncCurrentFromDataSet();
    updateFooter();
}

bool GridTableView::hasCheckBoxColumn() const
{
    return std::any_of(columns_.begin(), columns_.end(),
                       [](const auto& c) { return c->usesEditor(GridEditorKind::CheckBox); });
}

QWidget* GridTableView::customizationPopup()
{
    return options_.quickCustomization ? new GridCustomizationPopup(*this) : nullptr;
}

void GridTableView::showCustomization(const QPoint& globalPos)
{
    QWidget* popup = customizationPopup();
    if (!popup)
        return;
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->move(globalPos);
    popup->show();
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
