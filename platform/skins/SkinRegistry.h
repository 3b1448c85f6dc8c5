#pragma once

#include <QString>

#include "platform/core/Registry.h"
#include "platform/skins/Skin.h"

class QApplication;

namespace platform {

// The skins the process offers, by name (letter case ignored). Registering makes a skin
// available; nothing applies it until someone asks.
Registry<Skin>& skinRegistry();

// Gives the application the skin's palette and style sheet. Throws SkinError for a name
// that is not registered.
void applySkin(QApplication& application, const QString& name);

}  // namespace platform
