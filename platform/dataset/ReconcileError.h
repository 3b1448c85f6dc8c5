#pragma once

#include <QString>
#include <QVariant>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class DataSet;

// What the database said about one row it refused, for the reconcile handler. The
// dataset is on that row when the handler runs (for a nested row: the master on its
// master row and, when a dataset shows the nested rows, that dataset on the row).
struct ReconcileError {
    QString
        message;  // the database's own text ("violation of PRIMARY or UNIQUE KEY constraint ...")
    QString nativeCode;  // the database's error code, when it gave one
    UpdateKind updateKind = UpdateKind::Modify;
    QString tableName;
    QString statement;                 // the SQL that failed (values travel as parameters)
    QString nestedFieldName;           // empty for a row of the dataset itself
    DataSet* nestedDataSet = nullptr;  // the dataset showing the nested row, if any
    // The row as it was sent and as it was read, by field name (a deleted row is not
    // current in any dataset: these are how the handler sees it).
    QVariantMap newValues;
    QVariantMap oldValues;
};

}  // namespace platform
