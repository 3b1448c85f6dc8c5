#include "tests/architecture/LayerTable.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

namespace architecture {
namespace {

// The folder a path belongs to among the given ones: the longest that holds it.
const QString* innermost(const QStringList& folders, const QString& path)
{
    const QString* found = nullptr;
    for (const QString& folder : folders)
        if (path.startsWith(folder) && (!found || folder.size() > found->size()))
            found = &folder;
    return found;
}

// The position of the room that holds a path: the longest room folder it lies in, where the
// layer's own folder holds only the files directly in it. -1 for none.
int roomOf(const QStringList& rooms, const QString& layer, const QString& path)
{
    int found = -1;
    for (int i = 0; i < rooms.size(); ++i) {
        const QString& room = rooms[i];
        const bool holds =
            path.startsWith(room) && (room != layer || !path.mid(room.size()).contains(u'/'));
        if (holds && (found < 0 || room.size() > rooms[found].size()))
            found = i;
    }
    return found;
}

QString containingFolder(const QString& path)
{
    return path.left(path.lastIndexOf(u'/') + 1);
}

}  // namespace

LayerTable readLayerTable(const QString& path)
{
    static const QRegularExpression folder(R"(`([a-z/]+/)`)");
    LayerTable table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    enum { None, Layers, Rooms } reading = None;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u"| Layer | May use |")) {
            reading = Layers;
        } else if (line.startsWith(u"| Room |")) {
            reading = Rooms;
            table.roomOrders.emplace_back();
        } else if (!line.startsWith(u'|')) {
            reading = None;
        } else if (reading != None && !line.startsWith(u"|---")) {
            const QStringList cells = line.split(u'|');  // "", first, second, ""
            const QString first = folder.match(cells.value(1)).captured(1);
            if (first.isEmpty())
                continue;
            if (reading == Rooms) {
                table.roomOrders.back() << first;
            } else {
                QStringList mayUse;
                for (auto it = folder.globalMatch(cells.value(2)); it.hasNext();)
                    mayUse << it.next().captured(1);
                table.layers.push_back({first, mayUse});
            }
        }
    }
    return table;
}

QString LayerTable::forbids(const QString& from, const QString& to) const
{
    QStringList folders;
    for (const Layer& layer : layers)
        folders << layer.folder;
    const QString* fromLayer = innermost(folders, from);
    const QString* toLayer = innermost(folders, to);
    if (!fromLayer || !toLayer)
        return {};
    if (*fromLayer != *toLayer) {
        const auto& mayUse = std::find_if(layers.begin(), layers.end(), [&](const Layer& layer) {
                                 return layer.folder == *fromLayer;
                             })->mayUse;
        return mayUse.contains(*toLayer) ? QString() : *fromLayer + " may not use " + *toLayer;
    }
    for (const QStringList& rooms : roomOrders) {
        if (rooms.isEmpty() || !rooms.first().startsWith(*fromLayer))
            continue;  // the rooms of another layer
        const int fromRoom = roomOf(rooms, *fromLayer, from);
        const int toRoom = roomOf(rooms, *fromLayer, to);
        if (fromRoom < 0 || toRoom < 0)
            return containingFolder(fromRoom < 0 ? from : to) +
                   " is in no room of its layer's table";
        if (toRoom > fromRoom)
            return rooms[fromRoom] + " may not use " + rooms[toRoom] + ", a room above it";
    }
    return {};
}

}  // namespace architecture
