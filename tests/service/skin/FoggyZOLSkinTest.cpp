#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>

#include "platform/skins/SkinRegistry.h"
#include "service/skin/FoggyZOLSkin.h"

using namespace vardeck;

namespace {

QStringList& warnings()
{
    static QStringList w;
    return w;
}

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings().append(message);
}

TEST(FoggyZOLSkinTest, RegisteredByNameAndNotApplied)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString sheetBefore = app->styleSheet();

    auto registered = registerFoggyZOLSkin();
    const platform::Skin* skin = platform::skinRegistry().find("FoggyZOL");
    ASSERT_TRUE(skin);
    EXPECT_EQ(skin->Name, "FoggyZOL");
    EXPECT_EQ(skin->Group, "Standard Skins");
    EXPECT_FALSE(skin->StyleSheet.isEmpty());
    EXPECT_EQ(skin->Palette.color(QPalette::Window), QColor("#e6eaee"));
    EXPECT_EQ(app->styleSheet(), sheetBefore) << "registering must not change the look";

    registered.remove();
    EXPECT_FALSE(platform::skinRegistry().find("FoggyZOL"));
}

// Qt only warns about a style sheet it cannot parse; a broken sheet would go unnoticed.
TEST(FoggyZOLSkinTest, ItsStyleSheetParses)
{
    const auto registered = registerFoggyZOLSkin();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    platform::applySkin(*app, kFoggyZOL);
    QPushButton button("Gravar configurações");
    button.ensurePolished();
    qInstallMessageHandler(previous);
    app->setStyleSheet({});
    EXPECT_THAT(warnings(), ::testing::IsEmpty());
}

}  // namespace
