#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace architecture {

// The layers and rooms of docs/architecture.md: the table under "| Layer | May use |", and
// every table under "| Room | What it holds |", whose rooms are listed lowest first.
struct LayerTable {
    struct Layer {
        QString folder;  // "framework/data/"
        QStringList mayUse;
    };
    std::vector<Layer> layers;
    std::vector<QStringList> roomOrders;  // one list of room folders per table

    // Why a file (or folder, with a trailing "/") of the tree may not use another; empty
    // when it may, or when either lies outside the layers.
    QString forbids(const QString& from, const QString& to) const;
};

LayerTable readLayerTable(const QString& path);

}  // namespace architecture
