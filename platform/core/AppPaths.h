#pragma once

#include <QString>

#include "platform/core/Hook.h"

namespace platform {

// The folder of the running executable, with a trailing separator. Settings and marker
// files of an installation lie there. Tests point it at a temporary folder.
QString executableFolder();

// A folder in place of the executable's; empty: the executable's.
Hook<QString>& executableFolderHook();

}  // namespace platform
