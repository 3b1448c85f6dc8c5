// The view's selection: which records are selected (a collapsed group's records stay so),
// the table showing it, and the check boxes of the row indicator and of its corner.

#include <QAbstractButton>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <algorithm>

#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {
namespace {

// A check box of the indicator, centred in a rectangle.
void drawBox(QPainter* painter, const QWidget* widget, const QRect& area, Qt::CheckState state)
{
    // The half-checked look a partly selected group needs comes from State_NoChange; State_On and
    // State_Off give the other two.
    QStyleOptionButton box;
    box.state = QStyle::State_Enabled | (state == Qt::Checked            ? QStyle::State_On
                                         : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                         : QStyle::State_Off);
    const QSize size =
        widget->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &box, widget).size();
    // Half the size taken off the centre gives the top left corner: a 13x13 box in an area whose
    // centre is (49, 9) starts at (43, 3).
    box.rect = QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

}  // namespace

// Keeps selected_ (one mark per row of the model) and selectedCount_ in step with the table, the
// model, the filter and the groups. It must run after the table got its model, because setModel
// gives the table a new selection model and a connection to an earlier one would hear nothing. The
// marks are what counts: selectionChanged writes the user's changes into them, showSelection makes
// the table's selection again from them.
void GridTableView::buildSelection()
{
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                selectionChanged(selected, deselected);
            });
    // New rows are new records: nothing selected. Rows the filter hides leave the
    // selection; groups made again show their records' selection.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { resetSelection(); });
    // Records deleted or inserted move the marks of the records after them.
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // The marks can be fewer than the model's rows, so the end is capped: with 5 marks
                // and rows 3 to 7 removed, min(8, 5) erases marks 3 and 4 and stops there.
                if (first < int(selected_.size()))
                    selected_.erase(selected_.begin() + first,
                                    selected_.begin() + std::min(last + 1, int(selected_.size())));
                // Counted again rather than adjusted, since the erased marks may have held
                // selected records.
                selectedCount_ = int(std::count(selected_.begin(), selected_.end(), 1));
            });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // New records come in unselected, so the marks behind them shift and
                // selectedCount_ stays as it is. Rows inserted past the end of the marks need
                // nothing: setRecordSelected grows them when it has to.
                if (first <= int(selected_.size()))
                    selected_.insert(selected_.begin() + first, std::size_t(last - first + 1), 0);
            });
    // (A filter prunes once, after all of its rows: see refilterRows.)
    const auto poda = [this] {
        if (!refiltering_)
            pruneSelection();
    };
    connect(proxy_, &QAbstractItemModel::layoutChanged, this, poda);
    connect(proxy_, &QAbstractItemModel::rowsRemoved, this, poda);
    connect(proxy_, &QAbstractItemModel::modelReset, this, poda);
    // Group rows come and go and records change rows, so the table's old ranges would point at
    // other rows; they are worked out again from the marks.
    connect(groups_, &GridGroupModel::regrouped, this, [this] { showSelection(); });
    connect(groups_, &QAbstractItemModel::rowsInserted, this, [this] { showSelection(); });
    // The corner above the indicator holds the check box of every record.
    if (auto* canto = table_->findChild<QAbstractButton*>())
        canto->installEventFilter(this);
    resetSelection();
}

void GridTableView::resetSelection()
{
    // The length is that of the model, the row of a record being inserted included; that row has a
    // place among the marks, but recordOfFilteredRow answers -1 for it, so the walks over the
    // view's rows do not select it.
    selected_.assign(std::size_t(std::max(0, model_->rowCount())), 0);
    selectedCount_ = 0;
}

bool GridTableView::isRecordSelected(int record) const
{
    // A record past the end of the marks counts as not selected, which lets the marks lag behind
    // the model without harm to the readers.
    return record >= 0 && record < int(selected_.size()) && selected_[std::size_t(record)];
}

// The one place that marks a single record. It leaves early when the mark already has the wanted
// value, so selectedCount_ moves by exactly one for each real change; writing to selected_ without
// it means keeping the count by hand.
void GridTableView::setRecordSelected(int record, bool selected)
{
    if (record < 0)
        return;
    // Grows the marks to the model's present size; a record still out of range after that is
    // ignored by the test below.
    if (record >= int(selected_.size()))
        selected_.resize(std::size_t(model_->rowCount()), 0);
    if (record >= int(selected_.size()) || bool(selected_[std::size_t(record)]) == selected)
        return;
    selected_[std::size_t(record)] = selected;
    selectedCount_ += selected ? 1 : -1;
}

