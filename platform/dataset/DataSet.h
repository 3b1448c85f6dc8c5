#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/FieldDefs.h"
#include "platform/dataset/FieldList.h"
#include "platform/dataset/IndexDefs.h"
#include "platform/dataset/RecordView.h"
#include "platform/dataset/RowStore.h"

namespace platform {

class DataSetField;
class DataSource;
class Expression;
class Field;

// A position that survives reordering, filtering and, when the dataset has key fields
// (fields flagged InKey), a close and reopen: it then finds the record again by its key.
struct Bookmark {
    quint64 rowId = 0;
    quint64 generation = 0;
    QStringList keyFields;
    QVariantList keyValues;  // stored values of the key fields
    bool isNull() const { return generation == 0; }
};

// The in-memory dataset: records with their change log, a current record, states with
// their before/after events, typed fields, an order, a filter, searches, bookmarks and
// the data sources that follow it. Subclasses supply the rows (ClientDataSet from a
// provider, Query from SQL) through openCursor(); derived table classes override the
// do... hooks, each of which raises the matching event by default.
class DataSet {
public:
    explicit DataSet(const QString& name = QString());
    virtual ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }

    // ---- Life
    void open();
    void close();
    bool active() const { return state_ != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    DataSetState state() const { return state_; }
    bool isOpening() const { return opening_; }

    // ---- Fields
    FieldDefs& fieldDefs() { return fieldDefs_; }
    const FieldDefs& fieldDefs() const { return fieldDefs_; }
    const FieldList& fields() const { return fields_; }
    int fieldCount() const { return fields_.count(); }
    Field* findField(const QString& name) const;    // without regard to case; null when absent
    Field& fieldByName(const QString& name) const;  // throws "Field 'X' not found"
    // Adds a persistent field (kept across close and open); only while inactive.
    Field* addField(std::unique_ptr<Field> field);
    Field* createField(FieldType type, const QString& name, int size = 0,
                       FieldKind kind = FieldKind::Data);
    void removeField(Field* field);                        // only while inactive
    void clearFields();                                    // only while inactive
    QVariantList fieldValues(const QString& names) const;  // ";"-separated

    // ---- Navigation
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool isEmpty() const;
    int recordCount() const;  // records in the current order and filter
    int recNo() const;        // 1-based; -1 with no current record or while inserting
    void setRecNo(int recNo);

    // ---- Editing
    void edit();
    void insert();
    void append();
    void post();
    void cancel();
    void deleteRecord();
    // Values for the data fields in their order (calculated ones are skipped); an invalid
    // QVariant leaves the field as the new-record event set it.
    void appendRecord(const QVariantList& values);
    void insertRecord(const QVariantList& values);
    void checkBrowseMode();  // posts a modified record, cancels an unmodified one
    void updateRecord();     // bound controls write their pending edits
    bool modified() const { return modified_; }
    bool readOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool canModify() const;

    // ---- Change log
    UpdateStatus updateStatus() const;  // of the active record
    int changeCount() const;            // changed rows, nested ones included
    void cancelUpdates();               // every change is undone
    void revertRecord();                // the current record's change is undone
    void mergeChangeLog();              // every change is taken as the new original
    bool logChanges() const;
    void setLogChanges(bool on);
    void emptyDataSet();  // every record goes, without a trace in the log

    // ---- Order
    IndexDefs& indexDefs() { return indexDefs_; }
    const QString& indexName() const { return indexName_; }
    void setIndexName(const QString& name);
    const QString& indexFieldNames() const { return indexFieldNames_; }
    void setIndexFieldNames(const QString& names);  // "A;B", items may end in " DESC"
    QStringList indexFields() const;                // of the active order

    // ---- Searching
    bool locate(const QString& keyFields, const QVariant& keyValues, LocateOptions options = {});
    QVariant lookup(const QString& keyFields, const QVariant& keyValues,
                    const QString& resultFields);
    void setKey();   // set-key state: fields write the key buffer, which starts empty
    void editKey();  // set-key state keeping the last key
    bool gotoKey();  // exact match on the first indexed fields that the key gives
    void gotoNearest();
    bool findKey(const QVariantList& values);
    void findNearest(const QVariantList& values);

    // ---- Ranges: only the records whose leading fields of the active order lie between a
    // start key and an end key (both included), like a filter. The set-range calls enter
    // set-key state, in which fields write that key; a key gives the leading fields it
    // assigns, and a shorter key leaves the fields after it free.
    void setRangeStart();   // an empty start key
    void setRangeEnd();     // an empty end key
    void editRangeStart();  // the start key as it was
    void editRangeEnd();
    void applyRange();
    void cancelRange();
    // Both keys at once, as values of the leading fields of the active order.
    void setRange(const QVariantList& startValues, const QVariantList& endValues);
    bool rangeApplied() const { return range_.applied; }

    // ---- Bookmarks
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& bookmark) const;
    void gotoBookmark(const Bookmark& bookmark);  // throws "Record not found" when it cannot
    int compareBookmarks(const Bookmark& a, const Bookmark& b) const;

