#pragma once

#include <functional>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class DataSet;
class DataSource;
class Field;

// A party that follows a data source: a bound control, a grid model, a detail dataset.
// It is told what happened to the dataset through the virtual calls below; it detaches
// itself when destroyed, and is detached when its data source goes.
class DataLink {
public:
    DataLink();
    virtual ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* dataSource() const { return source_; }
    void setDataSource(DataSource* source);
    DataSet* dataSet() const;
    bool active() const;   // the data source has an open dataset
    bool editing() const;  // the dataset is in edit or insert state

protected:
    friend class DataSource;
    virtual void activeChanged() {}
    virtual void recordChanged(Field* /*field*/) {}
    virtual void dataSetChanged() { recordChanged(nullptr); }
    virtual void dataSetScrolled() { dataSetChanged(); }
    virtual void layoutChanged() { dataSetChanged(); }
    virtual void editingChanged() {}
    virtual void updateData() {}  // write a pending edit into the field before a post
    virtual void checkBrowseMode() {}

private:
    void dispatch(DataEvent event, Field* field);

    DataSource* source_ = nullptr;
    bool wasActive_ = false;
    bool wasEditing_ = false;
};

// Connects a dataset to the things that show or follow it, and tells them about every
// change of data, position and state.
class DataSource {
public:
    explicit DataSource(DataSet* dataSet = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    DataSet* dataSet() const { return dataSet_; }
    void setDataSet(DataSet* dataSet);
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // When on, a control that starts editing puts the dataset into edit state.
    bool autoEdit() const { return autoEdit_; }
    void setAutoEdit(bool on) { autoEdit_ = on; }
    void edit();  // what a control calls when the user starts typing
    DataSetState state() const;

    // The field is given for a change of one field, null for any other change.
    std::function<void(DataSource&, Field*)> onDataChange;
    std::function<void(DataSource&)> onStateChange;
    std::function<void(DataSource&)> onUpdateData;

    const std::vector<DataLink*>& links() const { return links_; }

private:
    friend class DataSet;
    friend class DataLink;
    void dataEvent(DataEvent event, Field* field);
    void addLink(DataLink* link);
    void removeLink(DataLink* link);
    void dataSetGone();  // the dataset is being destroyed

    DataSet* dataSet_ = nullptr;
    std::vector<DataLink*> links_;
    bool enabled_ = true;
    bool autoEdit_ = true;
    DataSetState lastState_ = DataSetState::Inactive;
};

}  // namespace platform
