#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace platform {

class Field;

// The fields of a dataset in their order, owned by it. Names are looked up without
// regard to case, as every caller of the system writes them in its own case; a field named
// otherwise than the column it reads is also found by the column's name (its origin).
class FieldList {
public:
    FieldList();
    ~FieldList();
    FieldList(const FieldList&) = delete;
    FieldList& operator=(const FieldList&) = delete;

    int count() const { return int(fields_.size()); }
    bool isEmpty() const { return fields_.empty(); }
    Field* at(int i) const { return fields_.at(size_t(i)).get(); }
    Field* operator[](int i) const { return at(i); }
    Field* find(const QString& name) const;

    Field* add(std::unique_ptr<Field> field);
    std::unique_ptr<Field> take(Field* field);
    void clear();
    void rename(Field* field);  // after a field's name changed

    // Iterates Field pointers in order.
    auto begin() const { return raw_.begin(); }
    auto end() const { return raw_.end(); }

private:
    void reindex();

    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Field*> raw_;
    QHash<QString, Field*> byName_;  // upper-cased names
};

}  // namespace platform
