#pragma once

#include <QString>

#include "platform/skins/SkinRegistry.h"

namespace vardeck {

inline const QString kFoggyZOL = QStringLiteral("FoggyZOL");

// Makes the program's own skin "FoggyZOL" available by name to every window of the
// process while the registration lives. Throws platform::SkinError when the skin shipped
// in the program is broken.
platform::Registry<platform::Skin>::Registration registerFoggyZOLSkin();

}  // namespace vardeck