QList<int> GridTableView::selectedRecords() const
{
    // The filtered rows are walked, not the marks, so the records come out in the order the view
    // sorts them and not in the dataset's.
    QList<int> records;
    if (selectedCount_ == 0)
        return records;
    // The row of a record being inserted gives -1 here, which isRecordSelected turns down.
    for (int r = 0; r < proxy_->rowCount(); ++r)
        if (const int record = recordOfFilteredRow(r); isRecordSelected(record))
            records << record;
    return records;
}

int GridTableView::selectedRecordCount() const
{
    return selectedCount_;
}

void GridTableView::selectRecordsOfRow(int row, bool selected)
{
    // A negative group index means an ordinary row. A group's first and last are filtered rows,
    // not table rows, so its records are reached even while it is collapsed.
    const int g = groups_->groupIndexOfRow(row);
    if (g < 0) {
        setRecordSelected(recordOfRow(row), selected);
        return;
    }
    const GridGroupModel::Group& group = groups_->group(g);
    for (int r = group.first; r <= group.last; ++r)
        setRecordSelected(recordOfFilteredRow(r), selected);
}

Qt::CheckState GridTableView::rowCheckState(int row) const
{
    const int g = groups_->groupIndexOfRow(row);
    if (g < 0)
        return isRecordSelected(recordOfRow(row)) ? Qt::Checked : Qt::Unchecked;
    const GridGroupModel::Group& group = groups_->group(g);
    // The three states come from comparing the marked records with the group's size: of 3 records,
    // 0 marked is unchecked, 2 is partial and 3 is checked. Zero is tested first, so a group
    // without records would read as unchecked.
    int marcados = 0;
    for (int r = group.first; r <= group.last; ++r)
        marcados += isRecordSelected(recordOfFilteredRow(r)) ? 1 : 0;
    return marcados == 0                     ? Qt::Unchecked
           : marcados == group.recordCount() ? Qt::Checked
                                             : Qt::PartiallyChecked;
}

Qt::CheckState GridTableView::allCheckState() const
{
    // Zero is tested first here too: in an empty view both numbers are 0, and the corner has to
    // read as unchecked.
    return selectedCount_ == 0               ? Qt::Unchecked
           : selectedCount_ >= recordCount() ? Qt::Checked
                                             : Qt::PartiallyChecked;
}

void GridTableView::toggleRowSelection(int row)
{
    // Leaves out positions outside the table and the row of a record being inserted. A group row
    // has no record either, hence the separate test for it.
    if (row < 0 || row >= rowCount() || (!isGroupRow(row) && recordOfRow(row) < 0))
        return;
    // A partly checked group becomes fully checked; only a fully checked row is cleared.
    selectRecordsOfRow(row, rowCheckState(row) != Qt::Checked);
    showSelection();
}

void GridTableView::selectAll()
{
    if (!options_.multiSelect)
        return;
    // Only rows that passed the filter are marked, those in collapsed groups included.
    for (int r = 0; r < proxy_->rowCount(); ++r)
        setRecordSelected(recordOfFilteredRow(r), true);
    showSelection();
}

void GridTableView::clearSelection()
{
    std::fill(selected_.begin(), selected_.end(), 0);
    selectedCount_ = 0;
    showSelection();
}

// What the user did to the table's selection, in records: a group row stands for all of
// its records.
void GridTableView::selectionChanged(const QItemSelection& selected,
                                     const QItemSelection& deselected)
{
    // showSelection changes the table's selection itself; without this test that change would come
    // back here and be written over the marks.
    if (showingSelection_)
        return;
    // Deselected rows go first. When the selection moves from a group row to one of its own
    // records, the group clears all of its records and the record is then marked again; the other
    // way round the group would wipe the new mark.
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            selectRecordsOfRow(row, false);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            selectRecordsOfRow(row, true);
    // With groups, one record's change can alter the state of its group's rows, and a group row's
    // change that of its records' rows, so the table's selection is made again. Without groups the
    // table already shows it and only the indicator's boxes need painting.
    if (isGrouped())
        showSelection();
    else
        table_->verticalHeader()->viewport()->update();
    updateNavigator();
}

