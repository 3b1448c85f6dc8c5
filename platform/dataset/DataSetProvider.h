#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/ResolveTypes.h"

namespace platform {

class Query;
class RowStore;
class SqlCursor;

struct ProviderOptions {
    // The client's command text replaces the query's statement.
    bool allowCommandText = false;
};

class NestedReader;

// The rows of one open of a client dataset, read from the provider's query in packets.
// Nested rows come from the query's detail queries, each master row's when they are first
// asked for (RowStore::loadNested), not when the master row is read.
class ProviderReader {
public:
    ~ProviderReader();
    const FieldDefs& fieldDefs() const { return defs_; }
    // The client may store columns in other compatible types (its persistent fields).
    void setStoredTypes(const FieldDefs& defs);
    int fetch(RowStore& store, int maxRows);  // all when negative
    bool atEnd() const;

private:
    friend class DataSetProvider;

    std::unique_ptr<SqlCursor> cursor_;
    FieldDefs defs_;
    std::vector<int> slots_;
    std::vector<FieldType> types_;
    std::shared_ptr<const NestedReader> nested_;  // null without detail queries
};

// Between a client dataset and the query that feeds it: opens the query for the client
// and writes the client's changes back to the query's table.
class DataSetProvider {
public:
    explicit DataSetProvider(const QString& name = QString());
    ~DataSetProvider();

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    Query* dataSet() const { return dataSet_; }
    void setDataSet(Query* query) { dataSet_ = query; }
    UpdateMode updateMode() const { return updateMode_; }
    void setUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    ProviderOptions options() const { return options_; }
    void setOptions(ProviderOptions options) { options_ = options; }
    // The table changes are written to; empty: the table the statement reads.
    const QString& tableName() const { return tableName_; }
    void setTableName(const QString& name) { tableName_ = name; }
    QString resolvedTableName() const;  // of the last open

    // Called before each row is written (tests use it to break things halfway).
    std::function<void(UpdateKind kind, const QString& table)> beforeUpdateRecord;

    // For ClientDataSet.
    std::unique_ptr<ProviderReader> open(const Params& params, const QString& commandText);
    ApplyOutcome apply(const ResolveLevel& level, RowStore& store, int maxErrors, quint64 attempt);
    bool refresh(const ResolveLevel& level, Row& row);
    QString connectionName() const;

private:
    QString name_;
    Query* dataSet_ = nullptr;
    UpdateMode updateMode_ = UpdateMode::WhereKeyOnly;
    ProviderOptions options_;
    QString tableName_;
    QString lastTable_;
};

}  // namespace platform
