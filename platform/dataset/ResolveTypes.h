#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class RowStore;
struct Row;

// How the rows of one level of a delta are written back: the table, and for each stored
// column its name in the table, type and flags.
struct ResolveColumn {
    QString name;
    FieldType type = FieldType::String;
    int slot = -1;
    ProviderFlags flags;
};

struct ResolveLevel {
    QString table;
    std::vector<ResolveColumn> columns;
    struct Child {
        int nestedIndex = -1;
        QString fieldName;
        std::vector<ResolveLevel> level;  // exactly one; a vector keeps the type complete
    };
    std::vector<Child> children;
};

// A row the database refused.
struct ApplyFailure {
    RowStore* store = nullptr;
    Row* row = nullptr;
    UpdateKind kind = UpdateKind::Modify;
    QString message;  // the database's own text
    QString nativeCode;
    QString table;
    QString statement;
    // For a nested row: the master row it belongs to and the nested field.
    Row* masterRow = nullptr;
    int nestedIndex = -1;
    QString nestedFieldName;
};

// What the database holds in an inserted row once written (generated keys, defaults, what
// its triggers set), by slot: taken into the row when the apply is kept.
struct ReadBack {
    Row* row = nullptr;
    std::vector<std::pair<int, QVariant>> values;
};

struct ApplyOutcome {
    std::vector<std::pair<RowStore*, Row*>> applied;  // to leave the log once committed
    std::vector<ReadBack> readBack;
    std::vector<ApplyFailure> failures;
    bool rolledBack = false;  // more errors than allowed: nothing was kept
};

}  // namespace platform
