// The view's groups: the grouped columns, the group rows and their texts, expanding and
// collapsing them, and a column dragged from the header to the group-by box or back.

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <algorithm>

#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

// Private format of a dragged column. Only data carrying it is read back by columnOfDragData();
// any other drag is passed over.
const QString kColumnMime = QStringLiteral("application/x-vardeck-grid-column");

}  // namespace

// Hooks the group model to the view. The row numbers it passes are rows of proxy_, the filtered
// rows, so a dataset row is reached only through proxy_->mapToSource().
void GridTableView::buildGroups()
{
    groups_->keyOf = [this](int filteredRow, int column) {
        return proxy_->index(filteredRow, column).data(DataSetTableModel::StoredValueRole);
    };
    // One group for keys the sort puts together: texts without regard to letter case.
    groups_->sameKey = [this](int column, const QVariant& a, const QVariant& b) {
        const platform::Field* f = model_->fieldAt(column);
        return f ? platform::fieldvalue::equal(f->dataType(), a, b, true) : a == b;
    };
    groups_->isLoose = [this](int filteredRow) {
        return model_->isInsertRow(proxy_->mapToSource(proxy_->index(filteredRow, 0)).row());
    };
    // The index is recovered from g's address, so g must be a reference into the model's own group
    // list; a copy would give a meaningless index.
    groups_->groupText = [this](const GridGroupModel::Group& g) {
        return groupText(int(&g - &groups_->group(0)));
    };
    // Cached texts are keyed by group index. A rebuild can give an index to another group, and an
    // edited value can change a caption or a summary, so all of them are dropped on each of these
    // signals.
    auto esquece = [this] { groupTexts_.clear(); };
    connect(groups_, &QAbstractItemModel::modelReset, this, esquece);
    connect(groups_, &QAbstractItemModel::layoutChanged, this, esquece);
    connect(model_, &QAbstractItemModel::dataChanged, this, esquece);
    // Kept as a replaceable function, which headerDragEvent() tests before use. The drag takes
    // over the mime data, and exec() returns only once the drag has ended.
    startDrag = [](QMimeData* data, QWidget* source) {
        auto* drag = new QDrag(source);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
    };
}

std::vector<GridColumn*> GridTableView::groupedColumns() const
{
    std::vector<GridColumn*> grouped;
    for (const auto& c : columns_)
        if (c->GroupIndex >= 0)
            grouped.push_back(c.get());
    // Equal GroupIndex values keep the order of columns_, so the result is the same on every call.
    std::stable_sort(grouped.begin(), grouped.end(),
                     [](auto* a, auto* b) { return a->GroupIndex < b->GroupIndex; });
    return grouped;
}

bool GridTableView::isGrouped() const
{
    return groups_->isGrouped();
}

// Puts the column at a grouping level, or moves it there if already grouped. The level counts the
// list without the column: with A, B, C grouped, groupBy(A, 2) leaves B, C and inserts at 2,
// giving B, C, A numbered 0, 1, 2.
void GridTableView::groupBy(GridColumn* column, int level)
{
    if (indexOf(column) < 0)
        return;
    std::vector<GridColumn*> grouped = groupedColumns();
    grouped.erase(std::remove(grouped.begin(), grouped.end(), column), grouped.end());
    // A level out of range, negative included, means after the last one.
    if (level < 0 || level > int(grouped.size()))
        level = int(grouped.size());
    grouped.insert(grouped.begin() + level, column);
    for (std::size_t i = 0; i < grouped.size(); ++i)
        grouped[i]->GroupIndex = int(i);
    // Groups are runs of sorted rows, so a new grouping takes effect through the sort.
    applySort();
}

void GridTableView::ungroup(GridColumn* column)
{
    if (!column || column->GroupIndex < 0)
        return;
    // Cleared first, so that groupedColumns() leaves it out and the rest close the gap: levels 0,
    // 1, 2 without the middle one become 0, 1.
    column->GroupIndex = -1;
    const std::vector<GridColumn*> grouped = groupedColumns();
    for (std::size_t i = 0; i < grouped.size(); ++i)
        grouped[i]->GroupIndex = int(i);
    applySort();
}

