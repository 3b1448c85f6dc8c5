/*
 * Checks how values put in place for a while are taken away again, in a single slot (Hook) and in
 * a table keyed by name (Registry). In both, adding hands back a token, and the value stands until
 * that token is restored, removed or destroyed. Tokens can be moved, and they may go in any order:
 * the newest one still alive decides what is read, and below them all lies the starting value or
 * nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>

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
    // Default-made, this token holds no installation until one is moved into it.
    Hook<int>::Installation kept;
    {
        auto token = hook.install(20);
        kept = std::move(token);
    }  // the moved-from token restores nothing
    EXPECT_EQ(*hook, 20);
    kept.restore();
    EXPECT_EQ(*hook, 10);
    // A second restore has nothing left to give back, so 10 stays.
    kept.restore();
    EXPECT_EQ(*hook, 10);
}

// A start-up's installation may go while a test's, made after it, still lives: the test's
// value stays in place, and when it goes the value from before the start-up comes back.
TEST(Hook, AnInstallationThatGoesFirstLeavesLaterOnesInPlace)
{
    Hook<int> hook(1);
    std::optional<Hook<int>::Installation> first(hook.install(2));
    auto second = hook.install(3);
    Hook<int>::Installation third = hook.install(4);
    // Takes 2 out from under 3 and 4. The value read is still 4, because only the newest living
    // installation shows.
    first.reset();
    EXPECT_EQ(*hook, 4);
    Hook<int>::Installation moved = std::move(second);  // a moved token keeps its place
    third.restore();
    EXPECT_EQ(*hook, 3);
    // With 3 gone the value falls to 1, not to 2: the installation of 2 was withdrawn earlier and
    // must not come back.
    moved.restore();
    EXPECT_EQ(*hook, 1);

    auto lower = hook.install(5);
    auto upper = hook.install(6);
    upper.restore();
    lower.restore();
    EXPECT_EQ(*hook, 1);
}

TEST(Registry, NamesIgnoreCaseAndRegistrationsGiveBackWhatTheyReplaced)
{
    Registry<int> registry;
    EXPECT_EQ(registry.find("TButton"), nullptr);
    auto base = registry.add("TButton", 1);
    // ASSERT stops the test here on a null, since the next line dereferences the result.
    ASSERT_NE(registry.find("tbutton"), nullptr);
    EXPECT_EQ(*registry.find("TBUTTON"), 1);
    {
        auto replacement = registry.add("tbutton", 2);
        EXPECT_EQ(*registry.find("TButton"), 2);
        // A name is listed once, in the spelling of the entry now in front, so the list reads
        // "tbutton" until the replacement goes.
        EXPECT_EQ(registry.names(), QStringList{"tbutton"});
    }
    EXPECT_EQ(*registry.find("TButton"), 1);
    EXPECT_EQ(registry.names(), QStringList{"TButton"});
    base.remove();
    EXPECT_EQ(registry.find("TButton"), nullptr);
    EXPECT_TRUE(registry.names().isEmpty());
}

TEST(Registry, PermanentEntriesComeBackWhenWhatStoodInFrontOfThemGoes)
{
    Registry<int> registry{{"QLabel", 1}, {"QTimer", 2}};
    EXPECT_EQ(registry.names(), (QStringList{"QLabel", "QTimer"}));
    {
        auto replacement = registry.add("qtimer", 3);
        EXPECT_EQ(*registry.find("QTIMER"), 3);
    }
    ASSERT_NE(registry.find("QTimer"), nullptr);
    EXPECT_EQ(*registry.find("QTimer"), 2);
}

TEST(Registry, ARegistrationThatGoesFirstLeavesLaterOnesOfItsNameInPlace)
{
    Registry<int> registry;
    auto other = registry.add("Outra", 9);
    std::optional<Registry<int>::Registration> first(registry.add("Menu", 1));
    auto second = registry.add("MENU", 2);
    // Removes 1 while 2 stands in front of it. Later, removing 2 must leave the name empty instead
    // of bringing 1 back.
    first.reset();
    ASSERT_NE(registry.find("menu"), nullptr);
    EXPECT_EQ(*registry.find("menu"), 2);
    Registry<int>::Registration moved = std::move(second);
    moved.remove();
    EXPECT_EQ(registry.find("menu"), nullptr);
    EXPECT_EQ(registry.names(), QStringList{"Outra"});

    auto again = registry.add("Menu", 3);
    EXPECT_EQ(*registry.find("MENU"), 3) << "a name given back can be registered again";
}

}  // namespace
