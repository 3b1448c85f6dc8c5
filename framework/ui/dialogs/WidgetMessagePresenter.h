#pragma once

#include <memory>

#include "framework/library/MessagePresenter.h"

namespace zol {

class TFMsg;

// The wait window of the library as a TFMsg form.
class WidgetWaitWindow final : public WaitWindow {
public:
    WidgetWaitWindow();
    ~WidgetWaitWindow() override;
    void setText(const QString& text) override;
    void setGauge(int maximum, int position) override;
    void setGaugeVisible(bool visible) override;
    void showOnTop() override;
    void show() override;
    void hide() override;
    bool isVisible() const override;
    TFMsg* form() const { return m_form.get(); }

private:
    std::unique_ptr<TFMsg> m_form;
};

// Shows the library's messages with the framework's own dialog and wait window. A widget
// program installs it in messagePresenterHook() after creating its application object (the
// interface's start-up does).
class WidgetMessagePresenter final : public MessagePresenter {
public:
    TRespostaDialogo showDialog(const TDialogoMensagem& dialogo) override;
    std::unique_ptr<WaitWindow> createWaitWindow() override;
    void showSystemMessage(const QString& titulo, const QString& texto) override;
    bool inputQuery(const QString& titulo, const QString& prompt, QString& valor) override;
    void bringActiveWindowToFront() override;
    void processPendingEvents() override;
};

}  // namespace zol
