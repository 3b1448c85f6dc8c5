#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

class QFont;
class QPalette;

namespace zol {

// A conditional format of a view: when a record meets the condition on a column, that
// column's cell (or the whole row) takes the format.
struct GridFormatRule {
    enum class Condition { Equal, Different, Greater, Less, Between, Contains, Empty, Expression };

    QString FieldName;  // the column tested and formatted
    Condition condition = Condition::Equal;
    QString Value1, Value2;        // as typed; Between takes both (from, to)
    QString Expression;            // a condition over the record's fields
    QColor Background, FontColor;  // invalid: left as they are
    bool Bold = false, Italic = false, StrikeOut = false;
    bool WholeRow = false;

    bool operator==(const GridFormatRule&) const = default;
};

// Names stored in a layout ("IGUAL" ...) and captions the rules manager lists ("Igual a" ...).
QString conditionName(GridFormatRule::Condition condition);
QString conditionCaption(GridFormatRule::Condition condition);
std::optional<GridFormatRule::Condition> conditionOfName(const QString& name);
inline constexpr int kConditionCount = 8;

// One line that tells a rule: "Saldo maior que 100".
QString describeRule(const GridFormatRule& rule, const QString& columnCaption);

// What the rules give a cell; the first rule (in the order of the list) that sets an
// attribute wins it.
struct CellFormat {
    QColor background, fontColor;
    std::optional<bool> bold, italic, strikeOut;
    bool empty() const
    {
        return !background.isValid() && !fontColor.isValid() && !bold && !italic && !strikeOut;
    }
    void merge(const GridFormatRule& rule);
    void applyTo(QFont& font) const;
};

// A record as a rule reads it: a field's stored value and type, the text its column shows,
// and a condition over the record (false when it cannot be read).
struct FormatRuleRecord {
    std::function<QVariant(const QString& field)> stored;
    std::function<platform::FieldType(const QString& field)> type;
    std::function<QString(const QString& field)> shown;
    std::function<bool(const QString& expression)> test;
};

// Whether a record meets a rule's condition. Values are read as the field's type (dates
// dd/mm/yyyy, numbers with a decimal comma); a value the type cannot read meets no
// comparison. Contains compares the text shown, letter case ignored; Empty is a null or
// blank value.
bool ruleMatches(const GridFormatRule& rule, const FormatRuleRecord& record);

// The rules as layout lines ("RuleCount", "Rule0Field" ...) and back.
void writeRules(const std::vector<GridFormatRule>& rules,
                const std::function<void(const QString& key, const QString& value)>& write);
std::vector<GridFormatRule> readRules(
    const std::function<std::optional<QString>(const QString& key)>& read);

}  // namespace zol
