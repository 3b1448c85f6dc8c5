#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "framework/library/Exception.h"
#include "framework/library/Types.h"
#include "platform/dataset/Params.h"

namespace zol {

// The conditions a filter editor holds: groups of conditions joined by "and" or "or",
// nested to any depth. Values are kept as the user typed them (dd/mm/yyyy dates, decimal
// comma) and become typed statement parameters only when the SQL is made, so that no
// value is ever written into the statement's text.
enum class FilterOperator {
    Igual,
    Diferente,
    Menor,
    MenorOuIgual,
    Maior,
    MaiorOuIgual,
    Como,  // LIKE with "*" as the wildcard
    NaoComo,
    Contem,
    NaoContem,
    ComecaCom,
    TerminaCom,
    Entre,
    NaoEntre,
    Vazio,
    NaoVazio,
};

struct FilterNode {
    enum class Kind { Group, Condition };
    Kind kind = Kind::Group;
    // Group
    bool any = false;  // "or" between the items instead of "and"
    std::vector<FilterNode> children;
    // Condition
    QString field;  // the field's name in the filter's field list
    FilterOperator op = FilterOperator::Igual;
    QString value, value2;

    static FilterNode group(bool any = false)
    {
        return FilterNode{Kind::Group, any, {}, {}, {}, {}, {}};
    }
    static FilterNode condition(const QString& campo, FilterOperator operador,
                                const QString& valor = QString(), const QString& valor2 = QString())
    {
        return FilterNode{Kind::Condition, false, {}, campo, operador, valor, valor2};
    }
    bool isGroup() const { return kind == Kind::Group; }
    // A group without conditions anywhere under it.
    bool isEmpty() const;
};

// One field a filter may compare: its name in the filter (what the saved conditions hold),
// the table and column it reads and the dictionary's type name ("ftString", "ftDate" ...).
struct FilterField {
    QString name;
    QString caption;
    QString table;
    QString column;
    QString dictionaryType;
    // Choices the editor offers instead of free text, (caption, value): a list field's
    // items or a check box's checked and unchecked values.
    QList<std::pair<QString, QString>> choices;
};

bool isTextDictionaryType(const QString& tipo);
// The operators the editor offers for a field of the type, and their captions.
QList<FilterOperator> operatorsFor(const QString& tipoDicionario);
QString operatorCaption(FilterOperator op);
int operandCount(FilterOperator op);  // 0, 1 or 2 values

// The saved form of the conditions (JSON text). Reading skips conditions whose field is
// not in `known` (when given) or whose operator it does not know, so a view saved before
// the dictionary changed still loads what still applies; text that is not a saved filter
// reads as no conditions.
QString filterToText(const FilterNode& raiz);
FilterNode filterFromText(const QString& texto,
                          const std::function<bool(const QString&)>& known = {});

// A value the field's type cannot read; dates are told apart because the user is pointed
// at the dates of the filter.
class FilterValueError : public Exception {
public:
    FilterValueError(const QString& message, bool date) : Exception(message), m_date(date) {}
    bool isDate() const { return m_date; }

private:
    bool m_date;
};

struct FilterSql {
    QString condition;  // empty when there are no conditions
    platform::Params params;
};

// The SQL condition of the filter. Columns come from `find` (a field it does not know is an
// error, never text for the statement); values become parameters named prefix + n, typed
// after the field; text comparisons ignore letter case (and accents where the kind can)
// in the form of the database kind.
FilterSql filterToSql(const FilterNode& raiz,
                      const std::function<const FilterField*(const QString&)>& find,
                      TTipoBanco tipoBanco, const QString& prefix = QStringLiteral("pFiltro"));

}  // namespace zol
