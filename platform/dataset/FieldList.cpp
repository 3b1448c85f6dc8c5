#include "platform/dataset/FieldList.h"

#include "platform/dataset/Field.h"

namespace platform {

FieldList::FieldList() = default;
FieldList::~FieldList() = default;

Field* FieldList::find(const QString& name) const
{
    if (Field* field = byName_.value(name.toUpper(), nullptr))
        return field;
    for (Field* field : raw_)
        if (!field->origin().isEmpty() && field->origin().compare(name, Qt::CaseInsensitive) == 0)
            return field;
    return nullptr;
}

Field* FieldList::add(std::unique_ptr<Field> field)
{
    Field* raw = field.get();
    fields_.push_back(std::move(field));
    raw_.push_back(raw);
    const QString key = raw->fieldName().toUpper();
    if (!byName_.contains(key))
        byName_.insert(key, raw);
    return raw;
}

std::unique_ptr<Field> FieldList::take(Field* field)
{
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        if (it->get() == field) {
            std::unique_ptr<Field> owned = std::move(*it);
            fields_.erase(it);
            reindex();
            return owned;
        }
    }
    return nullptr;
}

void FieldList::clear()
{
    fields_.clear();
    raw_.clear();
    byName_.clear();
}

void FieldList::rename(Field*)
{
    reindex();
}

void FieldList::reindex()
{
    byName_.clear();
    raw_.clear();
    for (const auto& f : fields_)
        raw_.push_back(f.get());
    for (const auto& f : fields_) {
        const QString key = f->fieldName().toUpper();
        if (!byName_.contains(key))
            byName_.insert(key, f.get());
    }
}

}  // namespace platform
