#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/architecture/Layers.h"

using architecture::checkLayers;
using architecture::describe;

namespace {

TEST(Layers, TheTreeKeepsItsLayersAndHasNoCycles)
{
    const auto violations = checkLayers(VARDECK_SOURCE_DIR);
    for (const auto& violation : violations)
        ADD_FAILURE() << describe(violation).toStdString();
}

// A small tree with one include per case, checked the way the real tree is.
class PlantedTree : public ::testing::Test {
protected:
    void plant(const QString& file, const QString& included)
    {
        const QString path = root.filePath(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::Append));
        out.write("#include \"" + included.toUtf8() + "\"\n#include <QString>\n");
    }
    QStringList broken()
    {
        QStringList files;
        for (const auto& violation : checkLayers(root.path()))
            files << violation.file + " -> " + violation.included;
        files.sort();
        return files;
    }
    QTemporaryDir root;
};

TEST_F(PlantedTree, IncludesOfAHigherLayerAreNamedWithTheirFile)
{
    // Each include reaches a folder that includes nothing, so no case makes a cycle.
    const struct {
        const char* file;
        const char* included;
        bool allowed;
    } cases[] = {
        {"platform/mqtt/Client.cpp", "framework/library/x/X.h", false},
        {"service/router/Router.cpp", "framework/data/x/X.h", false},
        {"framework/library/Texts.cpp", "framework/data/y/Y.h", false},
        {"framework/library/Codes.cpp", "framework/ui/x/X.h", false},
        {"framework/library/Codes.h", "service/x/X.h", false},
        {"framework/data/Dialect.cpp", "framework/ui/y/Y.h", false},
        {"framework/ui/grid/Grid.cpp", "service/y/Y.h", false},
        {"platform/ini/Ini.h", "platform/z/Z.h", true},
        {"service/app/App.h", "platform/z/Z.h", true},
        {"framework/data/table/TTB.h", "framework/library/z/Z.h", true},
        {"framework/ui/tb/Edit.h", "framework/data/z/Z.h", true},
        {"apps/vardeck/main.cpp", "framework/ui/z/Z.h", true},
    };
    for (const auto& c : cases)
        plant(c.file, c.included);
    const QStringList found = broken();
    for (const auto& c : cases)
        EXPECT_EQ(found.contains(QString(c.file) + " -> " + c.included), !c.allowed)
            << c.file << " -> " << c.included;
    EXPECT_EQ(found.size(), 7);
}

TEST_F(PlantedTree, ACycleBetweenFoldersIsNamedAtEveryEdge)
{
    plant("framework/ui/grid/Grid.cpp", "framework/ui/search/Search.h");
    plant("framework/ui/search/Search.cpp", "framework/ui/tb/Edit.h");
    plant("framework/ui/tb/Edit.cpp", "framework/ui/grid/Grid.h");
    plant("framework/ui/tela/Tela.cpp", "framework/ui/grid/Grid.h");  // above the cycle
    EXPECT_EQ(broken(), (QStringList{"framework/ui/grid/Grid.cpp -> framework/ui/search/Search.h",
                                     "framework/ui/search/Search.cpp -> framework/ui/tb/Edit.h",
                                     "framework/ui/tb/Edit.cpp -> framework/ui/grid/Grid.h"}));
}

}  // namespace