// The table selects the rows whose records are selected: a group row when all of its
// records are.
void GridTableView::showSelection()
{
    // Neighbouring checked rows are joined into one range, which keeps the selection small when
    // many rows are selected. With nothing marked it stays empty and the call below just clears
    // the table.
    QItemSelection selecao;
    const int linhas = rowCount();
    const int ultimaColuna = groups_->columnCount() - 1;
    if (ultimaColuna >= 0 && selectedCount_ > 0) {
        int inicio = -1;
        // Goes one step past the last row so that a run reaching the end is closed: in 6 rows with
        // 2, 3 and 5 checked, the ranges are 2-3 and 5-5, the second closed at row 6.
        for (int row = 0; row <= linhas; ++row) {
            const bool marcada = row < linhas && rowCheckState(row) == Qt::Checked;
            if (marcada && inicio < 0)
                inicio = row;
            if (!marcada && inicio >= 0) {
                selecao.select(groups_->index(inicio, 0), groups_->index(row - 1, ultimaColuna));
                inicio = -1;
            }
        }
    }
    // Raised around the select call, whose signal reaches selectionChanged before it returns.
    showingSelection_ = true;
    table_->selectionModel()->select(selecao, QItemSelectionModel::ClearAndSelect);
    showingSelection_ = false;
    table_->verticalHeader()->viewport()->update();
    if (auto* canto = table_->findChild<QAbstractButton*>())
        canto->update();
    updateNavigator();
}

void GridTableView::pruneSelection()
{
    if (selectedCount_ == 0)
        return;
    // Drops the marks of records the filter hides, so the selection holds no record the user
    // cannot reach. setRecordSelected keeps the count right, and it does not resize the marks here
    // because every record walked is in range.
    for (int record = 0; record < int(selected_.size()); ++record)
        if (selected_[std::size_t(record)] && filteredRowOfRecord(record) < 0)
            setRecordSelected(record, false);
}

// ---------------------------------------------------------------- the table

GridTable::GridTable(GridTableView& view, QWidget* parent) : QTableView(parent), view_(view) {}

QItemSelectionModel::SelectionFlags GridTable::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    // With check boxes the selection is theirs: moving about leaves it as it is.
    if (view_.options().checkBoxSelection)
        return QItemSelectionModel::NoUpdate;
    const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
    if (flags & QItemSelectionModel::Clear) {
        std::fill(view_.selected_.begin(), view_.selected_.end(), 0);
        view_.selectedCount_ = 0;
    }
    return flags;
}

// ---------------------------------------------------------------- the indicator

GridIndicator::GridIndicator(GridTableView& view) : QHeaderView(Qt::Vertical), view_(view)
{
    // A header view made by hand does not react to clicks by default, unlike the one a table makes
    // for itself; without this a click on the indicator would not select its row.
    setSectionsClickable(true);
    setHighlightSections(false);
}

bool GridIndicator::boxes() const
{
    return view_.options().checkBoxSelection;
}

bool GridIndicator::expandButtons() const
{
    return view_.hasDetailLevels();
}

QSize GridIndicator::sizeHint() const
{
    // Each extra adds its own strip: the expand button's on the left, the check box's on the
    // right, with the usual section between them. expandButtonRect and paintSection rely on the
    // same two widths.
    QSize size = QHeaderView::sizeHint();
    if (boxes())
        size.rwidth() += kBoxWidth;
    if (expandButtons())
        size.rwidth() += kExpandWidth;
    return size;
}

QSize GridIndicator::sectionSizeFromContents(int logicalIndex) const
{
    // A row that keeps its height needs nothing measured here either.
    if (const auto* table = dynamic_cast<const GridTable*>(parentWidget());
        table && table->keptRowHeight(logicalIndex))
        return {};
    return QHeaderView::sectionSizeFromContents(logicalIndex);
}

QRect GridIndicator::expandButtonRect(int row) const
{
    // Group rows and the row of a record being inserted have no record and so no details to open;
    // they get an empty rectangle, which paints nothing and contains no click.
    if (!expandButtons() || row < 0 || row >= count() || view_.recordOfRow(row) < 0)
        return {};
    // The section also holds the open details, so their height is taken off to centre the button
    // on the master's cells.
    const int altura = sectionSize(row) - view_.detailHeight(row);
    // At most 11 pixels, less in low rows: a height of 24 gives a side of 11 placed 6 down, a
    // height of 12 gives 8 placed 2 down.
    const int lado = std::min(11, altura - 4);
    return {(kExpandWidth - lado) / 2, sectionViewportPosition(row) + (altura - lado) / 2, lado,
            lado};
}

