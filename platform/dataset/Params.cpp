#include "platform/dataset/Params.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace platform {

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

}  // namespace

void Param::store(FieldType type, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        value_ = QVariant();
        return;
    }
    const auto stored = fieldvalue::toStored(type, value);
    if (!stored && type == FieldType::Currency)
        throw DataSetError(
            QStringLiteral("Parâmetro '%1': %2").arg(name_, fieldvalue::currencyError(value)));
    if (!stored || !stored->isValid())
        throw DataSetError(QStringLiteral("'%1' is not a valid value for parameter '%2' of type %3")
                               .arg(value.toString(), name_, fieldTypeName(type)));
    value_ = *stored;
}

void Param::setDataType(FieldType type)
{
    if (type == type_)
        return;
    const QVariant external = fieldvalue::toExternal(type_, value_);
    type_ = type;
    if (type_ != FieldType::Unknown && value_.isValid())
        store(type_, external);
}

QVariant Param::value() const
{
    return fieldvalue::toExternal(type_, value_);
}

void Param::setValue(const QVariant& value)
{
    if (type_ == FieldType::Unknown && value.isValid() && !value.isNull())
        type_ = fieldTypeOf(value.metaType());
    store(type_, value);
}

QString Param::asString() const
{
    if (!value_.isValid())
        return {};
    switch (type_) {
        case FieldType::Float:
            return fieldvalue::floatToString(value_.toDouble());
        case FieldType::Currency:
            return fieldvalue::currencyToString(value_.toLongLong());
        default:
            return value_.toString();
    }
}

void Param::setAsString(const QString& text)
{
    if (type_ == FieldType::Unknown)
        type_ = FieldType::String;
    if (text.isEmpty() && !isTextType(type_)) {
        value_ = QVariant();
        return;
    }
    store(type_, text);
}

void Param::setAsInteger(qint64 value)
{
    if (type_ == FieldType::Unknown)
        type_ = FieldType::LargeInt;
    store(type_, QVariant(qlonglong(value)));
}

void Param::setAsFloat(double value)
{
    if (type_ == FieldType::Unknown)
        type_ = FieldType::Float;
    store(type_, value);
}

void Param::setAsCurrencyUnits(qint64 units)
{
    if (type_ == FieldType::Unknown || type_ == FieldType::Currency) {
        type_ = FieldType::Currency;
        value_ = QVariant(qlonglong(units));
        return;
    }
    store(type_, double(units) / fieldvalue::kCurrencyScale);
}

void Param::setAsBoolean(bool value)
{
    if (type_ == FieldType::Unknown)
        type_ = FieldType::Boolean;
    store(type_, value);
}

void Param::setAsDate(TDateTime value)
{
    type_ = FieldType::Date;
    store(type_, value);
}

void Param::setAsTime(TDateTime value)
{
    type_ = FieldType::Time;
    store(type_, value);
}

void Param::setAsDateTime(TDateTime value)
{
    type_ = FieldType::DateTime;
    store(type_, value);
}

void Param::setAsBlob(const QByteArray& value)
{
    type_ = FieldType::Blob;
    store(type_, value);
}

void Param::setAsMemo(const QString& value)
{
    type_ = FieldType::Memo;
    store(type_, value);
}

void Param::assignField(const Field& field)
{
    FieldType type = field.dataType();
    if (type == FieldType::Aggregate || type == FieldType::DataSet)
        type = FieldType::Unknown;
    type_ = type;
    value_ = type == FieldType::Unknown ? QVariant() : field.storedValue();
}

QVariant Param::boundValue(sqldriver::Engine engine) const
{
    if (type_ == FieldType::Unknown)
        return QVariant(QMetaType::fromType<QString>());
    return sqldriver::boundValue(engine, type_, value_);
}

// ---------------------------------------------------------------- Params

Param* Params::find(const QString& name)
{
    for (Param& p : params_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const
{
    return const_cast<Params*>(this)->find(name);
}

Param& Params::byName(const QString& name)
{
    Param* p = find(name);
    if (!p)
        throw DataSetError(QStringLiteral("Parameter '%1' not found").arg(name));
    return *p;
}

Param& Params::add(const QString& name, FieldType type)
{
    if (Param* existing = find(name)) {
        if (type != FieldType::Unknown)
            existing->setDataType(type);
        return *existing;
    }
    params_.emplace_back(name, type);
    return params_.back();
}

void Params::assignValues(const Params& other)
{
    for (const Param& source : other.params_) {
        if (Param* target = find(source.name())) {
            *target = Param(target->name(), source.dataType());
            if (!source.isNull())
                target->setValue(source.value());
        }
    }
}

void Params::updateFromNames(const QStringList& names)
{
    std::vector<Param> updated;
    for (const QString& name : names) {
        bool seen = false;
        for (const Param& p : updated)
            seen = seen || p.name().compare(name, Qt::CaseInsensitive) == 0;
        if (seen)
            continue;
        if (const Param* existing = find(name))
            updated.push_back(*existing);
        else
            updated.emplace_back(name, FieldType::Unknown);
    }
    params_ = std::move(updated);
}

// ---------------------------------------------------------------- statement parsing

ParsedStatement parseStatement(const QString& sql)
{
    ParsedStatement result;
    result.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == close) {
                    // A doubled quote inside a quoted text is one quote.
                    if (close != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const int end = std::min(j + 1, n);
            result.sql += sql.mid(i, end - i);
            i = end;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n;
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n : j + 2;
            result.sql += sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
            result.sql += QLatin1String("::");
            i += 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && isNameStart(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && isNameChar(sql.at(j)))
                ++j;
            result.names << sql.mid(i + 1, j - i - 1);
            result.marks << result.sql.size();
            result.sql += QLatin1Char('?');
            i = j;
        } else {
            result.sql += c;
            ++i;
        }
    }
    return result;
}

bool prepareBound(QSqlQuery& query, const ParsedStatement& statement, const Params& params,
                  sqldriver::Engine engine)
{
    // The marks the engine wants for the parameters' types, the last first so that the places
    // of those before it hold.
    QString sql = statement.sql;
    for (qsizetype i = statement.names.size() - 1; i >= 0; --i) {
        const Param* p = params.find(statement.names.at(i));
        const QString mark = sqldriver::mark(engine, p ? p->dataType() : FieldType::Unknown);
        if (mark != QLatin1String("?"))
            sql.replace(statement.marks.at(i), 1, mark);
    }
    if (!query.prepare(sql))
        return false;
    for (int i = 0; i < statement.names.size(); ++i) {
        const Param* p = params.find(statement.names.at(i));
        query.bindValue(i, p ? p->boundValue(engine) : QVariant(QMetaType::fromType<QString>()));
    }
    return true;
}

}  // namespace platform
