#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/core/Currency.h"
#include "platform/core/DateTime.h"
#include "platform/dataset/DataSetTypes.h"
#include "platform/dataset/SqlDriver.h"

class QSqlQuery;

namespace platform {

class Field;

// A named value for a statement. It keeps its value in the stored form of its type, so a
// date is always bound as a date and a number as a number, never as text: a text given to
// a date or number parameter is read the way the system writes them (dd/mm/yyyy, decimal
// comma) and refused at once when it does not read.
class Param {
public:
    Param() = default;
    Param(const QString& name, FieldType type) : name_(name), type_(type) {}

    const QString& name() const { return name_; }  // as the statement spells it
    FieldType dataType() const { return type_; }
    void setDataType(FieldType type);  // converts a value already given
    bool isNull() const { return !value_.isValid(); }

    QVariant value() const;
    void setValue(const QVariant& value);  // without a declared type, the value's own type is taken
    void clear() { value_ = QVariant(); }
    QString asString() const;
    void setAsString(const QString& text);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsCurrencyUnits(qint64 units);
    void setAsCurrency(Currency value) { setAsCurrencyUnits(value.units()); }
    void setAsBoolean(bool value);
    void setAsDate(TDateTime value);
    void setAsTime(TDateTime value);
    void setAsDateTime(TDateTime value);
    void setAsBlob(const QByteArray& value);
    void setAsMemo(const QString& value);
    // Type and value of a field's active record.
    void assignField(const Field& field);

    // What the engine's driver receives (sqldriver::boundValue).
    QVariant boundValue(sqldriver::Engine engine = sqldriver::Engine::Other) const;

private:
    void store(FieldType type, const QVariant& value);

    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
};

// The parameters of a statement, found by name without regard to case.
class Params {
public:
    int count() const { return int(params_.size()); }
    bool isEmpty() const { return params_.empty(); }
    Param& at(int i) { return params_[size_t(i)]; }
    const Param& at(int i) const { return params_[size_t(i)]; }
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    Param& byName(const QString& name);  // throws "Parameter 'X' not found"
    Param& add(const QString& name, FieldType type = FieldType::Unknown);
    void clear() { params_.clear(); }
    // Values of the same names in `other` (types and values).
    void assignValues(const Params& other);
    // One parameter per distinct name, in order of first appearance; existing ones keep
    // their type and value.
    void updateFromNames(const QStringList& names);
    auto begin() { return params_.begin(); }
    auto end() { return params_.end(); }
    auto begin() const { return params_.begin(); }
    auto end() const { return params_.end(); }

private:
    std::vector<Param> params_;
};

// A statement whose ":NAME" placeholders are replaced by "?" for positional binding.
// Placeholders inside quoted texts and names and inside comments are left alone, as is
// "::" (a cast).
struct ParsedStatement {
    QString sql;             // with "?" in place of each placeholder
    QStringList names;       // one per "?", in order, as spelled
    QList<qsizetype> marks;  // where each "?" is in `sql`
};

ParsedStatement parseStatement(const QString& sql);

// Prepares the statement on `query` and binds each "?" to the parameter of its name (a null
// text when there is none), as the engine takes a value of its type (sqldriver::mark); false
// when the database refuses the statement.
bool prepareBound(QSqlQuery& query, const ParsedStatement& statement, const Params& params,
                  sqldriver::Engine engine);

}  // namespace platform
