/*
 * Runs a query for a client dataset, hands its rows over in packets and passes the client's
 * changes to a SqlResolver. DataSetProvider::open runs the statement, derives field definitions,
 * column slots and storage types, and puts them with the open cursor into a ProviderReader, whose
 * fetch fills a RowStore. Detail queries become DataSet columns of the master, backed by a tree of
 * NestedReader objects. Fetched master rows are just marked as pending; the loader installed on
 * the store runs the detail statements for one row when it is called. Definitions must be complete
 * before the types are taken from them.
 */
#include "platform/dataset/DataSetProvider.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/SqlCursor.h"
#include "platform/dataset/SqlResolver.h"

namespace platform {

namespace {

// Columns as the query's persistent fields describe them (type, flags), or as the
// driver reports them when the query has none.
FieldDefs describe(const Query& query, const FieldDefs& columns)
{
    // One persistent data field is enough to switch the whole description to the persistent
    // fields. Columns that no such field reads then get no definition.
    bool persistent = false;
    for (const Field* f : query.fields())
        persistent = persistent || (f->persistent() && f->fieldKind() == FieldKind::Data);
    if (!persistent)
        return columns;
    FieldDefs defs;
    for (const Field* f : query.fields()) {
        // DataSet fields have no column in the statement; open adds their definitions from the
        // detail queries.
        if (!f->persistent() || f->fieldKind() != FieldKind::Data ||
            f->dataType() == FieldType::DataSet)
            continue;
        const FieldDef* column = columns.find(f->origin().isEmpty() ? f->fieldName() : f->origin());
        if (!column)
            throw DataSetError(
                QStringLiteral("%1: Field '%2' not found").arg(query.name(), f->fieldName()));
        // Starting from the driver's definition keeps whatever is not overwritten below. The name
        // becomes the field's, while origin still carries the column name that slotsOf matches on.
        FieldDef def = *column;
        def.name = f->fieldName();
        def.type = f->dataType();
        def.size = f->size();
        def.required = f->required();
        def.readOnly = f->readOnly();
        def.flags = f->providerFlags();
        def.origin = f->origin();
        defs.add(def);
    }
    return defs;
}

// The slot of each column: the definition of its name, or the one that reads it under
// another name.
std::vector<int> slotsOf(const FieldDefs& defs, const QStringList& columns)
{
    std::vector<int> columnSlots;
    for (const QString& column : columns) {
        int slot = -1;
        // An origin match goes before a name match, so a renamed field gets its column even if
        // another definition bears that column's name. Columns ID, NAME read into definitions
        // NAME, ID without origins give slots 1, 0.
        for (int i = 0; i < defs.count() && slot < 0; ++i)
            if (defs.at(i).origin.compare(column, Qt::CaseInsensitive) == 0)
                slot = i;
        columnSlots.push_back(slot >= 0 ? slot : defs.indexOf(column));
    }
    return columnSlots;
}

std::vector<FieldType> typesOf(const FieldDefs& defs)
{
    std::vector<FieldType> types;
    for (const FieldDef& d : defs)
        types.push_back(d.type);
    return types;
}

// Opens a detail query once without a master row to learn its columns.
FieldDefs describeDetail(Query& detail, QStringList& columns)
{
    Params empty = detail.params();
    for (Param& p : empty)
        p.clear();
    SqlCursor cursor(detail.connectionName(), detail.sql());
    cursor.open(empty);
    // Handed back separately because describe may rename, reorder or drop columns, while slotsOf
    // needs them in the cursor's order.
    columns = cursor.columnNames();
    return describe(detail, cursor.columnDefs());
}

}  // namespace

// ---------------------------------------------------------------- nested rows

// The detail queries of one level: for a master row, one set of rows per detail query,
// read with the master row's values as parameters. The rows of a level that has details
// of its own get theirs the same way, when they are asked for.
class NestedReader {
public:
    struct Detail {
        QString connectionName;
        QString sql;
        Params params;
        // Position among the master's DataSet columns, not among all its columns.
        int nestedIndex = -1;
        // The same object serves as the children of the master's nested field definition.
        std::shared_ptr<FieldDefs> defs;
        std::vector<int> columnSlots;  // column -> slot
        std::vector<FieldType> types;
        // Null when the detail has no detail queries, which ends the nesting.
        std::shared_ptr<const NestedReader> below;  // the detail's own details
    };

