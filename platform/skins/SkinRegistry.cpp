#include "platform/skins/SkinRegistry.h"

#include <QApplication>

namespace platform {

Registry<Skin>& skinRegistry()
{
    static Registry<Skin> registry;
    return registry;
}

void applySkin(QApplication& application, const QString& name)
{
    const Skin* skin = skinRegistry().find(name);
    if (!skin)
        throw SkinError(QStringLiteral("Skin \"%1\" não registrada").arg(name).toStdString());
    application.setPalette(skin->Palette);
    application.setStyleSheet(skin->StyleSheet);
}

}  // namespace platform
