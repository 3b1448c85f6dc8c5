#include "service/skin/FoggyZOLSkin.h"

#include "platform/skins/SkinFile.h"

namespace vardeck {

platform::Registry<platform::Skin>::Registration registerFoggyZOLSkin()
{
    platform::Skin skin = platform::readSkinFile(QStringLiteral(":/skins/FoggyZOL.skin"));
    const QString name = skin.Name;
    return platform::skinRegistry().add(name, std::move(skin));
}

}  // namespace vardeck
