/*
 * Checks that a log description carries the user and the object name of the active window, and a
 * fixed text when no window is active, both before a screen opens and after it closes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "framework/data/SystemTrace.h"
#include "framework/library/Globals.h"
#include "framework/ui/routines/WidgetAnswers.h"
#include "tests/support/framework/FrameworkGlobals.h"

using namespace zol;

namespace {

TEST(SystemTraceScreen, NamesTheActiveScreen)
{
    const testsupport::FrameworkGlobals globals;
    WidgetAnswers widgetAnswers;
    XUsuario = "maria";
    EXPECT_EQ(DescricaoLogSistema("apagou"),
              "usuario : maria - Tela: Não foi possível identificar a tela - apagou");

    QWidget tela;
    tela.setObjectName("FCadCliente");
    tela.show();
    tela.activateWindow();
    QApplication::setActiveWindow(&tela);
    // The window system may activate the window later than the call, so the description is read
    // only after the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    EXPECT_EQ(DescricaoLogSistema("apagou"), "usuario : maria - Tela: FCadCliente - apagou");

    tela.close();
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeWindow() == nullptr; }));
    EXPECT_EQ(DescricaoLogSistema("x"),
              "usuario : maria - Tela: Não foi possível identificar a tela - x");
}

}  // namespace
