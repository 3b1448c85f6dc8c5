// A fixed side of a banded view: a table over the view's own rows that shows only the
// columns of that side's fixed bands and stays where the scrolling columns pass under it.

#include "framework/ui/grid/GridFixedColumns.h"

#include <QHeaderView>
#include <QScrollBar>

#include "framework/ui/grid/GridColumnHeader.h"

namespace zol {
namespace {

// The rows of a fixed part: sized by the part's view alone (the table's heights), never by
// the header's own text, which is hidden.
class RowsOfTheTable final : public QHeaderView {
public:
    explicit RowsOfTheTable(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        setMinimumSectionSize(1);
        setSectionResizeMode(QHeaderView::ResizeToContents);
    }

protected:
    QSize sectionSizeFromContents(int) const override { return {0, 0}; }
};

}  // namespace

GridFixedColumns::GridFixedColumns(GridBandedTableView& view, GridBandFixedKind side)
    : QTableView(view.tableView()), view_(view), table_(*view.tableView()), side_(side)
{
    setObjectName(view.objectName() + (side == GridBandFixedKind::Left
                                           ? QStringLiteral("_fixosEsquerda")
                                           : QStringLiteral("_fixosDireita")));
    // The same headers as the table's: filter buttons and captions alike.
    auto* cabecalho = new GridColumnHeader(this);
    const auto* dela = static_cast<const GridColumnHeader*>(table_.horizontalHeader());
    cabecalho->hasFilterButton = dela->hasFilterButton;
    cabecalho->isFiltered = dela->isFiltered;
    cabecalho->onFilterButton = dela->onFilterButton;
    cabecalho->setDefaultAlignment(dela->defaultAlignment());
    setHorizontalHeader(cabecalho);
    setVerticalHeader(new RowsOfTheTable(this));
    setModel(table_.model());
    setSelectionModel(table_.selectionModel());
    setItemDelegate(table_.itemDelegate());
    setSelectionBehavior(table_.selectionBehavior());
    setEditTriggers(table_.editTriggers());
    setAlternatingRowColors(table_.alternatingRowColors());
    setVerticalScrollMode(table_.verticalScrollMode());
    // The keys stay with the view's table, which handles them for the whole view.
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    setContextMenuPolicy(Qt::CustomContextMenu);

    connect(table_.verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, table_.verticalScrollBar(),
            &QScrollBar::setValue);
    // The table's rows change height one by one (an open master row) or all together (their
    // contents measured again): this part follows them once, however many changed.
    connect(table_.verticalHeader(), &QHeaderView::sectionResized, this,
            [this] { followRowsLater(); });
    connect(table_.verticalHeader(), &QHeaderView::geometriesChanged, this,
            [this] { followRowsLater(); });
    // A fixed column's header sorts, resizes and offers its menu as the table's does.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit table_.horizontalHeader()->sectionClicked(logical); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                // Only a width the user gives a column shown here: sections this part
                // hides, or lays out again when the rows change, leave the table alone.
                if (!following_ && size > 0 && isMine(logical))
                    table_.setColumnWidth(logical, size);
            });
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) {
                view_.showHeaderMenu(horizontalHeader()->mapToGlobal(p),
                                     horizontalHeader()->logicalIndexAt(p));
            });
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        emit table_.customContextMenuRequested(
            table_.viewport()->mapFromGlobal(viewport()->mapToGlobal(p)));
    });
    hide();
}

int GridFixedColumns::sizeHintForRow(int row) const
{
    return table_.rowHeight(row);
}

void GridFixedColumns::followRows()
{
    rowsPending_ = false;
    verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
}

void GridFixedColumns::followRowsLater()
{
    if (rowsPending_ || !isVisible())
        return;
    rowsPending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { followRows(); }, Qt::QueuedConnection);
}

bool GridFixedColumns::isMine(int logicalColumn) const
{
    const GridColumn* c = view_.column(logicalColumn);
    return c && c->BandIndex >= 0 && c->BandIndex < view_.bandCount() &&
           view_.fixedKind(c->BandIndex) == side_ && !table_.isColumnHidden(logicalColumn);
}

void GridFixedColumns::follow()
{
    following_ = true;
    const QHeaderView* fonte = table_.horizontalHeader();
    QHeaderView* proprio = horizontalHeader();
    for (int visual = 0; visual < fonte->count(); ++visual) {
        const int atual = proprio->visualIndex(fonte->logicalIndex(visual));
        if (atual != visual)
            proprio->moveSection(atual, visual);
    }
    width_ = 0;
    int primeira = -1;
    for (int visual = 0; visual < fonte->count(); ++visual) {
        const int logical = fonte->logicalIndex(visual);
        const bool meu = isMine(logical);
        setColumnHidden(logical, !meu);
        if (!meu)
            continue;
        setColumnWidth(logical, fonte->sectionSize(logical));
        width_ += fonte->sectionSize(logical);
        if (primeira < 0)
            primeira = logical;
    }
    following_ = false;
    if (width_ == 0) {
        hide();
        return;
    }
    setShowGrid(table_.showGrid());  // grouped views draw their lines around group rows
    followRows();
    proprio->setFixedHeight(fonte->isVisible() ? fonte->height() : 0);
    const QRect area = table_.viewport()->geometry();
    int x = area.left();
    // The right side sits at the view's right edge, or where its columns really are when
    // the whole table fits and nothing scrolls under it.
    if (side_ == GridBandFixedKind::Right)
        x = std::min(area.left() + fonte->sectionViewportPosition(primeira),
                     area.right() + 1 - width_);
    setGeometry(x, area.top() - proprio->height(), width_, area.height() + proprio->height());
    verticalScrollBar()->setValue(table_.verticalScrollBar()->value());
    show();
    raise();
    makeRoomForDetails();
}

void GridFixedColumns::makeRoomForDetails()
{
    const QWidget* painel = view_.detailPanel();
    if (!painel || !painel->isVisible()) {
        clearMask();
        return;
    }
    const QRect buraco(painel->mapTo(&table_, QPoint(0, 0)) - pos(), painel->size());
    if (!rect().intersects(buraco)) {
        clearMask();
        return;
    }
    setMask(QRegion(rect()).subtracted(QRegion(buraco)));
}

int GridFixedColumns::columnX(int logicalColumn) const
{
    return horizontalHeader()->sectionPosition(logicalColumn);
}

}  // namespace zol
