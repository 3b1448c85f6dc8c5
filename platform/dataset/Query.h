#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Params.h"

namespace platform {

// A dataset of the rows a SQL statement returns on a named Qt SQL connection; all rows
// are read at open. Parameters are written ":NAME" and bound by position with their
// exact spelling. With a master source, the parameters named like the master's fields
// take the master's values, and the query reads again whenever the master moves.
// Editing a query changes only its rows in memory; a provider writes changes back.
class Query : public DataSet {
public:
    explicit Query(const QString& name = QString());
    ~Query() override;

    const QString& connectionName() const { return connectionName_; }
    void setConnectionName(const QString& name) { connectionName_ = name; }
    const QString& sql() const { return sql_; }
    void setSql(const QString& sql);  // closes an open query
    // The table that changes of the rows belong to: the one set, else the one table the
    // statement reads (empty for a join of several).
    QString updateTableName() const;
    void setUpdateTableName(const QString& name) { updateTableName_ = name; }
    Params& params() { return params_; }
    const Params& params() const { return params_; }
    Param& paramByName(const QString& name) { return params_.byName(name); }

    // Runs a statement that returns no rows; throws DataSetError with the database's
    // message and the statement. Returns the number of rows it changed (-1 when unknown).
    int execSql();
    int rowsAffected() const { return rowsAffected_; }

    // Raised just before the statement runs, by open and by execSql alike.
    std::function<void(Query&)> beforeExecute;

    DataSource* masterSource() const;
    void setMasterSource(DataSource* source);
    // Queries whose master source shows this one: the nested details a provider reads.
    std::vector<Query*> detailQueries() const;
    // Fills the master-linked parameters from the master's active record.
    void fillMasterParams();
    QVariantList masterValues() const;

protected:
    void openCursor() override;
    // Runs before every execution of the statement (open or execSql); raises beforeExecute.
    virtual void doBeforeExecute();

private:
    class MasterLink;

    QString connectionName_;
    QString sql_;
    QString updateTableName_;
    Params params_;
    int rowsAffected_ = -1;
    std::unique_ptr<MasterLink> masterLink_;
};

}  // namespace platform
