#include "platform/dataset/ClientDataSet.h"

#include "platform/dataset/DataSetField.h"
#include "platform/dataset/DataSetProvider.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/RowStore.h"

namespace platform {

ClientDataSet::ClientDataSet(const QString& name) : DataSet(name) {}

ClientDataSet::~ClientDataSet() = default;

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
