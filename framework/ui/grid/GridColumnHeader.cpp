/*
 * Draws a filter button inside each wide enough section that hasFilterButton approves, and turns a
 * left press on it into a call to onFilterButton instead of a header click. Painting and hit
 * testing share buttonIn and the same width limit, so the button seen is the area that reacts. A
 * flag set by the press makes the matching release disappear too, which keeps the base class from
 * handling half a click.
 */
#include "framework/ui/grid/GridColumnHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>

namespace zol {

GridColumnHeader::GridColumnHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // A QHeaderView created directly is not clickable by default, and without this it would not
    // emit sectionClicked, which the sorting depends on.
    setSectionsClickable(true);
}

QRect GridColumnHeader::buttonIn(const QRect& section) const
{
    // Two pixels stay free above and below in a low header. For a section 100 wide and 24 high at
    // the origin, the side is 16 and the button covers x 84 to 97 and y 3 to 18, leaving two
    // pixels at the right.
    const int lado = std::min(kButtonWidth, section.height() - 4);
    return {section.right() - kButtonWidth + 1, section.center().y() - lado / 2, kButtonWidth - 2,
            lado};
}

QRect GridColumnHeader::filterButtonRect(int logical) const
{
    // The range is checked before the callback runs, so a press outside the sections, where the
    // index is -1, never reaches it. An unset callback means no buttons at all.
    if (logical < 0 || logical >= count() || isSectionHidden(logical) || !hasFilterButton ||
        !hasFilterButton(logical))
        return {};
    const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
    // A section must be wider than twice the button, so 32 pixels give none and 33 do.
    // paintSection repeats this limit, and the two must change together.
    return section.width() > 2 * kButtonWidth ? buttonIn(section) : QRect();
}

void GridColumnHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    const bool botao =
        hasFilterButton && hasFilterButton(logicalIndex) && rect.width() > 2 * kButtonWidth;
    if (!botao) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The section as Qt draws it, its caption kept clear of the button (and elided short of
    // it: the column's tip then shows it whole).
    painter->save();
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    // Only the background and frame are drawn here. Drawing the whole header control would put the
    // caption at full width, under the button.
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    QStyleOptionHeader rotulo = opt;
    rotulo.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &opt, this);
    rotulo.rect.setRight(std::min(rotulo.rect.right(), rect.right() - kButtonWidth));
    if (opt.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader seta = opt;
        seta.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &opt, this);
        // An arrow the style places at the right edge would be covered by the button, so it moves
        // left of it; the caption then ends before the arrow.
        if (seta.rect.right() > rect.right() - kButtonWidth)
            seta.rect.moveRight(rect.right() - kButtonWidth);
        rotulo.rect.setRight(std::min(rotulo.rect.right(), seta.rect.left() - 2));
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &seta, painter, this);
    }
    rotulo.text = QFontMetrics(painter->font())
                      .elidedText(opt.text, Qt::ElideRight, std::max(0, rotulo.rect.width()));
    style()->drawControl(QStyle::CE_HeaderLabel, &rotulo, painter, this);
    painter->restore();

    const QRect caixa = buttonIn(rect);
    const bool filtrada = isFiltered && isFiltered(logicalIndex);
    painter->save();
    if (filtrada) {
        painter->setPen(palette().color(QPalette::Highlight));
        painter->setBrush(palette().color(QPalette::Highlight).lighter(170));
        // The outline reaches one pixel past the rectangle's size at the right and bottom, hence
        // the reduction.
        painter->drawRoundedRect(caixa.adjusted(0, 0, -1, -1), 2, 2);
    }
    QStyleOption seta;
    seta.initFrom(this);
    seta.rect = caixa.adjusted(2, 3, -2, -3);
    if (filtrada)
        seta.palette.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight).darker());
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &seta, painter, this);
    painter->restore();
}

void GridColumnHeader::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int logical = logicalIndexAt(p);
    // Only the left button opens the filter; other buttons go on to Qt's own handling.
    if (event->button() == Qt::LeftButton && filterButtonRect(logical).contains(p)) {
        // Set before the callback, so a release that arrives while the callback is still running
        // is already recognised.
        pressedOnButton_ = true;
        if (onFilterButton)
            onFilterButton(logical, viewport()->mapToGlobal(
                                        QPoint(sectionViewportPosition(logical), height())));
        return;
    }
    // Clears a mark left by an earlier press whose release never came here; otherwise this press
    // would lose its own release.
    pressedOnButton_ = false;
    QHeaderView::mousePressEvent(event);
}

void GridColumnHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // The press opened the drop-down: its release is no click on the column.
    if (std::exchange(pressedOnButton_, false))
        return;
    QHeaderView::mouseReleaseEvent(event);
}

}  // namespace zol
