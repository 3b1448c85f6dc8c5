#include "framework/library/OpenScreens.h"

namespace zol {

platform::Hook<OpenScreens>& openScreensHook()
{
    static platform::Hook<OpenScreens> hook;
    return hook;
}

QString activeScreenName()
{
    const auto& ask = openScreensHook()->activeName;
    return ask ? ask() : QString();
}

bool isScreenOpen(const QString& className, const QString& title)
{
    const auto& ask = openScreensHook()->isOpen;
    return ask && ask(className, title);
}

}  // namespace zol
