#pragma once

#include <functional>
#include <memory>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Params.h"
#include "platform/dataset/ReconcileError.h"
#include "platform/dataset/ResolveTypes.h"

namespace platform {

class DataSetProvider;
class ProviderReader;

// An in-memory dataset fed by a provider: it opens the provider's query (all rows, or in
// packets), keeps every change in its log, and applyUpdates() writes the log back through
// the provider. Rows the database refuses go one by one to the reconcile handler, which
// may edit, post and apply again from inside the apply. Without a provider it is a plain
// in-memory table made by createDataSet().
class ClientDataSet : public DataSet {
public:
    explicit ClientDataSet(const QString& name = QString());
    ~ClientDataSet() override;

    DataSetProvider* provider() const { return provider_; }
    void setProvider(DataSetProvider* provider)
    {
        provider_ = provider;
        inMemory_ = false;
    }
    Params& params() { return params_; }
    const QString& commandText() const { return commandText_; }
    void setCommandText(const QString& text) { commandText_ = text; }
    // Rows read at open and by each further packet: -1 all (the default), 0 none (the
    // columns only), n that many.
    int packetRecords() const { return packetRecords_; }
    void setPacketRecords(int rows) { packetRecords_ = rows; }
    // Moving past the last row read reads the next packet.
    bool fetchOnDemand() const { return fetchOnDemand_; }
    void setFetchOnDemand(bool on) { fetchOnDemand_ = on; }
    int getNextPacket();  // rows read; 0 when all are in
    bool allRowsRead() const { return !reader_; }

    // A detail of another dataset in memory: only the records whose leading fields of the
    // active order equal the master's masterFields (";"-separated) in its current record,
    // a range that follows the master as it moves; all records while the master is closed.
    // A new record starts with the master's values in those fields.
    DataSource* masterSource() const;
    void setMasterSource(DataSource* source);
    const QString& masterFields() const { return masterFields_; }
    void setMasterFields(const QString& names);

    // An empty dataset from the field definitions (or the persistent fields); it stays an
    // in-memory table (the provider is not read) until setProvider() is called again.
    void createDataSet();

    // Writes the change log to the database and returns the number of rows the database
    // refused (each reported to the reconcile handler). Rows written leave the log; the
    // ones refused stay with their original values. maxErrors < 0: no limit; otherwise
    // more errors than that write nothing. Throws DataSetError, keeping the whole log,
    // when the connection is lost or the commit fails.
    virtual int applyUpdates(int maxErrors);
    // Reads the current record again from the database, dropping its pending change.
    void refreshRecord();

    // The action comes in as Skip; the handler may change it.
    std::function<void(ClientDataSet&, const ReconcileError&, UpdateKind, ReconcileAction&)>
        onReconcileError;
    bool applying() const { return applyDepth_ > 0; }

protected:
    virtual void doOnReconcileError(const ReconcileError& error, UpdateKind kind,
                                    ReconcileAction& action);

    void openCursor() override;
    void closeCursor() override;
    void beforeViewBuilt() override;
    void doOnNewRecord() override;
    bool fetchMoreRows() override;
    void fetchAllRows() override;
    bool allRowsFetched() const override { return !reader_; }

private:
    class MasterLink;
    QStringList masterFieldList() const;
    bool followsMaster() const;
    QVariantList masterValues() const;
    void followMaster();

    ResolveLevel resolveLevel() const;
    int readPacket();
    void positionOnFailure(const ApplyFailure& failure, DataSet** nestedDataSet);
    ReconcileError describe(const ApplyFailure& failure, const ResolveLevel& level) const;

    DataSetProvider* provider_ = nullptr;
    std::unique_ptr<ProviderReader> reader_;
    Params params_;
    QString commandText_;
    int packetRecords_ = -1;
    bool fetchOnDemand_ = true;
    bool inMemory_ = false;
    int applyDepth_ = 0;
    std::unique_ptr<MasterLink> masterLink_;
    QString masterFields_;
};

}  // namespace platform
