/*
 * Checks that the callable DisparaAcao makes from an action triggers it on each call, and does
 * nothing once the action has been deleted.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <memory>

#include "framework/ui/routines/Actions.h"

using namespace zol;

TEST(Actions, TriggeredWhileTheActionLivesAndNothingOnceItIsGone)
{
    auto acao = std::make_unique<QAction>();
    int disparos = 0;
    QObject::connect(acao.get(), &QAction::triggered, [&] { ++disparos; });
    const std::function<void()> dispara = DisparaAcao(*acao);
    dispara();
    dispara();
    EXPECT_EQ(disparos, 2);
    acao.reset();
    dispara();
    EXPECT_EQ(disparos, 2);
}
