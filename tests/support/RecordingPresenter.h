#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "framework/library/MessagePresenter.h"

namespace testsupport {

// A wait window that remembers what the library did to it.
class FakeWaitWindow final : public zol::WaitWindow {
public:
    struct State {
        QString text;
        int maximum = 0;
        int position = 0;
        bool gaugeVisible = false;
        bool visible = false;
        bool onTop = false;
        int shows = 0;
        bool destroyed = false;
    };
    explicit FakeWaitWindow(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    ~FakeWaitWindow() override { m_state->destroyed = true; }
    void setText(const QString& text) override { m_state->text = text; }
    void setGauge(int maximum, int position) override
    {
        m_state->maximum = maximum;
        m_state->position = position;
    }
    void setGaugeVisible(bool visible) override { m_state->gaugeVisible = visible; }
    void showOnTop() override
    {
        m_state->onTop = true;
        show();
    }
    void show() override
    {
        m_state->visible = true;
        ++m_state->shows;
    }
    void hide() override { m_state->visible = false; }
    bool isVisible() const override { return m_state->visible; }

private:
    std::shared_ptr<State> m_state;
};

// Answers the library's dialogs on the user's behalf and records each one, with whether a
// wait window was visible while it was shown. Installed for the lifetime of the object.
class RecordingPresenter final : public zol::MessagePresenter {
public:
    struct Shown {
        zol::TDialogoMensagem dialogo;
        bool waitWindowVisible = false;
    };

    RecordingPresenter() : m_installed(zol::messagePresenterHook().install(this)) {}

    void answer(int button, const QString& text = {}) { m_answers.push_back({button, text}); }
    // The next input box: confirmed with that text, or cancelled (std::nullopt).
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void failNextDialog() { m_fail = true; }

    zol::TRespostaDialogo showDialog(const zol::TDialogoMensagem& dialogo) override
    {
        shown.append({dialogo, waitWindow && waitWindow->visible});
        if (onDialog)
            onDialog(dialogo);
        if (m_fail) {
            m_fail = false;
            throw std::runtime_error("dialog failed");
        }
        if (m_answers.empty())
            return {};
        const zol::TRespostaDialogo answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    std::unique_ptr<zol::WaitWindow> createWaitWindow() override
    {
        ++waitWindowsCreated;
        waitWindow = std::make_shared<FakeWaitWindow::State>();
        return std::make_unique<FakeWaitWindow>(waitWindow);
    }
    bool inputQuery(const QString& titulo, const QString& prompt, QString& valor) override
    {
        inputs.append({titulo, prompt});
        if (m_inputs.empty())
            return false;
        const std::optional<QString> typed = m_inputs.front();
        m_inputs.pop_front();
        if (typed)
            valor = *typed;
        return typed.has_value();
    }
    void bringActiveWindowToFront() override { calls << QStringLiteral("front"); }
    void normalizeTopMostWindows() override { calls << QStringLiteral("normalize"); }
    void restoreTopMostWindows() override { calls << QStringLiteral("restore"); }
    void processPendingEvents() override { calls << QStringLiteral("events"); }

    // What the user does while a dialog is open, before answering it.
    std::function<void(const zol::TDialogoMensagem&)> onDialog;

    QList<Shown> shown;
    QList<std::pair<QString, QString>> inputs;  // (caption, prompt) of each input box
    QStringList calls;
    int waitWindowsCreated = 0;
    std::shared_ptr<FakeWaitWindow::State> waitWindow;

private:
    platform::Hook<zol::MessagePresenter*>::Installation m_installed;
    std::deque<zol::TRespostaDialogo> m_answers;
    std::deque<std::optional<QString>> m_inputs;
    bool m_fail = false;
};

}  // namespace testsupport
