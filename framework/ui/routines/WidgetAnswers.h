#pragma once

#include <vector>

#include "framework/library/OpenScreens.h"
#include "framework/library/Style.h"

namespace zol {

// The widget toolkit's answers to what the library and the data layer ask of windows and
// styles. The user interface's start-up installs them; a test that needs them installs them
// for its own scope.
class WidgetAnswers {
public:
    WidgetAnswers();

private:
    platform::Hook<OpenScreens>::Installation screens_;
    platform::Hook<DisplayStyles>::Installation styles_;
};

}  // namespace zol
