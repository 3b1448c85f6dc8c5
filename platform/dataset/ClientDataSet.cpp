#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/IndexDefs.h"
#include "platform/dataset/RowStore.h"

namespace platform {

// Tells the detail that the master moved or its key fields changed.
class ClientDataSet::MasterLink : public DataLink {
public:
    explicit MasterLink(ClientDataSet& detail) : detail_(detail) {}

protected:
    void activeChanged() override { detail_.followMaster(); }
    void dataSetChanged() override { detail_.followMaster(); }
    void recordChanged(Field* field) override
    {
        if (!field || (detail_.masterFieldList().contains(field->fieldName(), Qt::CaseInsensitive)))
            detail_.followMaster();
    }

private:
    ClientDataSet& detail_;
};

ClientDataSet::ClientDataSet(const QString& name) : DataSet(name) {}

ClientDataSet::~ClientDataSet() = default;

// ---------------------------------------------------------------- master range

DataSource* ClientDataSet::masterSource() const
{
    return masterLink_ ? masterLink_->dataSource() : nullptr;
}

void ClientDataSet::setMasterSource(DataSource* source)
{
    if (!masterLink_)
        masterLink_ = std::make_unique<MasterLink>(*this);
    masterLink_->setDataSource(source);
    followMaster();
}

void ClientDataSet::setMasterFields(const QString& names)
{
    masterFields_ = names;
    followMaster();
}

QStringList ClientDataSet::masterFieldList() const
{
    return splitFieldNames(masterFields_);
}

bool ClientDataSet::followsMaster() const
{
    return masterLink_ && masterLink_->active() && !masterFields_.trimmed().isEmpty();
}

QVariantList ClientDataSet::masterValues() const
{
    return masterLink_->dataSet()->fieldValues(masterFields_);
}

void ClientDataSet::beforeViewBuilt()
{
    if (followsMaster()) {
        const QVariantList key = masterValues();
        setRangeKeys(key, key);
    }
}

void ClientDataSet::followMaster()
{
    if (!active() || isOpening())
        return;
    if (!followsMaster()) {
        if (rangeApplied())
            cancelRange();
        return;
    }
    checkBrowseMode();
    const QVariantList key = masterValues();
    setRangeKeys(key, key);
    rebuildView();
    first();
}

void ClientDataSet::doOnNewRecord()
{
    if (followsMaster()) {
        const QStringList names = masterFieldList();
        const QStringList detail = indexFields();
        const QVariantList values = masterValues();
        for (int i = 0; i < names.size() && i < detail.size(); ++i)
            fieldByName(detail.at(i)).setValue(values.at(i));
    }
    DataSet::doOnNewRecord();
}

void ClientDataSet::createDataSet()
{
    if (active())
        close();
    inMemory_ = true;
    open();
}

void ClientDataSet::openCursor()
{
    if (isNestedDetail() || inMemory_) {
        DataSet::openCursor();
        return;
    }
    if (!provider_)
        throw DataSetError(QStringLiteral("%1: Missing data provider or data packet").arg(name()));
    reader_ = provider_->open(params_, commandText_);
    fieldDefs() = reader_->fieldDefs();
    bindFields();
    reader_->setStoredTypes(fieldDefs());
    setRowStore(std::make_shared<RowStore>(fieldDefs().count()));
    if (packetRecords_ != 0)
        reader_->fetch(*rowStore(), packetRecords_ > 0 ? packetRecords_ : -1);
    if (reader_->atEnd())
        reader_.reset();
}

void ClientDataSet::closeCursor()
{
    reader_.reset();
}

int ClientDataSet::readPacket()
{
    if (!reader_ || !rowStore())
        return 0;
    const int read = reader_->fetch(*rowStore(), packetRecords_ > 0 ? packetRecords_ : -1);
    if (reader_->atEnd())
        reader_.reset();
    if (read > 0)
        rowsAdded();
    return read;
}

bool ClientDataSet::fetchMoreRows()
{
    return fetchOnDemand_ && readPacket() > 0;
}

void ClientDataSet::fetchAllRows()
{
    if (!fetchOnDemand_)
        return;
    while (reader_ && readPacket() > 0) {
    }
}

int ClientDataSet::getNextPacket()
{
    requireActive();
    const int read = readPacket();
    if (read > 0) {
        if (currentIndex() < 0)
            setCurrentIndex(0);
        notifyDataEvent(DataEvent::DataSetChange, nullptr);
    }
    return read;
}

void ClientDataSet::doOnReconcileError(const ReconcileError& error, UpdateKind kind,
                                       ReconcileAction& action)
{
    if (onReconcileError)
        onReconcileError(*this, error, kind, action);
}

}  // namespace platform