void GridIndicator::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    painter->save();
    if (expandButtons()) {
        // The mark of the current row beside the expand button, by the master's cells
        // (above its details when they are open).
        QStyleOptionHeader fundo;
        // The empty section is drawn over the full rectangle first, as the base class then paints
        // only to the right of the button's strip, which would otherwise have no background.
        initStyleOption(&fundo);
        fundo.rect = rect;
        style()->drawControl(QStyle::CE_HeaderSection, &fundo, painter, this);
        QRect marca = rect.adjusted(kExpandWidth, 0, 0, 0);
        marca.setHeight(rect.height() - view_.detailHeight(logicalIndex));
        QHeaderView::paintSection(painter, marca, logicalIndex);
    } else {
        QHeaderView::paintSection(painter, rect, logicalIndex);
    }
    painter->restore();
    if (const QRect botao = expandButtonRect(logicalIndex); !botao.isEmpty()) {
        // A box with a plus to open the row's details, a minus to close them.
        const QRect caixa(rect.left() + botao.left(),
                          rect.top() + botao.top() - sectionViewportPosition(logicalIndex),
                          botao.width(), botao.height());
        painter->save();
        painter->setPen(palette().color(QPalette::Mid).darker(130));
        painter->setBrush(palette().color(QPalette::Base));
        // An outline drawn with a pen covers one pixel more than the rectangle's size, hence the
        // cut at the right and at the bottom.
        painter->drawRect(caixa.adjusted(0, 0, -1, -1));
        painter->setPen(palette().color(QPalette::Text));
        const QPoint centro = caixa.center();
        painter->drawLine(centro.x() - 2, centro.y(), centro.x() + 2, centro.y());
        // The horizontal stroke is already there as the minus; the vertical one makes it a plus.
        if (!view_.isDetailExpanded(logicalIndex))
            painter->drawLine(centro.x(), centro.y() - 2, centro.x(), centro.y() + 2);
        painter->restore();
    }
    if (!boxes())
        return;
    // The box stands at the right edge and, like the button, beside the master's cells rather than
    // in the middle of open details.
    QRect caixa = rect;
    caixa.setLeft(rect.right() - kBoxWidth);
    caixa.setHeight(rect.height() - view_.detailHeight(logicalIndex));
    drawBox(painter, this, caixa, view_.rowCheckState(logicalIndex));
}

void GridIndicator::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int row = logicalIndexAt(p);
    // The expand button is tested before the check boxes, so it works with and without them. Off
    // the rows, where row is -1, its rectangle is empty and the click goes on.
    if (event->button() == Qt::LeftButton && expandButtonRect(row).contains(p)) {
        view_.setDetailExpanded(row, !view_.isDetailExpanded(row));
        return;
    }
    if (!boxes()) {
        QHeaderView::mousePressEvent(event);
        return;
    }
    // The base class does not see this press, so the table's own row selection stays out of it; a
    // click anywhere in the section toggles the row, not just one on the box.
    if (event->button() == Qt::LeftButton)
        view_.toggleRowSelection(row);
}

void GridIndicator::mouseReleaseEvent(QMouseEvent* event)
{
    // With check boxes the base class got no press, so it gets no release or move either; it would
    // otherwise see half a gesture.
    if (!boxes())
        QHeaderView::mouseReleaseEvent(event);
}

void GridIndicator::mouseMoveEvent(QMouseEvent* event)
{
    if (!boxes())
        QHeaderView::mouseMoveEvent(event);
}

// The corner's box: all records selected, some, none; a click selects all or none.
bool cornerEvent(GridTableView& view, QAbstractButton* corner, QEvent* event)
{
    // False hands the event on, and the corner keeps the table's usual look and behaviour.
    if (!view.options().checkBoxSelection)
        return false;
    // The button's own painting is skipped by returning true, so the header background has to be
    // drawn here before the box.
    if (event->type() == QEvent::Paint) {
        QPainter p(corner);
        QStyleOptionHeader header;
        header.initFrom(corner);
        header.rect = corner->rect();
        header.position = QStyleOptionHeader::OnlyOneSection;
        corner->style()->drawControl(QStyle::CE_Header, &header, &p, corner);
        QRect caixa = corner->rect();
        caixa.setLeft(caixa.right() - GridIndicator::kBoxWidth);
        drawBox(&p, corner, caixa, view.allCheckState());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // A partly selected view goes to all selected; only a full selection is cleared. selectAll
        // does nothing in a view without multiSelect.
        if (view.allCheckState() == Qt::Checked)
            view.clearSelection();
        else
            view.selectAll();
        return true;
    }
    // Presses are swallowed too: if the button saw them, it would go down and set off the table's
    // own select-all beside the one done above.
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick;
}

}  // namespace zol
