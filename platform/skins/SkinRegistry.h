#pragma once

#include <QStringList>
#include <optional>

#include "platform/skins/Skin.h"

class QApplication;

namespace platform {

// The skins the process offers, by name (letter case ignored). Registering makes a skin
// available; nothing applies it until someone asks. Thread-safe.
class SkinRegistry {
public:
    // A skin of the same name is replaced.
    static void registerSkin(Skin skin);
    // False when no skin had that name.
    static bool unregisterSkin(const QString& name);

    static std::optional<Skin> find(const QString& name);
    static QStringList names();  // in the order registered

    // Gives the application the skin's palette and style sheet. Throws SkinError for a
    // name that is not registered.
    static void apply(QApplication& application, const QString& name);
};

}  // namespace platform
