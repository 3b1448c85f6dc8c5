#include "platform/dataset/FieldDefs.h"

namespace platform {

FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required)
{
    FieldDef def;
    def.name = name;
    def.type = type;
    def.size = size;
    def.required = required;
    defs_.push_back(std::move(def));
    return defs_.back();
}

void FieldDefs::add(FieldDef def)
{
    defs_.push_back(std::move(def));
}

int FieldDefs::indexOf(const QString& name) const
{
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const FieldDef* FieldDefs::find(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &defs_[size_t(i)];
}

}  // namespace platform