    // ---- Filter
    const QString& filter() const { return filterText_; }
    void setFilter(const QString& text);
    bool filtered() const { return filtered_; }
    void setFiltered(bool on);
    FilterOptions filterOptions() const { return filterOptions_; }
    void setFilterOptions(FilterOptions options);
    void setOnFilterRecord(std::function<bool(DataSet&)> accept);
    bool hasOnFilterRecord() const { return bool(onFilterRecord_); }

    // ---- Controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return disableCount_ > 0; }
    void resync();  // the order and filter are applied again; the current record stays

    // ---- Calculated fields
    bool autoCalcFields() const { return autoCalcFields_; }
    void setAutoCalcFields(bool on) { autoCalcFields_ = on; }

    // ---- Nested detail
    DataSetField* dataSetField() const { return dataSetField_; }
    void setDataSetField(DataSetField* field);
    DataSet* parentDataSet() const;

    // ---- Reading any record of the order without moving (grids)
    QVariant storedValueAt(int recordIndex, const Field& field);
    QString displayTextAt(int recordIndex, const Field& field);
    UpdateStatus updateStatusAt(int recordIndex) const;
    // A condition over that record (the one being edited reads as edited); false for a
    // record index out of range.
    bool testAt(int recordIndex, const Expression& condition);

    // ---- Events: each do... hook below calls the matching one.
    std::function<void(DataSet&)> beforeOpen, afterOpen, beforeClose, afterClose;
    std::function<void(DataSet&)> beforeInsert, afterInsert, beforeEdit, afterEdit;
    std::function<void(DataSet&)> beforePost, afterPost, beforeCancel, afterCancel;
    std::function<void(DataSet&)> beforeDelete, afterDelete, beforeScroll, afterScroll;
    std::function<void(DataSet&)> onNewRecord, onCalcFields;

    // ---- For fields, data sources and the engine's own classes
    const QVariant& storedValueOf(const Field& field) const;
    void setStoredValueOf(Field& field, const QVariant& stored);
    QVariant oldStoredValueOf(const Field& field) const;
    void attachDataSource(DataSource* source);
    void detachDataSource(DataSource* source);
    const std::vector<DataSource*>& dataSources() const { return dataSources_; }
    void notifyDataEvent(DataEvent event, Field* field) { dataEvent(event, field); }
    std::shared_ptr<RowStore> rowStore() const { return store_; }
    Row* currentRow() const;
    // An aggregate expression over the records of the current order and filter.
    QVariant evaluateAggregate(const Expression& expression);

protected:
    virtual void doBeforeOpen();
    virtual void doAfterOpen();
    virtual void doBeforeClose();
    virtual void doAfterClose();
    virtual void doBeforeInsert();
    virtual void doAfterInsert();
    virtual void doBeforeEdit();
    virtual void doAfterEdit();
    virtual void doBeforePost();
    virtual void doAfterPost();
    virtual void doBeforeCancel();
    virtual void doAfterCancel();
    virtual void doBeforeDelete();
    virtual void doAfterDelete();
    virtual void doBeforeScroll();
    virtual void doAfterScroll();
    virtual void doOnNewRecord();
    virtual void doOnCalcFields();

    // Every notification passes here: it keeps calculated fields and nested details up to
    // date and, unless controls are disabled, tells the data sources.
    virtual void dataEvent(DataEvent event, Field* field);

    // Called by open() once the order is known, before the records are picked: the last
    // moment to restrict them (setRangeKeys) without a second pass.
    virtual void beforeViewBuilt() {}
    // Restricts the records to the range of two keys given as values of the leading order
    // fields (an empty list leaves that end open); nothing is rebuilt. Throws when a key
    // has more values than the order has fields.
    void setRangeKeys(const QVariantList& startValues, const QVariantList& endValues);
    void clearRangeKeys() { range_ = Range(); }

    // Fill fieldDefs() and the store's rows. The default serves in-memory datasets made
    // from their field definitions or persistent fields, and nested details.
    virtual void openCursor();
    virtual void closeCursor();
    // Fetch more rows when the dataset reads in packets; true when rows came.
    virtual bool fetchMoreRows() { return false; }
    virtual void fetchAllRows() {}
    virtual bool allRowsFetched() const { return true; }

    // For subclasses that load rows.
    void bindFields();  // creates default fields or checks persistent ones against fieldDefs()
    void setRowStore(std::shared_ptr<RowStore> store);
    void rowsAdded();    // after appending fetched rows: the view takes them in
    void rebuildView();  // order and filter again from the store
    void requireBrowse(const char* operation) const;
    void requireActive() const;
    bool isNestedDetail() const { return dataSetField_ != nullptr; }
    std::vector<DataSetField*> nestedFields() const;

