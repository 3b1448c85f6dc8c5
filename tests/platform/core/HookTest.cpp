#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Hook.h"
#include "platform/core/Registry.h"

using platform::Hook;
using platform::Registry;

namespace {

TEST(Hook, InstallationsNestAndRestoreInReverseOrder)
{
    Hook<std::function<int()>> hook([] { return 1; });
    {
        auto outer = hook.install([] { return 2; });
        EXPECT_EQ(hook.get()(), 2);
        {
            auto inner = hook.install([] { return 3; });
            EXPECT_EQ(hook.get()(), 3);
        }
        EXPECT_EQ(hook.get()(), 2);
    }
    EXPECT_EQ(hook.get()(), 1);
}

TEST(Hook, MovedTokenRestoresOnceAndExplicitRestoreWins)
{
    Hook<int> hook(10);
    Hook<int>::Installation kept;
    {
        auto token = hook.install(20);
        kept = std::move(token);
    }  // the moved-from token restores nothing
    EXPECT_EQ(*hook, 20);
    kept.restore();
    EXPECT_EQ(*hook, 10);
    kept.restore();
    EXPECT_EQ(*hook, 10);
}

TEST(Registry, NamesIgnoreCaseAndRegistrationsGiveBackWhatTheyReplaced)
{
    Registry<int> registry;
    EXPECT_EQ(registry.find("TButton"), nullptr);
    auto base = registry.add("TButton", 1);
    ASSERT_NE(registry.find("tbutton"), nullptr);
    EXPECT_EQ(*registry.find("TBUTTON"), 1);
    {
        auto replacement = registry.add("tbutton", 2);
        EXPECT_EQ(*registry.find("TButton"), 2);
        EXPECT_EQ(registry.names(), QStringList{"tbutton"});
    }
    EXPECT_EQ(*registry.find("TButton"), 1);
    EXPECT_EQ(registry.names(), QStringList{"TButton"});
    base.remove();
    EXPECT_EQ(registry.find("TButton"), nullptr);
    EXPECT_TRUE(registry.names().isEmpty());
}

}  // namespace