    NestedReader(std::vector<Detail> details, FieldDefs masterDefs)
        : details_(std::move(details)), masterDefs_(std::move(masterDefs))
    {
    }

    // What a row store calls for a row whose nested rows are still to be read.
    static std::shared_ptr<const RowStore::NestedLoader> loaderOf(
        std::shared_ptr<const NestedReader> reader)
    {
        // The lambda holds a shared pointer, so the reader tree outlives the ProviderReader for as
        // long as a store keeps the loader.
        return std::make_shared<const RowStore::NestedLoader>(
            [reader](RowStore& store, Row& row) { reader->load(store, row); });
    }

    static void markPending(RowStore& store, size_t from,
                            const std::shared_ptr<const RowStore::NestedLoader>& loader)
    {
        store.setNestedLoader(loader);
        const auto& rows = store.rows();
        // Starting at the first new row keeps rows of earlier packets from being marked again
        // after their nested rows were loaded.
        for (size_t i = from; i < rows.size(); ++i)
            rows[i]->nestedPending = true;
    }

    void load(RowStore& store, Row& row) const
    {
        for (const Detail& detail : details_) {
            Params params = detail.params;
            for (Param& p : params) {
                // A parameter that matches no master column keeps the value it has in the detail
                // query.
                const int slot = masterDefs_.indexOf(p.name());
                if (slot < 0)
                    continue;
                // A type the detail declared for its parameter wins over the master column's.
                const FieldDef& def = masterDefs_.at(slot);
                Param typed(p.name(), p.dataType() != FieldType::Unknown ? p.dataType() : def.type);
                // The conversion goes by the master column's type, because that is how the row
                // holds the value, even when the parameter itself is declared with another type.
                typed.setValue(fieldvalue::toExternal(def.type, row.values[size_t(slot)]));
                p = typed;
            }
            SqlCursor cursor(detail.connectionName, detail.sql);
            cursor.open(params);
            // The definitions already include the detail's own DataSet columns, so the child rows
            // are wide enough for the next level.
            auto child = std::make_shared<RowStore>(detail.defs->count());
            child->setShared(true);
            cursor.fetch(*child, detail.columnSlots, detail.types, -1);
            // The next level is marked, not read, so opening one master row does not run the
            // statements of the whole tree.
            if (detail.below)
                markPending(*child, 0, loaderOf(detail.below));
            store.attachNested(row, detail.nestedIndex, child);
        }
    }

private:
    std::vector<Detail> details_;
    FieldDefs masterDefs_;
};

// ---------------------------------------------------------------- reader

ProviderReader::~ProviderReader() = default;

// Replaces the types used by later fetches and leaves defs_ as it is. The definitions must come in
// the order of fieldDefs(), and the call belongs before the first fetch, since rows already read
// are not converted.
void ProviderReader::setStoredTypes(const FieldDefs& defs)
{
    types_ = typesOf(defs);
}

bool ProviderReader::atEnd() const
{
    return !cursor_ || cursor_->atEnd();
}

int ProviderReader::fetch(RowStore& store, int maxRows)
{
    if (atEnd())
        return 0;
    // With 100 rows in the store and a packet of 50, marking starts at index 100.
    const size_t before = store.rows().size();
    const int read = cursor_->fetch(store, slots_, types_, maxRows);
    if (nested_)
        NestedReader::markPending(store, before, NestedReader::loaderOf(nested_));
    if (cursor_->atEnd())
        cursor_->close();
    return read;
}

// ---------------------------------------------------------------- provider

DataSetProvider::DataSetProvider(const QString& name) : name_(name) {}

DataSetProvider::~DataSetProvider() = default;

QString DataSetProvider::connectionName() const
{
    return dataSet_ ? dataSet_->connectionName() : QString();
}

// Empty when no table name is set and nothing has been opened yet.
QString DataSetProvider::resolvedTableName() const
{
    return tableName_.isEmpty() ? lastTable_ : tableName_;
}

std::unique_ptr<ProviderReader> DataSetProvider::open(const Params& params,
                                                      const QString& commandText)
{
    if (!dataSet_)
        throw DataSetError(QStringLiteral("Provider '%1' has no dataset").arg(name_));
    Query& source = *dataSet_;
    const QString sql =
        options_.allowCommandText && !commandText.trimmed().isEmpty() ? commandText : source.sql();
    // Later assignments override earlier ones: the query's own values, then those filled from its
    // master, then the client's. The names come from the statement that really runs, which may be
    // the client's. fillMasterParams has to run before source.params() is read again.
    Params effective = source.params();
    effective.updateFromNames(parseStatement(sql).names);
    source.fillMasterParams();
    effective.assignValues(source.params());
    effective.assignValues(params);

    auto reader = std::unique_ptr<ProviderReader>(new ProviderReader());
    reader->cursor_ = std::make_unique<SqlCursor>(source.connectionName(), sql);
    reader->cursor_->open(effective);
    lastTable_ = reader->cursor_->tableName();
    reader->defs_ = describe(source, reader->cursor_->columnDefs());
    reader->slots_ = slotsOf(reader->defs_, reader->cursor_->columnNames());

    // Nested rows: one dataset column per detail query, named after it.
    std::function<std::shared_ptr<const NestedReader>(Query&, FieldDefs&)> details =
        [&](Query& master, FieldDefs& masterDefs) -> std::shared_ptr<const NestedReader> {
        // A std::function can call itself for the detail's own details; the recursion ends at a
        // query without any.
        std::vector<NestedReader::Detail> list;
        for (Query* detail : master.detailQueries()) {
            NestedReader::Detail d;
            d.connectionName = detail->connectionName();
            d.sql = detail->sql();
            d.params = detail->params();
            QStringList columns;
            d.defs = std::make_shared<FieldDefs>(describeDetail(*detail, columns));
            d.columnSlots = slotsOf(*d.defs, columns);
            // This call appends the deeper DataSet columns to d.defs, so the types are taken after
            // it.
            d.below = details(*detail, *d.defs);
            d.types = typesOf(*d.defs);
            FieldDef& nested = masterDefs.add(detail->name(), FieldType::DataSet);
            nested.flags = {};
            nested.children = d.defs;
            nested.childTableName = tableOfSelect(detail->sql());
            int ordinal = 0;
            // Counts the DataSet columns before the one just added. After ID and NAME, the first
            // detail gets 0 and the second 1.
            for (int i = 0; i < masterDefs.count() - 1; ++i)
                if (masterDefs.at(i).type == FieldType::DataSet)
                    ++ordinal;
            d.nestedIndex = ordinal;
            list.push_back(std::move(d));
        }
        if (list.empty())
            return nullptr;
        // The reader gets its copy of the master definitions after all nested columns have been
        // added.
        return std::make_shared<const NestedReader>(std::move(list), masterDefs);
    };
    // Has to come before typesOf, because it adds the nested columns to defs_.
    reader->nested_ = details(source, reader->defs_);
    reader->types_ = typesOf(reader->defs_);
    return reader;
}

ApplyOutcome DataSetProvider::apply(const ResolveLevel& level, RowStore& store, int maxErrors,
                                    quint64 attempt)
{
    if (!dataSet_)
        throw DataSetError(QStringLiteral("Provider '%1' has no dataset").arg(name_));
    SqlResolver resolver(dataSet_->connectionName(), updateMode_);
    resolver.beforeUpdateRecord = beforeUpdateRecord;
    return resolver.apply(level, store, maxErrors, attempt);
}

bool DataSetProvider::refresh(const ResolveLevel& level, Row& row)
{
    if (!dataSet_)
        throw DataSetError(QStringLiteral("Provider '%1' has no dataset").arg(name_));
    // The beforeUpdateRecord hook is not passed on here, so a refresh does not trigger it.
    SqlResolver resolver(dataSet_->connectionName(), updateMode_);
    return resolver.refresh(level, row);
}

}  // namespace platform
