#pragma once

#include <QString>
#include <functional>

#include "platform/core/Hook.h"

namespace zol {

// What the library and the data layer ask of the program's windows. The user interface
// answers at its start-up; until then, and in a program without windows, none is open.
struct OpenScreens {
    // The active window's name (its class name when it has none); empty when none is active.
    std::function<QString()> activeName;
    // Whether a top-level window of that class (the name without C++ namespace) and that
    // title is open; an empty class or title matches any.
    std::function<bool(const QString& className, const QString& title)> isOpen;
};

platform::Hook<OpenScreens>& openScreensHook();

// The two questions, answered through the hook (no window when nothing is installed).
QString activeScreenName();
bool isScreenOpen(const QString& className, const QString& title);

}  // namespace zol
