#include "framework/ui/dialogs/TFMsg.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "framework/library/Style.h"

namespace zol {
namespace {
constexpr TColor kCorPainel = 12615680;  // the frame's blue
}

TFMsg::TFMsg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FMsg"));
    setFixedSize(430, 194);
    QPalette azul = palette();
    azul.setColor(QPalette::Window, toQColor(kCorPainel));
    setPalette(azul);
    setAutoFillBackground(true);

    LMensagem = new QLabel(this);
    LMensagem->setObjectName(QStringLiteral("LMensagem"));
    QPalette branco = LMensagem->palette();
    branco.setColor(QPalette::WindowText, Qt::white);
    LMensagem->setPalette(branco);
    QFont negrito = LMensagem->font();
    negrito.setBold(true);
    LMensagem->setFont(negrito);

    auto* interno = new QFrame(this);
    interno->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette papel = interno->palette();
    papel.setColor(QPalette::Window, Qt::white);
    interno->setPalette(papel);
    interno->setAutoFillBackground(true);

    msg = new QLabel(interno);
    msg->setObjectName(QStringLiteral("msg"));
    msg->setAlignment(Qt::AlignCenter);
    msg->setWordWrap(true);
    msg->setMinimumSize(385, 113);
    QPalette textoAzul = msg->palette();
    textoAzul.setColor(QPalette::WindowText, Qt::blue);
    msg->setPalette(textoAzul);

    Gauge1 = new QProgressBar(interno);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setFixedHeight(24);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(true);
    QPalette barra = Gauge1->palette();
    barra.setColor(QPalette::Highlight, toQColor(kCorPainel));
    Gauge1->setPalette(barra);
    Gauge1->hide();

    auto* dentro = new QVBoxLayout(interno);
    dentro->addWidget(msg, 1);
    dentro->addWidget(Gauge1);
    auto* fora = new QVBoxLayout(this);
    fora->addWidget(LMensagem);
    fora->addWidget(interno, 1);
}

void TFMsg::showEvent(QShowEvent* event)
{
    LMensagem->setText(QApplication::applicationDisplayName());
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}

}  // namespace zol
