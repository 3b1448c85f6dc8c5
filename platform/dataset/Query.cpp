#include "platform/dataset/Query.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include "platform/dataset/Field.h"
#include "platform/dataset/RowStore.h"
#include "platform/dataset/SqlCursor.h"
#include "platform/dataset/SqlDriver.h"
#include "platform/dataset/SqlReconnect.h"

namespace platform {

// Follows the master and reads the detail again when the master's record changes.
class Query::MasterLink : public DataLink {
public:
    explicit MasterLink(Query& query) : query_(query) {}
    Query& query() const { return query_; }

protected:
    void activeChanged() override { refresh(); }
    void dataSetChanged() override { refresh(); }
    void dataSetScrolled() override { refresh(); }
    void recordChanged(Field* field) override
    {
        if (!field)
            refresh();
    }

private:
    void refresh()
    {
        if (refreshing_)
            return;
        // Read again only when the values the parameters take from the master changed.
        const QVariantList values = active() ? query_.masterValues() : QVariantList();
        if (active() && query_.active() && values == lastValues_)
            return;
        refreshing_ = true;
        try {
            lastValues_ = values;
            if (query_.active())
                query_.close();
            if (active())
                query_.open();
        } catch (...) {
            refreshing_ = false;
            throw;
        }
        refreshing_ = false;
    }

    Query& query_;
    QVariantList lastValues_;
    bool refreshing_ = false;
};

Query::Query(const QString& name) : DataSet(name) {}

Query::~Query()
{
    masterLink_.reset();
}

void Query::setSql(const QString& sql)
{
    if (active())
        close();
    sql_ = sql;
    params_.updateFromNames(parseStatement(sql).names);
}

QString Query::updateTableName() const
{
    return updateTableName_.isEmpty() ? tableOfSelect(sql_) : updateTableName_;
}

DataSource* Query::masterSource() const
{
    return masterLink_ ? masterLink_->dataSource() : nullptr;
}

void Query::setMasterSource(DataSource* source)
{
    if (!source) {
        masterLink_.reset();
        return;
    }
    if (!masterLink_)
        masterLink_ = std::make_unique<MasterLink>(*this);
    masterLink_->setDataSource(source);
}

std::vector<Query*> Query::detailQueries() const
{
    std::vector<Query*> details;
    for (DataSource* source : dataSources())
        for (DataLink* link : source->links())
            if (auto* master = dynamic_cast<MasterLink*>(link))
                details.push_back(&master->query());
    return details;
}

void Query::fillMasterParams()
{
    DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
    if (!master || !master->active())
        return;
    for (Param& p : params_) {
        const Field* f = master->findField(p.name());
        if (!f)
            continue;
        // A type the query declared for its parameter wins over the master field's.
        if (p.dataType() == FieldType::Unknown)
            p.assignField(*f);
        else
            p.setValue(f->value());
    }
}

QVariantList Query::masterValues() const
{
    QVariantList values;
    DataSet* master = masterLink_ ? masterLink_->dataSet() : nullptr;
    if (!master || !master->active())
        return values;
    for (const Param& p : params_)
        if (const Field* f = master->findField(p.name()))
            values << f->storedValue();
    return values;
}

void Query::openCursor()
{
    if (sql_.trimmed().isEmpty())
        throw DataSetError(QStringLiteral("Query '%1' has no statement").arg(name()));
    fillMasterParams();
    doBeforeExecute();
    SqlCursor cursor(connectionName_, sql_);
    cursor.open(params_);
    fieldDefs() = cursor.columnDefs();
    bindFields();
    const FieldDefs& defs = fieldDefs();
    auto store = std::make_shared<RowStore>(defs.count());
    std::vector<FieldType> types;
    for (const FieldDef& d : defs)
        types.push_back(d.type);
    std::vector<int> columnSlots;
    for (int i = 0; i < defs.count(); ++i)
        columnSlots.push_back(i);
    cursor.fetch(*store, columnSlots, types, -1);
    setRowStore(store);
}

void Query::doBeforeExecute()
{
    if (beforeExecute)
        beforeExecute(*this);
}

int Query::execSql()
{
    if (active())
        close();
    fillMasterParams();
    doBeforeExecute();
    const ParsedStatement parsed = parseStatement(sql_);
    const QSqlDatabase db = sqldriver::openDatabase(connectionName_);
    QSqlQuery query(db);
    // A statement without parameters is sent as it is: some statements (MySQL's CREATE
    // FUNCTION among them) cannot be prepared.
    const bool ok =
        parsed.names.isEmpty()
            ? query.exec(parsed.sql)
            : prepareBound(query, parsed, params_, sqldriver::engineOf(db)) && query.exec();
    if (!ok) {
        // Whether the server ran the statement before the connection went is unknown: a lost
        // connection is opened again for what follows, but the statement is not sent twice.
        const QSqlError error = query.lastError();
        sqlreconnect::restoreForLater(connectionName_, error);
        throw sqldriver::statementError(error, sql_);
    }
    rowsAffected_ = query.numRowsAffected();
    return rowsAffected_;
}

}  // namespace platform
