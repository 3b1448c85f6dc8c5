/*
 * Checks the wait window that Mensagem shows and FechaMensagem closes, through the widget
 * presenter installed by the fixture. Repeated messages reuse one window, and a confirmation
 * dialog hides it for as long as it is open.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/TFMsg.h"
#include "framework/ui/dialogs/TFMsgConfirmacao2.h"
#include "framework/ui/dialogs/WidgetMessagePresenter.h"

using namespace zol;

namespace {

// Looks among the application's top-level widgets rather than at the global pointer, so a second
// or left-over window would be found too.
QList<TFMsg*> janelasDeEspera()
{
    QList<TFMsg*> janelas;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* janela = qobject_cast<TFMsg*>(w))
            janelas << janela;
    }
    return janelas;
}

class WidgetWaitWindowTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Closed while the presenter is still installed, since the call goes through it; only then
        // is the hook restored.
        FechaMensagem();
        installed.restore();
    }
    WidgetMessagePresenter presenter;
    platform::Hook<MessagePresenter*>::Installation installed =
        messagePresenterHook().install(&presenter);
};

}  // namespace

TEST_F(WidgetWaitWindowTest, OneWindowWithAnOptionalGauge)
{
    Mensagem("Processando...", 0, 0);
    ASSERT_EQ(janelasDeEspera().size(), 1);
    TFMsg* janela = janelasDeEspera().first();
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(janela->msg->text(), "Processando...");
    EXPECT_FALSE(janela->Gauge1->isVisible());
    EXPECT_EQ(janela->LMensagem->text(), QApplication::applicationDisplayName());

    Mensagem("Metade", 5, 10);
    ASSERT_EQ(janelasDeEspera().size(), 1);
    EXPECT_EQ(janelasDeEspera().first(), janela);
    EXPECT_TRUE(janela->Gauge1->isVisible());
    EXPECT_EQ(janela->Gauge1->maximum(), 10);
    EXPECT_EQ(janela->Gauge1->value(), 5);
    EXPECT_EQ(janela->msg->text(), "Metade");

    FechaMensagem();
    EXPECT_FALSE(fmmsg);
    // The pointer is empty at once, but pending events are run before the widgets are searched.
    // The second close then finds nothing to do.
    QCoreApplication::processEvents();
    EXPECT_TRUE(janelasDeEspera().isEmpty());
    FechaMensagem();
}

TEST_F(WidgetWaitWindowTest, ADialogTakesItAsideAndBringsItBack)
{
    Mensagem("Gravando");
    TFMsg* janela = janelasDeEspera().first();
    // Starts as true so that the test fails if the timer's code never gets as far as reading the
    // real state.
    bool visivelDuranteODialogo = true;
    QTimer::singleShot(0, [&] {
        auto* dialogo = qobject_cast<TFMsgConfirmacao2*>(QApplication::activeModalWidget());
        ASSERT_NE(dialogo, nullptr);
        visivelDuranteODialogo = janela->isVisible();
        QTest::mouseClick(dialogo->btn1, Qt::LeftButton);
    });
    EXPECT_TRUE(MsgConfirmacao("Continuar?"));
    EXPECT_FALSE(visivelDuranteODialogo);
    EXPECT_TRUE(janela->isVisible());
}
