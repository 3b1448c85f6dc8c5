/*
 * Checks ConfiguraEstilo, which switches the application's style by name and keeps the name and
 * its window and font colours in globals, and CorEstilo, which looks up one colour of a style.
 * Style and globals are shared by the whole process, so the fixture sets "ZOL" before and after
 * each test. Expected colours come from a newly created Qt style or are the fixed fallback,
 * 0xCFCFCF and 0.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>

#include "framework/library/Globals.h"
#include "framework/library/Style.h"
#include "framework/ui/routines/WidgetAnswers.h"
#include "platform/core/AppPaths.h"

using namespace zol;

namespace {

QString styleName()
{
    return QApplication::style()->name();
}

class Style : public ::testing::Test {
protected:
    WidgetAnswers widgetAnswers;
    void SetUp() override { ConfiguraEstilo("ZOL"); }
    void TearDown() override
    {
        // The folder goes back first: while the one holding NoSkin.zol is in force, the next call
        // would not change the style.
        executableFolder.restore();
        ConfiguraEstilo("ZOL");
    }
    platform::Hook<QString>::Installation executableFolder;
};

}  // namespace

TEST_F(Style, ZolIsTheWindowsStyleWithFallbackColours)
{
    EXPECT_EQ(styleName(), "windows");
    EXPECT_EQ(XEstilo, "ZOL");
    EXPECT_EQ(XCorJanelaEstilo, 0xCFCFCF);
    EXPECT_EQ(XCorFonteEstilo, 0);
}

TEST_F(Style, ANamedStyleGivesItsOwnColours)
{
    ConfiguraEstilo("Fusion");
    EXPECT_EQ(styleName(), "fusion");
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QPalette palette = fusion->standardPalette();
    EXPECT_EQ(XCorJanelaEstilo, fromQColor(palette.color(QPalette::Window)));
    EXPECT_EQ(XCorFonteEstilo, fromQColor(palette.color(QPalette::WindowText)));
    EXPECT_EQ(XEstilo, "Fusion");
    EXPECT_EQ(CorEstilo("Fusion", 29), XCorJanelaEstilo);
}

TEST_F(Style, AnUnknownStyleChangesNothingVisible)
{
    ConfiguraEstilo("Fusion");
    ConfiguraEstilo("EstiloQueNaoExiste");
    EXPECT_EQ(styleName(), "fusion");
    // The style stays Fusion, but the colours drop to the fallback and the unknown name is still
    // recorded.
    EXPECT_EQ(XCorJanelaEstilo, 0xCFCFCF);
    EXPECT_EQ(XCorFonteEstilo, 0);
    EXPECT_EQ(XEstilo, "EstiloQueNaoExiste");
}

TEST_F(Style, NoSkinFileLeavesTheStyleAlone)
{
    ConfiguraEstilo("Fusion");
    QTemporaryDir folder;
    QFile marker(folder.filePath("NoSkin.zol"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    // The file stays empty: only its presence counts.
    marker.close();
    executableFolder = platform::executableFolderHook().install(folder.path());
    for (const char* name : {"ZOL", "Windows"}) {
        ConfiguraEstilo(name);
        EXPECT_EQ(styleName(), "fusion") << name;
        EXPECT_EQ(XCorJanelaEstilo, 0xCFCFCF);
        EXPECT_EQ(XCorFonteEstilo, 0);
        EXPECT_EQ(XEstilo, name);
    }
}

TEST_F(Style, CorEstiloOrdinals)
{
    // An ordinal with no colour gives 0, while an unknown style gives -1.
    EXPECT_EQ(CorEstilo("Fusion", 30), 0);
    EXPECT_EQ(CorEstilo("Fusion", 255), 0);
    EXPECT_EQ(CorEstilo("Fusion", -1), 0);
    EXPECT_EQ(CorEstilo("EstiloQueNaoExiste", 29), -1);
    const std::unique_ptr<QStyle> windows(QStyleFactory::create("Windows"));
    EXPECT_EQ(CorEstilo("Windows", 12),
              fromQColor(windows->standardPalette().color(QPalette::Base)));
}
