#pragma once

#include <QString>

namespace platform {

// The folder of the running executable, with a trailing separator. Settings and marker
// files of an installation lie there. Tests point it at a temporary folder.
QString executableFolder();

void setExecutableFolderForTesting(const QString& folder);  // empty restores the real folder

}  // namespace platform
