#pragma once

#include <QString>
#include <memory>

#include "platform/core/Hook.h"

namespace zol {

// Everything the library shows to the user passes through a presenter: the message dialog
// and the wait window. The program installs the widget presenter of the user interface;
// tests install one that answers on the user's behalf. Without one, messages go to the log
// and every dialog reports that it was closed without a button.

// The dialog's parameters, in the order the dialog takes them.
struct TDialogoMensagem {
    QString pTexto;
    int pHeight = 396;
    int pWidth = 860;
    QString pTituloJanela;
    QString pCaptionConfirmacao;  // handed over; the dialog keeps its own caption
    bool pMostraCheckBoxConfirmacao = false;
    bool pMostraBtn1 = true;
    QString PCaptionBtn1;
    bool pMostrarBtn2 = false;
    QString pCaptionBtn2;
    bool pMostrarBtn3 = false;
    QString pCaptionBtn3;
    bool pTextoEmHTMLPuro = false;
    bool pMostrarTextoConfirmacao = false;
    QString pTextoConfirmacao;
};

struct TRespostaDialogo {
    int BotaoClicado = -1;  // 1, 2 or 3, or -1 when closed without a button
    QString TextoConfirmacao;
};

// The wait window: a text, an optional progress gauge, kept on top while shown.
class WaitWindow {
public:
    virtual ~WaitWindow() = default;
    virtual void setText(const QString& text) = 0;
    // The maximum first, then the position, so the position is judged against the new maximum.
    virtual void setGauge(int maximum, int position) = 0;
    virtual void setGaugeVisible(bool visible) = 0;
    virtual void showOnTop() = 0;  // shows without blocking and paints at once
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool isVisible() const = 0;
};

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // Shows the dialog modally and returns when it closes. May throw.
    virtual TRespostaDialogo showDialog(const TDialogoMensagem& dialogo) = 0;
    virtual std::unique_ptr<WaitWindow> createWaitWindow() = 0;
    // The system's own message box: a title, an information icon and an OK button.
    virtual void showSystemMessage(const QString& titulo, const QString& texto);
    // The system's input box: a caption, a prompt and one line of text that starts as
    // `valor`; true with the typed text in `valor` when confirmed. Without a display
    // nothing can be typed: the box counts as cancelled.
    virtual bool inputQuery(const QString& titulo, const QString& prompt, QString& valor);
    // Window management around a dialog; nothing to do where there are no windows.
    virtual void bringActiveWindowToFront() {}
    virtual void normalizeTopMostWindows() {}
    virtual void restoreTopMostWindows() {}
    virtual void processPendingEvents() {}
};

// The presenter in use (not owned); null: the logging one.
platform::Hook<MessagePresenter*>& messagePresenterHook();
MessagePresenter& messagePresenter();

}  // namespace zol
