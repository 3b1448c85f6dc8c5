#include "service/window/StatusShape.h"

#include <QPainter>

namespace vardeck {

StatusShape::StatusShape(QWidget* parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
}

void StatusShape::SetBrushColor(const QColor& color)
{
    if (color == brush_)
        return;
    brush_ = color;
    update();
}

void StatusShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(brush_);
    const qreal side = std::min(width(), height()) - 2;
    painter.drawEllipse(QRectF((width() - side) / 2, (height() - side) / 2, side, side));
}

}  // namespace vardeck
