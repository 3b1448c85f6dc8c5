#pragma once

#include <memory>
#include <vector>

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldDefs.h"

namespace platform {

class RowStore;
struct Row;

// A field whose value in each record is a set of rows of its own (nested detail rows).
// A dataset placed on it with DataSet::setDataSetField shows and edits the rows of the
// master's active record; the changes are kept and applied with the master's.
class DataSetField : public Field {
public:
    DataSetField();
    ~DataSetField() override;

    std::shared_ptr<FieldDefs> childDefs() const { return childDefs_; }
    void setChildDefs(std::shared_ptr<FieldDefs> defs, const QString& tableName);
    // The table the nested rows are written back to.
    const QString& childTableName() const { return childTableName_; }
    void setChildTableName(const QString& name) { childTableName_ = name; }

    const std::vector<DataSet*>& details() const { return details_; }
    DataSet* nestedDataSet() const { return details_.empty() ? nullptr : details_.front(); }
    int nestedIndex() const { return nestedIndex_; }

    bool isNull() const override;  // no nested rows in the active record
    int nestedRowCount() const;

    // The nested rows of the master's active record (created empty on first use), or
    // null when the master has no active record.
    std::shared_ptr<RowStore> storeOfActiveRecord();
    std::shared_ptr<RowStore> storeOf(Row& row, bool create);

    // For the engine.
    void attachDetail(DataSet* detail);
    void detachDetail(DataSet* detail);
    void setNestedIndex(int index) { nestedIndex_ = index; }

protected:
    QString textOf(const QVariant& stored, bool display) const override;

private:
    Row* activeRow() const;
    void loadNestedOf(Row& row) const;  // reads the row's nested rows when still to be read

    std::shared_ptr<FieldDefs> childDefs_;
    QString childTableName_;
    std::vector<DataSet*> details_;
    int nestedIndex_ = -1;
};

}  // namespace platform
