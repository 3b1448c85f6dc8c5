#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

namespace zol {

// The borderless wait window: the application's title above a message and an optional
// progress gauge. The library drives it through Mensagem and FechaMensagem.
class TFMsg : public QWidget {
    Q_OBJECT
public:
    explicit TFMsg(QWidget* parent = nullptr);

    QLabel* LMensagem = nullptr;
    QLabel* msg = nullptr;
    QProgressBar* Gauge1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace zol