bool GridTableView::isGroupRow(int row) const
{
    return groups_->isGroupRow(row);
}

int GridTableView::groupRecordCount(int row) const
{
    const int g = groups_->groupIndexOfRow(row);
    return g < 0 ? 0 : groups_->group(g).recordCount();
}

QString GridTableView::groupRowText(int row) const
{
    const int g = groups_->groupIndexOfRow(row);
    return g < 0 ? QString() : groupText(g);
}

bool GridTableView::isRowExpanded(int row) const
{
    const int g = groups_->groupIndexOfRow(row);
    return g >= 0 && groups_->group(g).expanded;
}

// Rows a collapse hides leave the table's selection, not the selected records: the table
// is told again what is selected once they are gone.
void GridTableView::setRowExpanded(int row, bool expanded)
{
    showingSelection_ = true;
    groups_->setExpanded(groups_->groupIndexOfRow(row), expanded);
    showingSelection_ = false;
    showSelection();
}

// The selection is shown again once, after all groups have changed, and not group by group.
void GridTableView::setAllExpanded(bool expanded)
{
    showingSelection_ = true;
    groups_->setAllExpanded(expanded);
    showingSelection_ = false;
    showSelection();
}

// "Cidade: Recife (Contagem: 3, Soma Saldo: 150,00)": the column, the value as its cells
// show it, and the group summaries of its records.
QString GridTableView::groupText(int group) const
{
    // Stays valid because buildGroups() empties the cache when groups or data change.
    if (const auto found = groupTexts_.find(group); found != groupTexts_.end())
        return found->second;
    const GridGroupModel::Group& g = groups_->group(group);
    const int coluna = groups_->groupColumns().at(std::size_t(g.level));
    GridColumn* c = column(coluna);
    // The value comes from the group's first record. Where keys differ only in letter case, as
    // "Recife" and "recife", that record's spelling names the whole group.
    QString texto = model_->headerData(coluna, Qt::Horizontal).toString() + QStringLiteral(": ") +
                    textOfFilteredRow(g.first, c);
    QStringList resumos;
    for (const GridSummary& s : defaultGroupSummaries) {
        const std::optional<SummaryKind> kind = summaryKind(s.Kind);
        if (!kind)
            continue;
        GridColumn* campo = s.FieldName.isEmpty() ? nullptr : columnByField(s.FieldName);
        // Without a column only a count makes sense: it yields "Contagem: 3", while a sum with no
        // field, or with one the view lacks, is left out.
        if (!campo && *kind != SummaryKind::Count)
            continue;
        const QString rotulo =
            campo ? summaryKindCaption(*kind) + QLatin1Char(' ') +
                        model_->headerData(indexOf(campo), Qt::Horizontal).toString()
                  : summaryKindCaption(*kind);
        // g.first and g.last are both included, and are filtered rows, so records of a collapsed
        // group still count.
        resumos << rotulo + QStringLiteral(": ") + summaryOfRecords(*kind, campo, g.first, g.last);
    }
    if (!resumos.isEmpty())
        texto += QStringLiteral(" (") + resumos.join(QStringLiteral(", ")) + QLatin1Char(')');
    groupTexts_[group] = texto;
    return texto;
}

// On a group row: Right or + expands, Left or - collapses, Enter switches.
bool GridTableView::groupKeyEvent(QKeyEvent* key)
{
    const int row = focusedRow();
    // Shift is let through, since many keyboards need it to type +. False leaves the key to the
    // table's usual handling.
    if (!isGroupRow(row) || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Plus:
            // The key is consumed even if the row is already expanded, so Right does not also move
            // the current cell.
            setRowExpanded(row, true);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Minus:
            setRowExpanded(row, false);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            setRowExpanded(row, !isRowExpanded(row));
            return true;
        default:
            return false;
    }
}

