#include "framework/ui/dialogs/WidgetMessagePresenter.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QProgressBar>

#include "framework/ui/dialogs/TFMsg.h"
#include "framework/ui/dialogs/TFMsgConfirmacao2.h"
#include "platform/dialogs/MessageDialog.h"

namespace zol {

WidgetWaitWindow::WidgetWaitWindow() : m_form(std::make_unique<TFMsg>()) {}

WidgetWaitWindow::~WidgetWaitWindow() = default;

void WidgetWaitWindow::setText(const QString& text)
{
    m_form->msg->setText(text);
}

void WidgetWaitWindow::setGauge(int maximum, int position)
{
    m_form->Gauge1->setMaximum(maximum);
    m_form->Gauge1->setValue(position);
}

void WidgetWaitWindow::setGaugeVisible(bool visible)
{
    m_form->Gauge1->setVisible(visible);
}

void WidgetWaitWindow::showOnTop()
{
    m_form->show();
    m_form->raise();
    m_form->repaint();  // the caller keeps the main thread busy: paint now
}

void WidgetWaitWindow::show()
{
    m_form->show();
}

void WidgetWaitWindow::hide()
{
    m_form->hide();
}

bool WidgetWaitWindow::isVisible() const
{
    return m_form->isVisible();
}

TRespostaDialogo WidgetMessagePresenter::showDialog(const TDialogoMensagem& dialogo)
{
    return TFMsgConfirmacao2::Executa(dialogo);
}

std::unique_ptr<WaitWindow> WidgetMessagePresenter::createWaitWindow()
{
    return std::make_unique<WidgetWaitWindow>();
}

// The platform's message box, which the router's boxes use too.
void WidgetMessagePresenter::showSystemMessage(const QString& titulo, const QString& texto)
{
    platform::showMessage({.Kind = platform::MessageKind::Information,
                           .Text = texto,
                           .Buttons = QMessageBox::Ok,
                           .Caption = titulo});
}

bool WidgetMessagePresenter::inputQuery(const QString& titulo, const QString& prompt,
                                        QString& valor)
{
    bool confirmado = false;
    const QString texto = QInputDialog::getText(QApplication::activeWindow(), titulo, prompt,
                                                QLineEdit::Normal, valor, &confirmado);
    if (confirmado)
        valor = texto;
    return confirmado;
}

void WidgetMessagePresenter::bringActiveWindowToFront()
{
    if (QWidget* janela = QApplication::activeWindow()) {
        janela->raise();
        janela->activateWindow();
    }
}

void WidgetMessagePresenter::processPendingEvents()
{
    QCoreApplication::processEvents();
}

}  // namespace zol
