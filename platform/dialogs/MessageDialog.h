#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Hook.h"

class QWidget;

namespace platform {

// What a message box is for; it chooses the caption (from the standard dialog texts) and
// the icon. Plain boxes carry the application's name and no icon.
enum class MessageKind { Plain, Information, Warning, Error, Confirmation };

// The one standard message box of the process: the router's boxes and the framework's
// system messages are all shown here.
struct MessageRequest {
    MessageKind Kind = MessageKind::Plain;
    QString Text;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::NoButton;
    std::optional<QString> Caption;  // in place of the kind's
};

QString messageCaption(MessageKind kind);

// The box showMessage() shows, not yet shown.
std::unique_ptr<QMessageBox> createMessageBox(const MessageRequest& request,
                                              QWidget* parent = nullptr);

// Shows the box modally and returns the button chosen (Escape gives the escape button).
QMessageBox::StandardButton showMessage(const MessageRequest& request, QWidget* parent = nullptr);

inline QMessageBox::StandardButton showMessage(MessageKind kind, const QString& text,
                                               QWidget* parent = nullptr)
{
    return showMessage(MessageRequest{kind, text}, parent);
}

// Answers every box instead of showing it, so tests see what would be asked; empty: the
// real boxes.
using MessageHandler = std::function<QMessageBox::StandardButton(const MessageRequest&)>;
Hook<MessageHandler>& messageHandlerHook();

}  // namespace platform
