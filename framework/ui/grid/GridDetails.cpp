// Detail levels inside their master rows: the expand button of each master row, the panel
// of the levels' views that opens below the master's cells, and the master row made taller
// to hold it while it is open.

#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {

GridDetailPanel::GridDetailPanel(GridTableView& master)
    : QFrame(master.tableView()->viewport()), master_(master)
{
    setObjectName(master.objectName() + QStringLiteral("_detalhes"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    // Indented under the master's cells, as the levels sit below their master.
    layout->setContentsMargins(24, 2, 2, 4);
    layout->setSpacing(2);
    hide();
}

void GridDetailPanel::addLevel(GridTableView* level)
{
    auto* nome = new QLabel(level->name(), this);
    QFont negrito = nome->font();
    negrito.setBold(true);
    nome->setFont(negrito);
    layout()->addWidget(nome);
    layout()->addWidget(level);
    level->show();
    levels_.emplace_back(level, nome);
    // A single level needs no name over it.
    for (const auto& [v, rotulo] : levels_)
        rotulo->setVisible(levels_.size() > 1);
}

int GridDetailPanel::preferredHeight() const
{
    const QMargins m = layout()->contentsMargins();
    int altura = m.top() + m.bottom() + 2 * frameWidth();
    int n = 0;
    for (const auto& [v, rotulo] : levels_) {
        if (!v)
            continue;
        if (rotulo->isVisibleTo(this))
            altura += rotulo->sizeHint().height() + layout()->spacing();
        altura += v->heightForRows(std::clamp(v->recordCount(), 1, kRowsShown));
        altura += n++ > 0 ? layout()->spacing() : 0;
    }
    return altura;
}

// ---------------------------------------------------------------- the master's table

void GridTable::keepRowHeights(std::vector<int> changedRows)
{
    QHeaderView* rows = verticalHeader();
    rows->length();  // a measuring already due, of what changed before
    keptHeights_.resize(std::size_t(rows->count()));
    for (int r = 0; r < rows->count(); ++r)
        keptHeights_[std::size_t(r)] = rows->sectionSize(r);
    changedRows_ = std::move(changedRows);
    keeping_ = true;
}

void GridTable::releaseRowHeights()
{
    verticalHeader()->length();  // the measuring the resizes set off, with the heights kept
    keeping_ = false;
    keptHeights_.clear();
    changedRows_.clear();
}

std::optional<int> GridTable::keptRowHeight(int row) const
{
    if (!keeping_ || row < 0 || row >= int(keptHeights_.size()) ||
        std::find(changedRows_.begin(), changedRows_.end(), row) != changedRows_.end())
        return std::nullopt;
    return keptHeights_[std::size_t(row)];
}

int GridTable::sizeHintForRow(int row) const
{
    if (const std::optional<int> kept = keptRowHeight(row))
        return *kept;
    return QTableView::sizeHintForRow(row);
}

// ---------------------------------------------------------------- the master view

void GridTableView::buildDetails()
{
    const auto coloca = [this] { placeDetailPanel(); };
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, coloca);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, this, coloca);
    connect(groups_, &QAbstractItemModel::layoutChanged, this, coloca);
    connect(groups_, &QAbstractItemModel::modelReset, this, coloca);
    connect(groups_, &QAbstractItemModel::rowsInserted, this, coloca);
    connect(groups_, &QAbstractItemModel::rowsRemoved, this, coloca);
    // Records inserted, deleted or read again are other records: what was open closes.
    const auto fecha = [this] { collapseDetails(); };
    connect(model_, &QAbstractItemModel::modelReset, this, fecha);
    connect(model_, &QAbstractItemModel::rowsInserted, this, fecha);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, fecha);
    // The levels show the current master's details: another master closes them.
    connect(model_, &DataSetTableModel::currentRecordChanged, this, [this] {
        if (detailRecord_ >= 0 && model_->currentRow() != detailRecord_)
            collapseDetails();
    });
}

void GridTableView::addChildLevel(GridTableView* child)
{
    children_.emplace_back(child);
    if (!detailPanel_)
        detailPanel_ = new GridDetailPanel(*this);
    static_cast<GridDetailPanel*>(detailPanel_)->addLevel(child);
    // The indicator widens for the expand buttons.
    QMetaObject::invokeMethod(table_, "updateGeometries");
    table_->verticalHeader()->viewport()->update();
}

bool GridTableView::hasDetailLevels() const
{
    return std::any_of(children_.begin(), children_.end(), [](const auto& c) { return c; });
}

QWidget* GridTableView::detailPanel() const
{
    return detailPanel_;
}

