#include "platform/dialogs/MessageDialog.h"

#include <QGuiApplication>

#include "platform/dialogs/DialogTexts.h"

namespace platform {
namespace {

QMessageBox::Icon iconOf(MessageKind kind)
{
    switch (kind) {
        case MessageKind::Information:
            return QMessageBox::Information;
        case MessageKind::Warning:
            return QMessageBox::Warning;
        case MessageKind::Error:
            return QMessageBox::Critical;
        case MessageKind::Confirmation:
            return QMessageBox::Question;
        case MessageKind::Plain:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

QString messageCaption(MessageKind kind)
{
    switch (kind) {
        case MessageKind::Information:
            return dialogText(DialogText::Information);
        case MessageKind::Warning:
            return dialogText(DialogText::Warning);
        case MessageKind::Error:
            return dialogText(DialogText::Error);
        case MessageKind::Confirmation:
            return dialogText(DialogText::Confirm);
        case MessageKind::Plain:
            break;
    }
    return QGuiApplication::applicationDisplayName();
}

std::unique_ptr<QMessageBox> createMessageBox(const MessageRequest& request, QWidget* parent)
{
    auto box = std::make_unique<QMessageBox>(iconOf(request.Kind),
                                             request.Caption.value_or(messageCaption(request.Kind)),
                                             request.Text, request.Buttons, parent);
    if (request.DefaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.DefaultButton);
    return box;
}

QMessageBox::StandardButton showMessage(const MessageRequest& request, QWidget* parent)
{
    if (const MessageHandler& h = messageHandlerHook().get())
        return h(request);
    const auto box = createMessageBox(request, parent);
    box->exec();
    return box->standardButton(box->clickedButton());
}

Hook<MessageHandler>& messageHandlerHook()
{
    static Hook<MessageHandler> hook;
    return hook;
}

}  // namespace platform
