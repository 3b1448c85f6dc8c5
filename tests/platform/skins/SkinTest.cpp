#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "platform/skins/SkinFile.h"
#include "platform/skins/SkinRegistry.h"

using namespace platform;
using ::testing::HasSubstr;

namespace {

class SkinFileTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& content)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }
    QTemporaryDir dir;
};

TEST_F(SkinFileTest, ReadsNamePaletteAndStyleSheet)
{
    write("a.qss", "QPushButton { color: #123456; }");
    const Skin skin = readSkinFile(write("a.skin", R"({
        "format": "vardeck-skin", "version": 1, "name": "Nevoa", "group": "Standard Skins",
        "palette": {"all": {"Window": "#e6eaee", "ButtonText": "navy"},
                    "disabled": {"ButtonText": "#999999"}},
        "styleSheet": "a.qss"})"));
    EXPECT_EQ(skin.Name, "Nevoa");
    EXPECT_EQ(skin.Group, "Standard Skins");
    EXPECT_EQ(skin.Palette.color(QPalette::Active, QPalette::Window), QColor("#e6eaee"));
    EXPECT_EQ(skin.Palette.color(QPalette::Active, QPalette::ButtonText), QColor("navy"));
    EXPECT_EQ(skin.Palette.color(QPalette::Disabled, QPalette::ButtonText), QColor("#999999"));
    EXPECT_EQ(skin.StyleSheet, "QPushButton { color: #123456; }");
}

TEST_F(SkinFileTest, BrokenFilesSayWhatIsWrong)
{
    write("ok.qss", "");
    struct Case {
        const char* Content;
        const char* Says;
    };
    const Case cases[] = {
        {"{not json", "JSON inválido"},
        {R"({"format": "other", "version": 1, "name": "x"})", "não é um arquivo de skin"},
        {R"({"format": "vardeck-skin", "version": 2, "name": "x"})", "versão"},
        {R"({"format": "vardeck-skin", "version": 1, "name": " "})", "sem nome"},
        {R"({"format": "vardeck-skin", "version": 1, "name": "x",
             "palette": {"all": {"Windoww": "#fff"}}})",
         "Windoww"},
        {R"({"format": "vardeck-skin", "version": 1, "name": "x",
             "palette": {"all": {"Window": "not a colour"}}})",
         "cor inválida"},
        {R"({"format": "vardeck-skin", "version": 1, "name": "x", "styleSheet": "../x.qss"})",
         "pasta da skin"},
        {R"({"format": "vardeck-skin", "version": 1, "name": "x", "styleSheet": "missing.qss"})",
         "missing.qss"},
    };
    for (const Case& c : cases) {
        const QString path = write("bad.skin", c.Content);
        try {
            readSkinFile(path);
            ADD_FAILURE() << "accepted: " << c.Content;
        } catch (const SkinError& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.Says)) << c.Content;
            EXPECT_THAT(e.what(), HasSubstr(path.toStdString()));
        }
    }
    EXPECT_THROW(readSkinFile(dir.filePath("absent.skin")), SkinError);
}

TEST(SkinRegistryTest, RegisteredSkinsAreFoundByNameInAnyCaseAndApplied)
{
    Skin skin{"Teste", "Grupo", QPalette(QColor("#abcdef")), "QLabel { color: red; }"};
    auto registered = skinRegistry().add(skin.Name, skin);
    ASSERT_TRUE(skinRegistry().find("teste"));
    EXPECT_EQ(skinRegistry().find("TESTE")->Group, "Grupo");
    EXPECT_TRUE(skinRegistry().names().contains("Teste"));

    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    {
        skin.Group = "Outro";
        const auto replaced = skinRegistry().add(skin.Name, skin);
        EXPECT_EQ(skinRegistry().names().count("Teste"), 1) << "the same name is replaced";
        EXPECT_EQ(skinRegistry().find("Teste")->Group, "Outro");

        applySkin(*app, "teste");
        EXPECT_EQ(app->styleSheet(), "QLabel { color: red; }");
        EXPECT_EQ(QApplication::palette().color(QPalette::Button), QColor("#abcdef"));
        app->setStyleSheet({});
    }
    EXPECT_EQ(skinRegistry().find("Teste")->Group, "Grupo") << "the skin it replaced is back";

    registered.remove();
    EXPECT_FALSE(skinRegistry().find("Teste"));
    EXPECT_THROW(applySkin(*app, "Teste"), SkinError);
}

}  // namespace