    // Makes `row` the record that fields read (calculations, filtering, reconciling).
    class ScanScope {
    public:
        ScanScope(DataSet& dataSet, Row* row, DataSetState state);
        ~ScanScope();

    private:
        DataSet& dataSet_;
        Row* savedRow_;
        DataSetState savedState_;
        std::vector<QVariant> savedCalc_;
    };

    // Positions on a row of the view; no events.
    void setCurrentIndex(int index);
    int currentIndex() const { return cursor_; }
    RecordView& view() { return view_; }
    const RecordView& view() const { return view_; }
    int indexOfRow(const Row* row) const;
    void recalculate();  // calculated fields of the active record

private:
    friend class Field;
    friend class DataSetField;
    friend class ClientDataSet;
    friend class DataSetEditor;

    // Set-key state: the key a search looks for, or a range's start or end key.
    struct KeyBuffer {
        std::vector<QVariant> values;  // by column
        std::vector<bool> assigned;
        void reset(size_t columns);
    };
    enum KeyKind { SearchKey, RangeStartKey, RangeEndKey };

    void setState(DataSetState state);
    void compileOrder();
    void compileFilter();
    bool acceptsRow(Row& row);
    void calculateInto(std::vector<QVariant>& target);
    bool hasCalculatedFields() const;
    void internalFirst();
    void internalLast();
    int moveCursor(int distance);
    // A new record in the edit buffer: before the current one, or after the last once every
    // row is fetched.
    void startInsert(bool atEnd);
    void postEdit();
    void assignDataFields(const QVariantList& values);
    void postInsert();
    void checkUnique(const Row& candidate, const Row* self) const;
    void checkRequiredFields();
    void syncNestedDetails();
    void openNestedDetails();
    void closeNestedDetails();
    void relinkNestedDetails();
    std::vector<DataSet*> linkedNestedDetails() const;
    void nestedMasterChanged();
    void invalidateAggregates();
    int findRow(const std::vector<Field*>& fields, const QVariantList& values,
                LocateOptions options, bool storedValues);
    int assignedKeyCount(const KeyBuffer& key) const;
    QVariantList keyValues(const KeyBuffer& key) const;  // its leading assigned fields
    QVariantList startKeySearch();  // the search key's values, out of the key state
    void enterSetKey(KeyKind kind, bool clear);
    void applySearchKeyValues(const QVariantList& values);
    bool inRange(const Row& row) const;
    bool scrollTo(int index);
    std::vector<Field*> fieldList(const QString& names) const;
    void clearDefaultFields();

    QString name_;
    DataSetState state_ = DataSetState::Inactive;
    bool opening_ = false;
    bool closing_ = false;
    FieldDefs fieldDefs_;
    FieldList fields_;
    std::shared_ptr<RowStore> store_;
    RecordView view_;
    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    // Edit and insert: the record being changed; for edit also where it came from.
    std::unique_ptr<Row> buffer_;
    Row* editedRow_ = nullptr;
    const Row* insertBefore_ = nullptr;
    int insertIndex_ = -1;
    bool modified_ = false;
    bool readOnly_ = false;

    KeyBuffer keys_[3];
    KeyKind editingKey_ = SearchKey;
    DataSetState stateBeforeKey_ = DataSetState::Browse;
    struct Range {
        bool applied = false;
        QVariantList start;  // stored values of the leading order fields
        QVariantList end;
    } range_;

    // Calculations and scans: the row fields read from and the calculated values.
    Row* scanRow_ = nullptr;
    std::vector<QVariant> calcValues_;
    bool autoCalcFields_ = true;
    bool calculating_ = false;

    IndexDefs indexDefs_;
    QString indexName_;
    QString indexFieldNames_;

    QString filterText_;
    bool filtered_ = false;
    FilterOptions filterOptions_;
    std::function<bool(DataSet&)> onFilterRecord_;
    std::shared_ptr<const Expression> filterExpression_;

    std::vector<DataSource*> dataSources_;
    int disableCount_ = 0;
    bool pendingChange_ = false;
    DataSetState stateWhenDisabled_ = DataSetState::Inactive;

    // Nested detail: the master and the name of its field survive the master's field objects,
    // which a close may destroy; the link is made again when the master binds its fields.
    DataSetField* dataSetField_ = nullptr;
    DataSet* nestedMaster_ = nullptr;
    QString nestedFieldName_;
    std::vector<DataSet*> nestedDetails_;
    bool logChanges_ = true;
    bool createdInMemory_ = false;
    QVariant nullValue_;
};

}  // namespace platform
