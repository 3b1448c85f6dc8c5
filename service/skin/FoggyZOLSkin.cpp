#include "service/skin/FoggyZOLSkin.h"

#include "platform/skins/SkinFile.h"
#include "platform/skins/SkinRegistry.h"

namespace vardeck {

void registerFoggyZOLSkin()
{
    platform::SkinRegistry::registerSkin(
        platform::readSkinFile(QStringLiteral(":/skins/FoggyZOL.skin")));
}

void unregisterFoggyZOLSkin()
{
    platform::SkinRegistry::unregisterSkin(kFoggyZOL);
}

}  // namespace vardeck
