#include "platform/dataset/IndexDefs.h"

#include <QRegularExpression>

namespace platform {

IndexDef& IndexDefs::add(const QString& name, const QString& fields)
{
    IndexDef def;
    def.name = name;
    def.fields = fields;
    defs_.push_back(def);
    return defs_.back();
}

void IndexDefs::add(IndexDef def)
{
    remove(def.name);
    defs_.push_back(std::move(def));
}

const IndexDef* IndexDefs::find(const QString& name) const
{
    for (const IndexDef& d : defs_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

bool IndexDefs::remove(const QString& name)
{
    for (auto it = defs_.begin(); it != defs_.end(); ++it) {
        if (it->name.compare(name, Qt::CaseInsensitive) == 0) {
            defs_.erase(it);
            return true;
        }
    }
    return false;
}

QStringList splitFieldNames(const QString& list)
{
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    QStringList names;
    for (const QString& part : list.split(separators)) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

IndexDef indexDefFromFieldList(const QString& list)
{
    static const QRegularExpression suffix(QStringLiteral("\\s+(DESC|ASC)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    IndexDef def;
    QStringList fields;
    QStringList desc;
    for (QString name : splitFieldNames(list)) {
        const auto match = suffix.match(name);
        if (match.hasMatch()) {
            const bool descending =
                match.captured(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
            name = name.left(match.capturedStart()).trimmed();
            if (descending)
                desc << name;
        }
        fields << name;
    }
    def.fields = fields.join(QLatin1Char(';'));
    def.descFields = desc.join(QLatin1Char(';'));
    return def;
}

}  // namespace platform