// A click on a group row's mark, or a double click anywhere on it, switches it.
bool GridTableView::groupMouseEvent(QEvent* event)
{
    // Qt sends a press before the double click. Off the mark the press is ignored and the double
    // click switches once; on the mark both switch, so the row ends as it began.
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QModelIndex index = table_->indexAt(mouse->position().toPoint());
    if (!index.isValid() || !isGroupRow(index.row()))
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        QRect linha = table_->visualRect(index);
        // The cell hit may be in any column, so the rectangle is stretched back to where the row
        // begins: with the header scrolled by 120 pixels its left edge is -120.
        linha.setLeft(-table_->horizontalHeader()->offset());
        const int nivel = index.data(GridGroupModel::GroupLevelRole).toInt();
        if (!delegate_->expandMarkRect(linha, nivel).contains(mouse->position().toPoint()))
            return false;
    }
    setRowExpanded(index.row(), !isRowExpanded(index.row()));
    return true;
}

// ---------------------------------------------------------------- dragging columns

QMimeData* GridTableView::columnDragData(GridColumn* column) const
{
    auto* data = new QMimeData;
    data->setData(kColumnMime, (QString::number(quintptr(this)) + QLatin1Char('\n') +
                                (column ? column->Name : QString()))
                                   .toUtf8());
    return data;
}

GridColumn* GridTableView::columnOfDragData(const QMimeData* data) const
{
    if (!data || !data->hasFormat(kColumnMime))
        return nullptr;
    const QStringList partes = QString::fromUtf8(data->data(kColumnMime)).split(QLatin1Char('\n'));
    // The address is compared as text and never turned back into a pointer. A name with a line
    // break would give more than two parts and is refused.
    if (partes.size() != 2 || partes[0] != QString::number(quintptr(this)))
        return nullptr;  // another view's column
    return columnByName(partes[1]);
}

// A header pulled up out of the header goes to the group-by box (while it is shown); a
// grouped column dropped on the header is grouped no more.
bool GridTableView::headerDragEvent(QEvent* event)
{
    QHeaderView* header = table_->horizontalHeader();
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only remembered here: returning false lets the header handle the press as usual. -1
            // means there is nothing to drag.
            dragColumn_ = mouse->button() == Qt::LeftButton
                              ? header->logicalIndexAt(mouse->position().toPoint())
                              : -1;
            dragStart_ = mouse->position().toPoint();
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint pos = mouse->position().toPoint();
            // y is negative above the header. With a start distance of 10, -9 is still an ordinary
            // move and -10 starts the drag; sideways moves remain the header's.
            if (dragColumn_ < 0 || !(mouse->buttons() & Qt::LeftButton) || !groupBoxVisible_ ||
                pos.y() > -QApplication::startDragDistance())
                return false;
            GridColumn* c = column(dragColumn_);
            // Cleared before the drag starts, so that later moves cannot start a second one from
            // the same press.
            dragColumn_ = -1;
            if (!c || !startDrag)
                return false;
            // The header's own press ends where it began: nothing moves and nothing sorts.
            headerDragged_ = true;
            // Sent before startDrag(), because the drag runs its own event loop and the header
            // would otherwise stay pressed. headerDragged_ is set just while this release is
            // delivered.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(dragStart_),
                                header->viewport()->mapToGlobal(QPointF(dragStart_)),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(header->viewport(), &release);
            headerDragged_ = false;
            startDrag(columnDragData(c), header);
            return true;
        }
        case QEvent::MouseButtonRelease:
            dragColumn_ = -1;
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            GridColumn* c = columnOfDragData(drag->mimeData());
            // A column that is not grouped has nothing to undo here, so its drag is not accepted.
            if (!c || c->GroupIndex < 0)
                return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            GridColumn* c = columnOfDragData(drop->mimeData());
            if (!c || c->GroupIndex < 0)
                return false;
            drop->acceptProposedAction();
            // Read before ungroup() changes the view, so that it is the place the user dropped on.
            // Past the last section it is -1, and the column is ungrouped without being moved.
            const int alvo = header->visualIndexAt(drop->position().toPoint().x());
            ungroup(c);
            if (alvo >= 0)
                moveColumn(c, alvo);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace zol
