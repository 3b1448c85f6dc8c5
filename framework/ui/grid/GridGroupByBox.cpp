// The view's group-by box: the columns grouped, as buttons in their order, and the drops
// that group, reorder and ungroup.

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleOptionButton>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {
namespace {

// Space left of the first button, and above and below the buttons in sizeHint().
constexpr int kMargin = 6;
constexpr int kGap = 16;  // between buttons: room for the arrow from one level to the next

}  // namespace

const QString& GridGroupByBox::prompt()
{
    // Static because the method returns a reference, which has to outlive the call.
    static const QString texto =
        QStringLiteral("Arraste o cabeçalho de uma coluna aqui para agrupar por ela");
    return texto;
}

// Starts hidden; setGroupByBoxVisible() shows it. Without setAcceptDrops() the drag handlers below
// would not be called.
GridGroupByBox::GridGroupByBox(GridTableView& view) : QFrame(&view), view_(view)
{
    setObjectName(QStringLiteral("painelAgrupar"));
    setFrameShape(QFrame::StyledPanel);
    setAcceptDrops(true);
    setVisible(false);
}

void GridTableView::buildGroupByBox()
{
    // Must run before setGroupByBoxVisible() or refresh() is used on the box; the view, as its
    // parent, deletes it.
    groupBox_ = new GridGroupByBox(*this);
}

QWidget* GridTableView::groupByBox() const
{
    return groupBox_;
}

void GridTableView::setGroupByBoxVisible(bool on)
{
    groupBoxVisible_ = on;
    groupBox_->setVisible(on);
}

// Needed after a change of the grouping. The button rectangles are worked out at each use, so
// there is no cached layout to update, just the tooltip, the size and the painting.
void GridGroupByBox::refresh()
{
    setToolTip(view_.groupedColumns().empty() ? QString()
                                              : QStringLiteral("Arraste um botão de volta ao "
                                                               "cabeçalho para desagrupar"));
    updateGeometry();
    update();
}

QSize GridGroupByBox::sizeHint() const
{
    return {QFrame::sizeHint().width(), fontMetrics().height() + 2 * kMargin + 8};
}

// One rectangle for each grouped column, in level order, shared by painting and hit testing. With
// a font height of 16 and a box 36 high, a button is 24 high at y 6; a text 60 wide gives a button
// of 80 at x 6, and the next starts at 102.
std::vector<QRect> GridGroupByBox::buttonRects() const
{
    std::vector<QRect> rects;
    int x = kMargin;
    const int altura = fontMetrics().height() + 8;
    for (GridColumn* c : view_.groupedColumns()) {
        // Has to be the same text that paintEvent() draws, sort arrow included, or the button
        // would not fit it.
        const QString texto =
            view_.model().headerData(view_.indexOf(c), Qt::Horizontal).toString() +
            (c->SortDescending ? QStringLiteral(" ▼") : QStringLiteral(" ▲"));
        const int largura = fontMetrics().horizontalAdvance(texto) + 20;
        rects.emplace_back(x, (height() - altura) / 2, largura, altura);
        x += largura + kGap;
    }
    return rects;
}

// The index returned is also the position in groupedColumns(); -1 means a gap or the empty area.
int GridGroupByBox::buttonAt(const QPoint& pos) const
{
    const std::vector<QRect> rects = buttonRects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(pos))
            return int(i);
    return -1;
}

// Counts the buttons whose centre lies left of the point, which gives the level a drop there would
// insert at: between the centres of the first and second button it is 1.
int GridGroupByBox::levelAt(const QPoint& pos) const
{
    const std::vector<QRect> rects = buttonRects();
    int level = 0;
    for (const QRect& r : rects)
        if (pos.x() > r.center().x())
            ++level;
    return level;
}

void GridGroupByBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    const std::vector<GridColumn*> grouped = view_.groupedColumns();
    if (grouped.empty()) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   prompt());
        return;
    }
    const std::vector<QRect> rects = buttonRects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        QStyleOptionButton botao;
        botao.initFrom(this);
        // Set after initFrom(), which fills in the rectangle of the whole box.
        botao.rect = rects[i];
        botao.text =
            view_.model().headerData(view_.indexOf(grouped[i]), Qt::Horizontal).toString() +
            (grouped[i]->SortDescending ? QStringLiteral(" ▼") : QStringLiteral(" ▲"));
        botao.state |= QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButton, &botao, &p, this);
        if (i + 1 < rects.size()) {
            // The next level hangs from this one.
            p.setPen(palette().color(QPalette::WindowText));
            // For buttons at x 6 (80 wide) and x 102, the line runs from 88 to 99, leaving a few
            // pixels free at each end.
            const int y = rects[i].center().y();
            const int x0 = rects[i].right() + 3, x1 = rects[i + 1].left() - 3;
            p.drawLine(x0, y, x1, y);
            p.drawLine(x1 - 4, y - 3, x1, y);
            p.drawLine(x1 - 4, y + 3, x1, y);
        }
    }
}

void GridGroupByBox::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags that carry no column of this view's making are left unaccepted, so Qt offers no drop
    // here.
    if (view_.columnOfDragData(event->mimeData()))
        event->acceptProposedAction();
}

void GridGroupByBox::dragMoveEvent(QDragMoveEvent* event)
{
    if (view_.columnOfDragData(event->mimeData()))
        event->acceptProposedAction();
}

void GridGroupByBox::dropEvent(QDropEvent* event)
{
    GridColumn* c = view_.columnOfDragData(event->mimeData());
    if (!c)
        return;
    event->acceptProposedAction();
    // With A, B and C grouped, dropping A just past the centre of B counts two buttons, A itself
    // among them; less one, A lands at level 1 and the order is B, A, C. An ungrouped column has a
    // negative GroupIndex and keeps the counted level.
    int level = levelAt(event->position().toPoint());
    // A button moved to the right passes over its own place.
    if (c->GroupIndex >= 0 && level > c->GroupIndex)
        --level;
    view_.groupBy(c, level);
}

void GridGroupByBox::mousePressEvent(QMouseEvent* event)
{
    // Just remembers the button; mouseMoveEvent() starts the drag once the pointer has gone far
    // enough.
    pressed_ = event->button() == Qt::LeftButton ? buttonAt(event->position().toPoint()) : -1;
    pressPos_ = event->position().toPoint();
    QFrame::mousePressEvent(event);
}

void GridGroupByBox::mouseMoveEvent(QMouseEvent* event)
{
    if (pressed_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance())
        return;
    const std::vector<GridColumn*> grouped = view_.groupedColumns();
    // The columns are read afresh, as the grouping may have changed since the press; the bounds
    // check covers a shorter list.
    GridColumn* c = pressed_ < int(grouped.size()) ? grouped[std::size_t(pressed_)] : nullptr;
    // Cleared before startDrag, so that later moves of the same press do not start a second drag.
    pressed_ = -1;
    if (c && view_.startDrag)
        view_.startDrag(view_.columnDragData(c), this);
}

void GridGroupByBox::contextMenuEvent(QContextMenuEvent* event)
{
    const int botao = buttonAt(event->pos());
    const std::vector<GridColumn*> grouped = view_.groupedColumns();
    // exec() below blocks until the menu closes, so the menu can live on the stack and its actions
    // can capture the column.
    QMenu menu(this);
    if (botao >= 0) {
        GridColumn* c = grouped[std::size_t(botao)];
        menu.addAction(QStringLiteral("Desagrupar"), this, [this, c] { view_.ungroup(c); });
        menu.addAction(QStringLiteral("Inverter ordem"), this, [this, c] {
            // The direction has to change first, because applySort() works from the columns'
            // current state.
            c->SortDescending = !c->SortDescending;
            view_.applySort();
        });
        menu.addSeparator();
    }
    QAction* expandir = menu.addAction(QStringLiteral("Expandir tudo"), this,
                                       [this] { view_.setAllExpanded(true); });
    QAction* recolher = menu.addAction(QStringLiteral("Recolher tudo"), this,
                                       [this] { view_.setAllExpanded(false); });
    expandir->setEnabled(!grouped.empty());
    recolher->setEnabled(!grouped.empty());
    menu.exec(event->globalPos());
}

}  // namespace zol
