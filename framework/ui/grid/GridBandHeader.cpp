// Band headers: drawn over the columns of each band, moved, resized, hidden and shown.

#include "framework/ui/grid/GridBandHeader.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>
#include <algorithm>

#include "framework/ui/grid/GridBandedTableView.h"

namespace zol {

namespace {
// Draws the band captions above the table and turns mouse gestures on them into band changes.
// bandRect works out a band's place from the columns under it, and painting, hit testing, edge
// resizing and dropping start from it, so no band geometry is stored here. A press notes the band
// and whether its edge was grabbed, moves then resize it or start a drag, and the release drops
// the band and clears that state. Resizing and menu toggles write to the band and call applyBands;
// a drop goes through moveBand.
constexpr int kResizeMargin = 4;  // pixels either side of a band's right edge
}

GridBandHeader::GridBandHeader(GridBandedTableView& view) : QWidget(&view), view_(view)
{
    setObjectName(view.objectName() + QStringLiteral("_bandas"));
    // Without tracking, moves would arrive only while a button is down, and the split cursor over
    // an edge would not show.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

int GridBandHeader::rowHeight() const
{
    return fontMetrics().height() + 8;
}

QSize GridBandHeader::sizeHint() const
{
    // One row is kept when every band is hidden, so there is still a place to right-click for the
    // menu that shows them again.
    return {100, rowHeight() * std::max(1, view_.bandDepth())};
}

bool GridBandHeader::fixedBand(int band) const
{
    return view_.fixedKind(band) != GridBandFixedKind::None;
}

QRect GridBandHeader::bandRect(int band) const
{
    if (band < 0 || band >= view_.bandCount() || !view_.bandShown(band))
        return {};
    // The span starts inverted, so a band with no shown column ends with left not below right and
    // gives an empty rectangle.
    int esquerda = INT_MAX, direita = INT_MIN;
    for (int i = 0; i < view_.columnCount(); ++i) {
        const std::vector<int> cadeia = view_.bandChain(view_.column(i)->BandIndex);
        if (std::find(cadeia.begin(), cadeia.end(), band) == cadeia.end())
            continue;
        const auto [x, largura] = view_.columnSpan(i);
        if (largura <= 0)
            continue;
        esquerda = std::min(esquerda, x - this->x());
        direita = std::max(direita, x - this->x() + largura);
    }
    if (esquerda >= direita)
        return {};
    const int nivel = view_.bandLevel(band);
    // A band whose nested bands are all hidden counts as a leaf and reaches the bottom row. With a
    // depth of 2, such a band at level 0 is 2 rows high.
    bool folha = true;
    for (int b = 0; b < view_.bandCount() && folha; ++b)
        folha = !(view_.band(b).ParentIndex == band && view_.bandShown(b));
    const int linhas = folha ? std::max(1, view_.bandDepth() - nivel) : 1;
    return {esquerda, nivel * rowHeight(), direita - esquerda, linhas * rowHeight()};
}

int GridBandHeader::bandAt(const QPoint& pos) const
{
    // Fixed bands lie over the scrolling ones.
    for (bool fixas : {true, false})
        for (int b = 0; b < view_.bandCount(); ++b)
            if (fixedBand(b) == fixas && bandRect(b).contains(pos))
                return b;
    return -1;
}

void GridBandHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto [inicio, fim] = view_.scrollingArea();
    const QRect rolagem(inicio - x(), 0, fim - inicio, height());
    // Scrolling bands go first, clipped to the stretch between the fixed parts, then the fixed
    // ones on top of them.
    for (bool fixas : {false, true}) {
        painter.setClipRect(fixas ? rect() : rolagem);
        for (int b = 0; b < view_.bandCount(); ++b) {
            const QRect r = bandRect(b);
            if (r.isEmpty() || fixedBand(b) != fixas)
                continue;
            QStyleOptionHeader opt;
            opt.initFrom(this);
            opt.rect = r;
            opt.text = view_.band(b).Caption;
            opt.textAlignment = Qt::AlignCenter;
            opt.section = b;
            opt.position = QStyleOptionHeader::Middle;
            opt.orientation = Qt::Horizontal;
            if (b == pressed_ && dragging_)
                opt.state |= QStyle::State_Sunken;
            style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
        }
    }
    if (dragging_ && dropX_ >= 0) {
        painter.setClipping(false);
        painter.fillRect(QRect(dropX_ - 1, 0, 3, height()), palette().highlight());
    }
}

// Where a band dragged to x goes among its siblings (their order counts from 0).
int GridBandHeader::dropPosition(int band, int x) const
{
    const int pai = view_.band(band).ParentIndex;
    const GridBandFixedKind lado = view_.fixedKind(band);
    std::vector<std::pair<int, int>> irmaos;  // (position, centre)
    for (int b = 0; b < view_.bandCount(); ++b)
        if (view_.band(b).ParentIndex == pai && view_.fixedKind(b) == lado)
            if (const QRect r = bandRect(b); !r.isEmpty())
                irmaos.emplace_back(view_.band(b).Position, r.center().x());
    if (irmaos.empty())
        return -1;
    std::sort(irmaos.begin(), irmaos.end());
    int posicao = 0;
    for (const auto& [pos, centro] : irmaos)
        if (x > centro)
            posicao = pos + 1;
    // posicao still counts the dragged band itself, while moveBand takes it out before inserting.
    // With siblings 0, 1, 2 centred at 50, 150, 250, band 0 dropped at 200 passes two centres:
    // posicao is 2 and the result 1, between the others.
    return posicao > view_.band(band).Position ? posicao - 1 : posicao;
}

void GridBandHeader::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    pressAt_ = event->position().toPoint();
    pressed_ = bandAt(pressAt_);
    dragging_ = false;
    resizing_ = false;
    // A press just left of the next band's edge resizes the band to its left.
    for (int b = 0; b < view_.bandCount(); ++b) {
        // For a right edge whose last pixel is 99, presses from 96 to 103 grab it. This overrides
        // what bandAt found, as the pixels past the edge may belong to the neighbour.
        const QRect r = bandRect(b);
        if (!r.isEmpty() && r.contains(pressAt_.x() - kResizeMargin, pressAt_.y()) &&
            std::abs(r.right() + 1 - pressAt_.x()) <= kResizeMargin) {
            pressed_ = b;
            resizing_ = true;
        }
    }
}

