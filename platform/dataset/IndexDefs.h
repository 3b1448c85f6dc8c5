#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// A named client-side order: fields in order, some of them descending or compared
// without regard to case. A unique index refuses a second record with the same key.
struct IndexDef {
    QString name;
    QString fields;                // "A;B;C"
    QString descFields;            // the ones among them that sort descending
    QString caseInsFields;         // the text ones among them compared without case
    bool descending = false;       // every field descending
    bool caseInsensitive = false;  // every text field without case
    bool unique = false;
};

class IndexDefs {
public:
    int count() const { return int(defs_.size()); }
    const IndexDef& at(int i) const { return defs_.at(size_t(i)); }
    IndexDef& add(const QString& name, const QString& fields);
    void add(IndexDef def);
    const IndexDef* find(const QString& name) const;  // without regard to case
    bool remove(const QString& name);
    void clear() { defs_.clear(); }

private:
    std::vector<IndexDef> defs_;
};

// Field names of a list written with ";" or "," between them, blanks trimmed, empty
// items dropped.
QStringList splitFieldNames(const QString& list);

// An index from a field list whose items may end in " DESC" or " ASC" ("NOME;DATA DESC").
IndexDef indexDefFromFieldList(const QString& list);

}  // namespace platform
