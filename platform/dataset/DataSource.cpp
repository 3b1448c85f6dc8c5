#include "platform/dataset/DataSource.h"

#include <algorithm>

#include "platform/dataset/DataSet.h"

namespace platform {

// ---------------------------------------------------------------- DataLink

DataLink::DataLink() = default;

DataLink::~DataLink()
{
    if (source_)
        source_->removeLink(this);
}

void DataLink::setDataSource(DataSource* source)
{
    if (source == source_)
        return;
    if (source_)
        source_->removeLink(this);
    source_ = source;
    if (source_)
        source_->addLink(this);
    const bool nowActive = active();
    if (nowActive != wasActive_) {
        wasActive_ = nowActive;
        activeChanged();
    }
    wasEditing_ = editing();
}

DataSet* DataLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

bool DataLink::active() const
{
    return source_ && source_->enabled() && source_->dataSet() && source_->dataSet()->active();
}

bool DataLink::editing() const
{
    const DataSet* ds = dataSet();
    return ds && (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert);
}

void DataLink::dispatch(DataEvent event, Field* field)
{
    switch (event) {
        case DataEvent::FieldChange:
            recordChanged(field);
            break;
        case DataEvent::RecordChange:
            recordChanged(nullptr);
            break;
        case DataEvent::DataSetChange:
            dataSetChanged();
            break;
        case DataEvent::DataSetScroll:
            dataSetScrolled();
            break;
        case DataEvent::LayoutChange:
            layoutChanged();
            break;
        case DataEvent::UpdateRecord:
            updateData();
            break;
        case DataEvent::CheckBrowseMode:
            checkBrowseMode();
            break;
        case DataEvent::UpdateState: {
            const bool nowActive = active();
            if (nowActive != wasActive_) {
                wasActive_ = nowActive;
                activeChanged();
            }
            const bool nowEditing = editing();
            if (nowEditing != wasEditing_) {
                wasEditing_ = nowEditing;
                editingChanged();
            }
            break;
        }
    }
}

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(DataSet* dataSet)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    if (dataSet_)
        dataSet_->detachDataSource(this);
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->setDataSource(nullptr);
}

void DataSource::setDataSet(DataSet* dataSet)
{
    if (dataSet == dataSet_)
        return;
    if (dataSet_)
        dataSet_->detachDataSource(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->attachDataSource(this);
    lastState_ = state();
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->dispatch(DataEvent::UpdateState, nullptr);
    if (onStateChange)
        onStateChange(*this);
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->dispatch(DataEvent::UpdateState, nullptr);
}

DataSetState DataSource::state() const
{
    return dataSet_ && enabled_ ? dataSet_->state() : DataSetState::Inactive;
}

void DataSource::edit()
{
    if (autoEdit_ && dataSet_ && dataSet_->state() == DataSetState::Browse)
        dataSet_->edit();
}

void DataSource::addLink(DataLink* link)
{
    if (std::find(links_.begin(), links_.end(), link) == links_.end())
        links_.push_back(link);
}

void DataSource::removeLink(DataLink* link)
{
    std::erase(links_, link);
}

void DataSource::dataSetGone()
{
    dataSet_ = nullptr;
    lastState_ = DataSetState::Inactive;
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->dispatch(DataEvent::UpdateState, nullptr);
}

void DataSource::dataEvent(DataEvent event, Field* field)
{
    if (!enabled_)
        return;
    if (event == DataEvent::UpdateState) {
        const DataSetState now = state();
        if (now != lastState_) {
            lastState_ = now;
            if (onStateChange)
                onStateChange(*this);
        }
    }
    for (DataLink* link : std::vector<DataLink*>(links_))
        link->dispatch(event, field);
    switch (event) {
        case DataEvent::FieldChange:
            if (onDataChange)
                onDataChange(*this, field);
            break;
        case DataEvent::RecordChange:
        case DataEvent::DataSetChange:
        case DataEvent::DataSetScroll:
        case DataEvent::LayoutChange:
            if (onDataChange)
                onDataChange(*this, nullptr);
            break;
        case DataEvent::UpdateRecord:
            if (onUpdateData)
                onUpdateData(*this);
            break;
        default:
            break;
    }
}

}  // namespace platform