void GridBandHeader::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (pressed_ < 0) {
        bool borda = false;
        for (int b = 0; b < view_.bandCount() && !borda; ++b) {
            const QRect r = bandRect(b);
            borda = !r.isEmpty() && r.top() <= p.y() && p.y() <= r.bottom() &&
                    std::abs(r.right() + 1 - p.x()) <= kResizeMargin;
        }
        setCursor(borda ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    if (resizing_) {
        // Taken again on each move, because applyBands lays the columns out anew. With the left
        // edge at 40, a pointer at 140 asks for 100 pixels and one at 50 for the minimum of 16.
        const QRect r = bandRect(pressed_);
        view_.band(pressed_).Width = std::max(16, p.x() - r.left());
        view_.applyBands();
        return;
    }
    // Until the pointer has gone the platform's drag distance, the press counts as a click and
    // moves nothing.
    if (!dragging_ && (p - pressAt_).manhattanLength() >= QApplication::startDragDistance())
        dragging_ = true;
    if (dragging_) {
        dropX_ = p.x();
        update();
    }
}

void GridBandHeader::mouseReleaseEvent(QMouseEvent* event)
{
    if (dragging_ && pressed_ >= 0) {
        const int posicao = dropPosition(pressed_, event->position().toPoint().x());
        if (posicao >= 0 && posicao != view_.band(pressed_).Position)
            view_.moveBand(pressed_, posicao);
    }
    pressed_ = -1;
    dragging_ = resizing_ = false;
    dropX_ = -1;
    update();
}

QMenu* GridBandHeader::customizationMenu()
{
    if (!view_.quickBandCustomization || view_.bandCount() == 0)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuBandas"));
    for (int b = 0; b < view_.bandCount(); ++b) {
        const QString recuo(view_.bandLevel(b) * 4, QLatin1Char(' '));
        QAction* a = menu->addAction(recuo + view_.band(b).Caption);
        a->setCheckable(true);
        a->setChecked(view_.band(b).Visible);
        // Connected after setChecked, so filling the menu triggers no layout. The band is captured
        // by index, since a reference into the band list could go stale when a band is added.
        connect(a, &QAction::toggled, this, [this, b](bool on) {
            view_.band(b).Visible = on;
            view_.applyBands();
        });
    }
    return menu;
}

void GridBandHeader::contextMenuEvent(QContextMenuEvent* event)
{
    if (QMenu* menu = customizationMenu()) {
        // popup returns at once, so the menu has to free itself on closing; otherwise each right
        // click would leave another child on this widget.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
    }
}

}  // namespace zol
