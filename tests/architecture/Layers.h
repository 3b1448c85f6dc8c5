#pragma once

#include <QString>
#include <QStringList>

namespace architecture {

// One include or link that the layering forbids, or one edge of a cycle between folders.
struct Violation {
    QString from;  // the including file, or the linking target's folder and name
    QString to;    // the include as written, or the linked target
    QString rule;  // which rule it breaks
};

// The layering of docs/architecture.md checked against the tree under sourceRoot: every
// #include of platform/, service/, framework/ and apps/ resolved to a file, and every link
// of the build's link graph (the file the build writes, see cmake/VardeckLayers.cmake; no
// check of links when linkGraph is empty). Includes and links that reach a layer or a room
// above their own come first, then the edges of cycles between folders.
QList<Violation> checkLayers(const QString& sourceRoot, const QString& linkGraph = {});

QString describe(const Violation& violation);

}  // namespace architecture
