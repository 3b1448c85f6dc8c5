// A fixed side of a banded view: a table over the view's own rows that shows only the
// columns of that side's fixed bands and stays where the scrolling columns pass under it.

#include "framework/ui/grid/GridFixedColumns.h"

#include <QHeaderView>
#include <QScrollBar>

namespace zol {

GridFixedColumns::GridFixedColumns(GridBandedTableView& view, GridBandFixedKind side)
    : QTableView(view.tableView()), view_(view), table_(*view.tableView()), side_(side)
{
    setObjectName(view.objectName() + (side == GridBandFixedKind::Left
                                           ? QStringLiteral("_fixosEsquerda")
                                           : QStringLiteral("_fixosDireita")));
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
    connect(table_.verticalHeader(), &QHeaderView::sectionResized, this,
            [this](int row, int, int height) { setRowHeight(row, height); });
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
    verticalHeader()->setDefaultSectionSize(table_.verticalHeader()->defaultSectionSize());
    setShowGrid(table_.showGrid());  // grouped views draw their lines around group rows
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
}

int GridFixedColumns::columnX(int logicalColumn) const
{
    return horizontalHeader()->sectionPosition(logicalColumn);
}

}  // namespace zol
