/*
 * Provides the presenter used while none is installed: messages and wait texts go to the log and
 * every question ends unanswered. messagePresenter() reads the hook on each call, so a presenter
 * installed later serves the next call. The base class defaults for the system boxes also live
 * here.
 */
#include "framework/library/MessagePresenter.h"

#include <QLoggingCategory>

namespace zol {
namespace {

Q_LOGGING_CATEGORY(lcMessages, "zol.messages")

class LoggedWaitWindow final : public WaitWindow {
public:
    void setText(const QString& text) override
    {
        // A loop that repeats one text with new gauge positions logs it once.
        if (text != m_text)
            qCInfo(lcMessages).noquote() << text;
        m_text = text;
    }
    void setGauge(int, int) override {}
    void setGaugeVisible(bool) override {}
    void showOnTop() override { m_visible = true; }
    void show() override { m_visible = true; }
    void hide() override { m_visible = false; }
    bool isVisible() const override { return m_visible; }

private:
    QString m_text;
    bool m_visible = false;
};

// A process without a display (the service) still runs the framework's start-up; a
// message reaching it is logged, and a question is answered as if the window were closed.
class LoggingPresenter final : public MessagePresenter {
public:
    TRespostaDialogo showDialog(const TDialogoMensagem& dialogo) override
    {
        qCWarning(lcMessages).noquote()
            << dialogo.pTituloJanela + QStringLiteral(": ") + dialogo.pTexto;
        // BotaoClicado stays -1, so a confirmation that tests for button 1 reads as refused.
        return {};
    }
    std::unique_ptr<WaitWindow> createWaitWindow() override
    {
        return std::make_unique<LoggedWaitWindow>();
    }
};

}  // namespace

void MessagePresenter::showSystemMessage(const QString& titulo, const QString& texto)
{
    TDialogoMensagem dialogo;
    dialogo.pTexto = texto;
    dialogo.pTituloJanela = titulo;
    dialogo.PCaptionBtn1 = QStringLiteral("OK");
    // Virtual call: the box appears through the derived presenter, with button 1 alone.
    showDialog(dialogo);
}

bool MessagePresenter::inputQuery(const QString& titulo, const QString& prompt, QString&)
{
    // `valor` is left as it came.
    qCWarning(lcMessages).noquote() << titulo + QStringLiteral(": ") + prompt;
    return false;
}

platform::Hook<MessagePresenter*>& messagePresenterHook()
{
    static platform::Hook<MessagePresenter*> hook;
    return hook;
}

MessagePresenter& messagePresenter()
{
    static LoggingPresenter fallback;
    MessagePresenter* installed = messagePresenterHook().get();
    return installed ? *installed : fallback;
}

}  // namespace zol