bool GridTableView::isDetailExpanded(int row) const
{
    return detailRecord_ >= 0 && row >= 0 && recordOfRow(row) == detailRecord_;
}

void GridTableView::setDetailExpanded(int row, bool expanded)
{
    if (!hasDetailLevels())
        return;
    const int record = recordOfRow(row);
    if (!expanded) {
        if (record >= 0 && record == detailRecord_)
            collapseDetails();
        return;
    }
    if (record < 0)
        return;
    // The levels follow the current master: the row's record becomes current first (a
    // pending edit that cannot be posted keeps the dataset, and the panel, where they are).
    if (model_->currentRow() != record)
        focusRow(row);
    if (model_->currentRow() != record)
        return;
    detailRecord_ = record;
    placeDetailPanel();
}

void GridTableView::collapseDetails()
{
    if (detailRecord_ < 0 && detailTallRow_ < 0)
        return;
    detailRecord_ = -1;
    placeDetailPanel();
}

int GridTableView::detailHeight(int row) const
{
    return row >= 0 && row == detailTallRow_ ? detailTallBy_ : 0;
}

int GridTableView::detailRowHeight(int row) const
{
    return row >= 0 && row == detailTallRow_ ? detailCellsHeight_ + detailTallBy_ : 0;
}

int GridTableView::detailPanelHeight() const
{
    return detailPanel_ ? static_cast<GridDetailPanel*>(detailPanel_)->preferredHeight() : 0;
}

int GridTableView::heightForRows(int rows) const
{
    // The view's own parts (group-by box, find panel, footer, navigator, bands) as its
    // layout lays them out, and the table as tall as the rows asked for.
    const int partes = layout()->sizeHint().height() - table_->sizeHint().height();
    const QHeaderView* cabecalho = table_->horizontalHeader();
    const QScrollBar* barra = table_->horizontalScrollBar();
    return partes + (cabecalho->isHidden() ? 0 : cabecalho->sizeHint().height()) +
           rows * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() +
           (barra->maximum() > 0 ? barra->sizeHint().height() : 0);
}

// The open master row is as tall as its cells were and the panel; the panel lies over the
// lower part, the width of the viewport, wherever the rows have scrolled.
void GridTableView::placeDetailPanel()
{
    // Resizing the row may scroll or resize the viewport, which asks for this again.
    if (!detailPanel_ || placingDetail_)
        return;
    const QScopedValueRollback<bool> colocando(placingDetail_, true);
    const int row = detailRecord_ >= 0 ? rowOfRecord(detailRecord_) : -1;
    QHeaderView* indicador = table_->verticalHeader();
    // Once a row is to be resized, only the rows resized here are measured again: the
    // others keep their heights (scrolling, which only moves the panel, measures nothing).
    auto* tabela = static_cast<GridTable*>(table_);
    bool mantidas = false;
    const auto mantem = [&] {
        if (!std::exchange(mantidas, true))
            tabela->keepRowHeights({detailTallRow_, row});
    };
    const auto solta = qScopeGuard([&] {
        if (mantidas)
            tabela->releaseRowHeights();
    });
    if (detailTallRow_ >= 0 && detailTallRow_ != row) {
        mantem();
        const int antiga = std::exchange(detailTallRow_, -1);
        if (antiga < rowCount()) {
            if (indicador->sectionResizeMode(antiga) == QHeaderView::ResizeToContents)
                table_->resizeRowToContents(antiga);
            else
                indicador->resizeSection(antiga, detailCellsHeight_);
        }
    }
    if (row < 0) {
        detailPanel_->hide();
        detailPlaced();
        return;
    }
    const int painel = detailPanelHeight();
    if (detailTallRow_ != row)
        detailCellsHeight_ = table_->rowHeight(row);
    detailTallRow_ = row;
    detailTallBy_ = painel;
    // The rows' cap (a few lines of text) leaves room for the details; the cells keep to it.
    const int altura = detailCellsHeight_ + painel;
    if (table_->rowHeight(row) != altura) {
        mantem();
        if (indicador->maximumSectionSize() < altura)
            indicador->setMaximumSectionSize(altura);
        indicador->resizeSection(row, altura);
    }
    // To the row's end (a table with its grid adds the line below the row).
    detailPanel_->setGeometry(0, table_->rowViewportPosition(row) + detailCellsHeight_,
                              table_->viewport()->width(),
                              std::max(painel, table_->rowHeight(row) - detailCellsHeight_));
    detailPanel_->show();
    detailPanel_->raise();
    detailPlaced();
}

}  // namespace zol
