#pragma once

#include <QString>
#include <QStringList>

namespace architecture {

// One include that the layering forbids, or one edge of a cycle between folders.
struct Violation {
    QString file;      // relative to the source root
    QString included;  // as written in the #include
    QString rule;      // which rule it breaks
};

// Reads the #include lines of every source under the root's platform/, service/,
// framework/ and apps/ and returns what breaks the layering: a layer including a layer
// above it (see docs/architecture.md), and any cycle between two folders.
QList<Violation> checkLayers(const QString& sourceRoot);

QString describe(const Violation& violation);

}  // namespace architecture
