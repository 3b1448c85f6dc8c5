#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class FieldDefs;

// The description of one stored column: what a provider reads from a query, or what a
// program declares before creating an in-memory dataset.
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;       // characters of a text
    int precision = 0;  // decimals of a number
    bool required = false;
    bool readOnly = false;
    ProviderFlags flags = ProviderFlag::InUpdate | ProviderFlag::InWhere;
    QString origin;  // column name in the database when it differs from the name
    // Nested rows (type DataSet): their columns and the table they are written back to.
    std::shared_ptr<FieldDefs> children;
    QString childTableName;
};

// An ordered list of column descriptions; names are found without regard to case.
class FieldDefs {
public:
    int count() const { return int(defs_.size()); }
    bool isEmpty() const { return defs_.empty(); }
    const FieldDef& at(int i) const { return defs_.at(size_t(i)); }
    FieldDef& at(int i) { return defs_.at(size_t(i)); }
    FieldDef& add(const QString& name, FieldType type, int size = 0, bool required = false);
    void add(FieldDef def);
    int indexOf(const QString& name) const;
    const FieldDef* find(const QString& name) const;
    void clear() { defs_.clear(); }
    auto begin() const { return defs_.begin(); }
    auto end() const { return defs_.end(); }

private:
    std::vector<FieldDef> defs_;
};

}  // namespace platform
