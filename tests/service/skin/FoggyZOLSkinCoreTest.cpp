#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/skins/SkinRegistry.h"
#include "service/skin/FoggyZOLSkin.h"

TEST(FoggyZOLSkinCoreTest, RegistersWithoutAGuiApplication)
{
    ASSERT_EQ(QCoreApplication::instance()->metaObject()->className(),
              QByteArray("QCoreApplication"));
    const auto registered = vardeck::registerFoggyZOLSkin();
    const platform::Skin* skin = platform::skinRegistry().find(vardeck::kFoggyZOL);
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->Palette.color(QPalette::Window), QColor("#e6eaee"));
}
