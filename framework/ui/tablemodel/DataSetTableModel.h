#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class DataSet;
class DataSource;
class Field;
}  // namespace platform

namespace zol {

// A Qt table model over the dataset of a data source, for the grids of both families.
//
// Rows are the dataset's records in its current order and filter, read without moving
// the dataset (DataSet::storedValueAt / displayTextAt). While the dataset inserts, the
// record being inserted is one more row at the end; with the new-item row on, that last
// row is always there, empty until the user types in it (which appends a record).
// Columns are fields, by name (resolved again whenever the dataset opens or its fields
// change); without a list, every visible field of the dataset.
//
// Edits go through the dataset: setData() moves it to the row when it is elsewhere, puts
// it in edit (or append, on the new-item row) state and writes the field; posting is left
// to whoever drives the dataset (the grid posts when the row changes). A value the field
// refuses leaves the model unchanged and is reported through onEditError.
//
// The model follows the data source's notifications: a change of rows, order, state or
// fields resets it, a change of the active record repaints that row, a scroll raises
// currentRecordChanged. Main thread only; the data source is not owned and detaches the
// model when it goes.
class DataSetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Roles {
        FieldNameRole = Qt::UserRole + 1,  // the column's field name
        StoredValueRole,                   // the stored value (no formatting)
        UpdateStatusRole,                  // platform::UpdateStatus as int
    };

    struct Column {
        QString fieldName;
        QString caption;  // empty: the field's display label
        bool readOnly = false;
        QString hint;                  // header tool tip
        Qt::Alignment alignment = {};  // empty: numbers to the right, the rest to the left
    };

    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    platform::DataSource* dataSource() const;
    void setDataSource(platform::DataSource* source);  // not owned; nullptr detaches
    platform::DataSet* dataSet() const;

    // The columns; empty means every visible field of the dataset. Changing or removing a
    // column by index first takes the columns shown as the list.
    void setColumns(const std::vector<Column>& columns);
    const std::vector<Column>& columns() const { return columns_; }
    int addColumn(const Column& column);  // its index
    void removeColumn(int column);
    void setColumn(int column, const Column& value);
    int columnOfField(const QString& fieldName) const;  // without regard to case; -1
    QString fieldNameAt(int column) const;
    platform::Field* fieldAt(int column) const;  // null when the dataset lacks it

    bool newItemRow() const { return newItemRow_; }
    void setNewItemRow(bool on);
    bool editable() const { return editable_; }
    void setEditable(bool on) { editable_ = on; }

    // The row of the dataset's current record (the insert row while inserting), -1.
    int currentRow() const;
    int recordRows() const;  // rows that are stored records
    bool isInsertRow(int row) const;
    // Moves the dataset to the row (a stored record); the new-item row starts an append.
    void moveTo(int row);

    // The text shown in a cell (what a grid displays and exports).
    QString displayText(int row, int column) const;

    std::function<void(const QString& message)> onEditError;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void currentRecordChanged(int row);
    void stateChanged();

private:
    class Link;
    friend class Link;
    void refresh();  // columns resolved again, everything redrawn
    void recordChanged(platform::Field* field);
    void scrolled();
    void resolveFields();
    void adoptShownColumns();
    bool insertRowShown() const;
    bool inserting() const;
    QVariant cellValue(int row, platform::Field& field, int role) const;

    std::unique_ptr<Link> link_;
    std::vector<Column> columns_;
    std::vector<Column> effective_;         // the columns in use (all fields when none given)
    std::vector<platform::Field*> fields_;  // of effective_, null where the dataset lacks one
    bool newItemRow_ = false;
    bool editable_ = true;
    bool resetting_ = false;
    int lastRows_ = 0;
    int lastCurrent_ = -1;
};

}  // namespace zol
