#pragma once

#include <QString>

namespace vardeck {

inline const QString kFoggyZOL = QStringLiteral("FoggyZOL");

// Makes the program's own skin "FoggyZOL" available by name to every window of the
// process. Throws platform::SkinError when the skin shipped in the program is broken.
void registerFoggyZOLSkin();
void unregisterFoggyZOLSkin();

}  // namespace vardeck
