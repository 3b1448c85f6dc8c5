#pragma once

#include <QColor>
#include <QWidget>

namespace vardeck {

// A round lamp in one colour: the connection status at a glance.
class StatusShape : public QWidget {
    Q_OBJECT
public:
    explicit StatusShape(QWidget* parent = nullptr);

    QColor BrushColor() const { return brush_; }
    void SetBrushColor(const QColor& color);

    QSize sizeHint() const override { return {26, 26}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor brush_ = Qt::white;
};

}  // namespace vardeck
