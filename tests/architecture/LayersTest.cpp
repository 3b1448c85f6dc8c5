/*
 * Runs the layer check on the real source tree and its link graph, where any violation fails the
 * test, then on small trees planted in a temporary folder, where the expected violations are
 * known. Each planted tree starts with just a table of layers and rooms. A test adds files with
 * includes, or a link graph, runs the check once over the whole tree and compares what it names.
 * Files must therefore all be in place before the check is called.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/architecture/Layers.h"

using architecture::checkLayers;
using architecture::describe;

namespace {

TEST(Layers, TheTreeAndItsLinksKeepTheirLayersAndHaveNoCycles)
{
    const auto violations = checkLayers(VARDECK_SOURCE_DIR, VARDECK_LINK_GRAPH);
    // Non-fatal failures, so one run lists every violation instead of stopping at the first.
    for (const auto& violation : violations)
        ADD_FAILURE() << describe(violation).toStdString();
}

// A small tree with its own table of layers and rooms, checked the way the real tree is.
class PlantedTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of the rooms matters: export, grid, screen means that grid may use export but
        // export may not use grid. The tests below rely on this order.
        write("docs/architecture.md",
              "| Layer | May use |\n|---|---|\n"
              "| `platform/` | |\n"
              "| `service/` | `platform/` |\n"
              "| `framework/library/` | `platform/` |\n"
              "| `framework/ui/` | `platform/`, `framework/library/` |\n"
              "| `apps/` | `platform/`, `service/`, `framework/library/`, `framework/ui/` |\n"
              "\nRooms:\n\n"
              "| Room | What it holds |\n|---|---|\n"
              "| `framework/ui/export/` | writers |\n"
              "| `framework/ui/grid/` | the grid |\n"
              "| `framework/ui/screen/` | the base screen |\n");
    }
    // Appends and never truncates, so a file first made empty as the target of an include can be
    // given its own includes later, and the reverse. A failed open ends only this helper, not the
    // calling test.
    void write(const QString& file, const QByteArray& text)
    {
        const QString path = root.filePath(file);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::Append));
        out.write(text);
    }
    // `file` includes `written`, which reaches the tree's file `reached` (made empty here).
    void plant(const QString& file, const QString& written, const QString& reached = {})
    {
        // The extra <QString> resolves to nothing in the tree, so every planted file also checks
        // that such includes are passed over.
        write(file, "#include " + written.toUtf8() + "\n#include <QString>\n");
        if (!reached.isEmpty())
            write(reached, "");
    }
    // Drops the rule and keeps "from -> to", enough to compare whole lists; a test that needs the
    // rule calls checkLayers itself.
    QStringList found(const QString& linkGraph = {})
    {
        QStringList lines;
        for (const auto& violation : checkLayers(root.path(), linkGraph))
            lines << violation.from + " -> " + violation.to;
        return lines;
    }
    QTemporaryDir root;
};

TEST_F(PlantedTree, AnIncludeReachingAHigherLayerIsNamedWhateverItsForm)
{
    // Each include reaches a file that includes nothing, so no case makes a cycle.
    const struct {
        const char* file;
        const char* written;
        const char* reached;
        bool allowed;
    } cases[] = {
        {"platform/mqtt/Client.cpp", "\"framework/library/x/X.h\"", "framework/library/x/X.h",
         false},
        {"framework/library/Texts.cpp", "<framework/ui/export/Snapshot.h>",
         "framework/ui/export/Snapshot.h", false},
        {"platform/mqtt/Packet.cpp", "\"../../service/router/RouteTable.h\"",
         "service/router/RouteTable.h", false},
        {"framework/library/Codes.h", "\"service/x/X.h\"", "service/x/X.h", false},
        {"service/app/App.h", "<platform/z/Z.h>", "platform/z/Z.h", true},
        {"framework/ui/grid/Grid.h", "\"../../library/z/Z.h\"", "framework/library/z/Z.h", true},
        {"apps/vardeck/main.cpp", "\"framework/ui/screen/Screen.h\"",
         "framework/ui/screen/Screen.h", true},
        {"platform/ini/Ini.cpp", "\"Ini.h\"", "platform/ini/Ini.h", true},
        {"framework/library/Dates.cpp", "<QDate>", nullptr, true},  // not in the tree
    };
    // All cases share one tree and one check, so their folders must not form a cycle together
    // either.
    for (const auto& c : cases)
        plant(c.file, c.written, c.reached);
    const QStringList violations = found();
    // The expected name has its quotes or angle brackets cut off but is otherwise as written:
    // "../../service/router/RouteTable.h" stays relative and is not replaced by the file it
    // resolves to.
    for (const auto& c : cases)
        EXPECT_EQ(
            violations.contains(QString(c.file) + " -> " + QString(c.written).mid(1).chopped(1)),
            !c.allowed)
            << c.file << " -> " << c.written;
    // One for each of the four forbidden rows; the total also rules out reports that no row
    // expects, such as a cycle.
    EXPECT_EQ(violations.size(), 4) << violations.join(u'\n').toStdString();
}

TEST_F(PlantedTree, ARoomUsesOnlyTheRoomsAboveItInItsTable)
{
    plant("framework/ui/grid/Grid.cpp", "\"framework/ui/export/Writer.h\"",
          "framework/ui/export/Writer.h");
    plant("framework/ui/export/Writer.cpp", "\"framework/ui/screen/Screen.h\"",
          "framework/ui/screen/Screen.h");
    // newroom is missing from the table, so even export, the first room, is forbidden to it.
    // Writer.h already exists from the first plant.
    plant("framework/ui/newroom/New.cpp", "\"framework/ui/export/Writer.h\"");
    const QStringList violations = found();
    EXPECT_EQ(violations, (QStringList{
                              "framework/ui/export/Writer.cpp -> framework/ui/screen/Screen.h",
                              "framework/ui/newroom/New.cpp -> framework/ui/export/Writer.h",
                          }));
}

TEST_F(PlantedTree, AViolationIsNamedBeforeTheCycleItMakes)
{
    plant("framework/library/Texts.cpp", "<framework/ui/export/Snapshot.h>");
    plant("framework/ui/export/Snapshot.h", "\"framework/library/Texts.h\"",
          "framework/library/Texts.h");
    // An include within one folder adds no edge, so the total stays at three: the forbidden
    // include plus the two edges between framework/library and framework/ui/export.
    plant("framework/library/Texts.h", "\"framework/library/Types.h\"",
          "framework/library/Types.h");
    const auto violations = checkLayers(root.path());
    // Fatal, because the lines below index the list.
    ASSERT_EQ(violations.size(), 3);
    EXPECT_EQ(describe(violations[0]).toStdString(),
              "framework/library/Texts.cpp: #include \"framework/ui/export/Snapshot.h\" "
              "(framework/library/ may not use framework/ui/)");
    EXPECT_TRUE(violations[1].rule.startsWith(u"cycle between"));
    EXPECT_TRUE(violations[2].rule.startsWith(u"cycle between"));
}

TEST_F(PlantedTree, ATargetLinkingALayerOrRoomAboveItIsNamed)
{
    // Each line gives a folder, a target and, after the colon, what it links. Both pairs link each
    // other, yet only the upward link of each is expected, with no cycle edges. Qt6::Core, which
    // has no line of its own, is not reported.
    write("link-graph.txt",
          "platform/mqtt vardeck_platform_mqtt: vardeck_service_router Qt6::Core\n"
          "service/router vardeck_service_router: vardeck_platform_mqtt\n"
          "framework/ui/export vardeck_framework_ui_export: vardeck_framework_ui_grid\n"
          "framework/ui/grid vardeck_framework_ui_grid: vardeck_framework_ui_export\n"
          "apps/vardeck vardeck: vardeck_service_router vardeck_framework_ui_grid\n");
    // The export link comes first although the graph lists platform/mqtt first: the expected order
    // is by name, not by position in the file.
    EXPECT_EQ(
        found(root.filePath("link-graph.txt")),
        (QStringList{
            "framework/ui/export/vardeck_framework_ui_export -> links vardeck_framework_ui_grid",
            "platform/mqtt/vardeck_platform_mqtt -> links vardeck_service_router",
        }));
}

}  // namespace
