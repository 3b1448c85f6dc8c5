#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <vector>

#include "framework/ui/dialogs/WidgetMessagePresenter.h"
#include "platform/dialogs/MessageDialog.h"

using namespace zol;

namespace {

// The framework's system messages and the router's boxes are one message box: a test that
// answers the platform's boxes answers the framework's too, and the real box shows the
// framework's title with the information icon.
TEST(WidgetMessagePresenter, SystemMessagesAreThePlatformsMessageBox)
{
    WidgetMessagePresenter presenter;
    std::vector<platform::MessageRequest> asked;
    {
        const auto answering =
            platform::messageHandlerHook().install([&](const platform::MessageRequest& r) {
                asked.push_back(r);
                return QMessageBox::Ok;
            });
        presenter.showSystemMessage("Importação", "Arquivo importado.");
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Kind, platform::MessageKind::Information);
    EXPECT_EQ(asked[0].Text, "Arquivo importado.");
    EXPECT_EQ(asked[0].Caption, "Importação");
    EXPECT_EQ(asked[0].Buttons, QMessageBox::Ok);

    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    presenter.showSystemMessage("Importação", "Arquivo importado.");
    EXPECT_EQ(title, "Importação");
    EXPECT_EQ(text, "Arquivo importado.");
    EXPECT_EQ(icon, QMessageBox::Information);
}

}  // namespace
