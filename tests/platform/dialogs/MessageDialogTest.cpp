#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "platform/dialogs/DialogTexts.h"
#include "platform/dialogs/MessageDialog.h"

using namespace platform;

namespace {

TEST(MessageDialogTest, CaptionAndIconFollowTheKind)
{
    installPortugueseDialogTexts();
    struct Case {
        MessageKind Kind;
        const char* Caption;
        QMessageBox::Icon Icon;
    };
    const Case cases[] = {
        {MessageKind::Warning, "Aviso", QMessageBox::Warning},
        {MessageKind::Error, "Erro", QMessageBox::Critical},
        {MessageKind::Information, "Informação", QMessageBox::Information},
        {MessageKind::Confirmation, "Confirme", QMessageBox::Question},
    };
    for (const Case& c : cases) {
        const auto box = createMessageBox({c.Kind, "texto"});
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(box->icon(), c.Icon);
        EXPECT_EQ(box->text(), "texto");
    }
    MessageRequest titled{MessageKind::Error, "texto"};
    titled.Caption = "Importação";
    EXPECT_EQ(createMessageBox(titled)->windowTitle(), "Importação") << "a caption of its own";
    EXPECT_EQ(createMessageBox(titled)->icon(), QMessageBox::Critical);
    const auto confirm = createMessageBox({MessageKind::Confirmation, "Continuar?",
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No});
    EXPECT_EQ(confirm->button(QMessageBox::Yes)->text(), "&Sim");
    EXPECT_EQ(confirm->defaultButton(), confirm->button(QMessageBox::No));
}

TEST(MessageDialogTest, TestsAnswerInsteadOfTheUser)
{
    std::vector<MessageRequest> asked;
    {
        const auto answering = messageHandlerHook().install([&](const MessageRequest& r) {
            asked.push_back(r);
            return QMessageBox::No;
        });
        EXPECT_EQ(
            showMessage({MessageKind::Confirmation, "Apagar?", QMessageBox::Yes | QMessageBox::No}),
            QMessageBox::No);
    }
    EXPECT_FALSE(messageHandlerHook().get()) << "the real boxes come back";
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, "Apagar?");
    EXPECT_EQ(asked[0].Kind, MessageKind::Confirmation);
}

TEST(MessageDialogTest, RealBoxReturnsTheButtonClicked)
{
    installPortugueseDialogTexts();
    // Answer the real modal box from inside its own event loop.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::No)->click();
        },
        Qt::QueuedConnection);
    EXPECT_EQ(showMessage({MessageKind::Confirmation, "Sair?", QMessageBox::Yes | QMessageBox::No}),
              QMessageBox::No);
}

}  // namespace
