/*
 * Decides which records a conditional format applies to, gathers the looks of the matching rules
 * and turns rules into text and back. ruleMatches reaches the record only through the functions it
 * is handed, so it depends on no view or dataset. The rules that match are then merged into one
 * CellFormat, whose font part is applied last; the order of merging is the order of priority.
 * writeRules and readRules share the same key names and the same condition names, so both have to
 * change together. Nothing is kept between calls but a constant table.
 */
#include "framework/ui/grid/GridFormatRules.h"

#include <QFont>

#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

using Condition = GridFormatRule::Condition;

struct ConditionText {
    Condition condition;
    // The saved form of the condition: renaming one makes readRules skip the rules already stored
    // under the old name.
    const char* name;
    const char* caption;
};

// Needs an entry for each condition. Too many would not compile, but too few would, leaving
// entries with null texts at the end.
const ConditionText kConditions[kConditionCount] = {
    {Condition::Equal, "IGUAL", "Igual a"},     {Condition::Different, "DIFERENTE", "Diferente de"},
    {Condition::Greater, "MAIOR", "Maior que"}, {Condition::Less, "MENOR", "Menor que"},
    {Condition::Between, "ENTRE", "Entre"},     {Condition::Contains, "CONTEM", "Contém"},
    {Condition::Empty, "VAZIO", "Vazio"},       {Condition::Expression, "EXPRESSAO", "Expressão"},
};

// A condition not in the table falls back to the first entry, so callers always get a usable
// reference.
const ConditionText& textOf(Condition condition)
{
    for (const ConditionText& t : kConditions)
        if (t.condition == condition)
            return t;
    return kConditions[0];
}

// The typed value a rule compares with; nothing when the field's type cannot read it.
std::optional<QVariant> typed(platform::FieldType type, const QString& text)
{
    return platform::fieldvalue::toStored(type, text.trimmed());
}

// An invalid color becomes an empty text, which QColor reads back as invalid, so "no color"
// survives saving.
QString colorText(const QColor& color)
{
    return color.isValid() ? color.name() : QString();
}

}  // namespace

QString conditionName(Condition condition)
{
    return QString::fromLatin1(textOf(condition).name);
}

QString conditionCaption(Condition condition)
{
    return QString::fromUtf8(textOf(condition).caption);
}

std::optional<Condition> conditionOfName(const QString& name)
{
    for (const ConditionText& t : kConditions)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.condition;
    return std::nullopt;
}

// A Greater rule with 100 on a column "Valor" reads "Valor maior que 100". An expression may
// involve several fields, so it is shown without the column's caption.
QString describeRule(const GridFormatRule& rule, const QString& columnCaption)
{
    const QString condicao = conditionCaption(rule.condition).toLower();
    switch (rule.condition) {
        case Condition::Expression:
            return conditionCaption(rule.condition) + QStringLiteral(": ") + rule.Expression;
        case Condition::Empty:
            return columnCaption + QStringLiteral(" vazio");
        case Condition::Between:
            return columnCaption + QStringLiteral(" entre ") + rule.Value1 + QStringLiteral(" e ") +
                   rule.Value2;
        default:
            return columnCaption + QLatin1Char(' ') + condicao + QLatin1Char(' ') + rule.Value1;
    }
}

// For each attribute the first rule that sets it wins, so rules must be merged from the strongest
// down. A first rule with a red background and a second with a blue one and bold give red and
// bold. A rule can only turn a style on; one without bold leaves it open to later rules.
void CellFormat::merge(const GridFormatRule& rule)
{
    if (!background.isValid() && rule.Background.isValid())
        background = rule.Background;
    if (!fontColor.isValid() && rule.FontColor.isValid())
        fontColor = rule.FontColor;
    if (!bold && rule.Bold)
        bold = true;
    if (!italic && rule.Italic)
        italic = true;
    if (!strikeOut && rule.StrikeOut)
        strikeOut = true;
}

// Styles no rule has set keep what the font already had. The colors are not part of a font and are
// left to the caller.
void CellFormat::applyTo(QFont& font) const
{
    if (bold)
        font.setBold(*bold);
    if (italic)
        font.setItalic(*italic);
    if (strikeOut)
        font.setStrikeOut(*strikeOut);
}

bool ruleMatches(const GridFormatRule& rule, const FormatRuleRecord& record)
{
    // Tested before the field, since an expression rule needs none. A blank expression matches
    // nothing.
    if (rule.condition == Condition::Expression)
        return !rule.Expression.trimmed().isEmpty() && record.test && record.test(rule.Expression);
    if (rule.FieldName.isEmpty() || !record.stored)
        return false;
    const QVariant value = record.stored(rule.FieldName);
    const platform::FieldType type =
        record.type ? record.type(rule.FieldName) : platform::FieldType::String;
    switch (rule.condition) {
        case Condition::Empty:
            // Text made only of blanks counts as empty, but a number 0 does not.
            return !value.isValid() ||
                   (platform::isTextType(type) && value.toString().trimmed().isEmpty());
        case Condition::Contains:
            // Searches the text as displayed, not the stored value, so a formatted number is
            // matched as the user sees it. The check for an empty Value1 is needed because every
            // text contains the empty one.
            return !rule.Value1.isEmpty() && record.shown &&
                   record.shown(rule.FieldName).contains(rule.Value1, Qt::CaseInsensitive);
        default:
            break;
    }
    // A null is neither less nor greater than anything; it only differs from a value really given.
    if (!value.isValid())
        return rule.condition == Condition::Different && !rule.Value1.trimmed().isEmpty();
    const std::optional<QVariant> a = typed(type, rule.Value1);
    // A value the type cannot read makes the rule match no record, even for Different.
    if (!a)
        return false;
    const int c = platform::fieldvalue::compare(type, value, *a, true);
    switch (rule.condition) {
        case Condition::Equal:
            return c == 0;
        case Condition::Different:
            return c != 0;
        case Condition::Greater:
            return c > 0;
        case Condition::Less:
            return c < 0;
        case Condition::Between: {
            const std::optional<QVariant> b = typed(type, rule.Value2);
            // Both limits are included: 10 to 20 takes 10 and 20. Limits given in reverse, 20 to
            // 10, match nothing.
            return b && c >= 0 && platform::fieldvalue::compare(type, value, *b, true) <= 0;
        }
        default:
            return false;
    }
}

// Keys count from zero: Rule0Field, Rule0Condition and so on. Blank values are written too, so
// they replace older ones under the same key.
void writeRules(const std::vector<GridFormatRule>& rules,
                const std::function<void(const QString& key, const QString& value)>& write)
{
    write(QStringLiteral("RuleCount"), QString::number(rules.size()));
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const GridFormatRule& r = rules[i];
        const QString p = QStringLiteral("Rule%1").arg(i);
        QString estilo;
        if (r.Bold)
            estilo += QLatin1Char('B');
        if (r.Italic)
            estilo += QLatin1Char('I');
        if (r.StrikeOut)
            estilo += QLatin1Char('S');
        write(p + QStringLiteral("Field"), r.FieldName);
        write(p + QStringLiteral("Condition"), conditionName(r.condition));
        write(p + QStringLiteral("Value1"), r.Value1);
        write(p + QStringLiteral("Value2"), r.Value2);
        write(p + QStringLiteral("Expression"), r.Expression);
        write(p + QStringLiteral("Background"), colorText(r.Background));
        write(p + QStringLiteral("FontColor"), colorText(r.FontColor));
        write(p + QStringLiteral("Style"), estilo);
        write(p + QStringLiteral("WholeRow"),
              r.WholeRow ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

std::vector<GridFormatRule> readRules(
    const std::function<std::optional<QString>(const QString& key)>& read)
{
    std::vector<GridFormatRule> rules;
    bool ok = false;
    // A missing or unreadable count leaves ok false, and no rule is read.
    const int count = read(QStringLiteral("RuleCount")).value_or(QString()).toInt(&ok);
    // A count is only a claim of the text: the rules it really holds are read, no more.
    for (int i = 0; ok && i < count; ++i) {
        const QString p = QStringLiteral("Rule%1").arg(i);
        const std::optional<QString> condicao = read(p + QStringLiteral("Condition"));
        // Each written rule has a condition, so its absence marks the end: a count of 1000 with
        // two rules stops at the third. A condition of unknown name only drops its own rule.
        if (!condicao)
            break;
        const std::optional<Condition> c = conditionOfName(*condicao);
        if (!c)
            continue;
        GridFormatRule r;
        r.condition = *c;
        r.FieldName = read(p + QStringLiteral("Field")).value_or(QString());
        r.Value1 = read(p + QStringLiteral("Value1")).value_or(QString());
        r.Value2 = read(p + QStringLiteral("Value2")).value_or(QString());
        r.Expression = read(p + QStringLiteral("Expression")).value_or(QString());
        r.Background = QColor(read(p + QStringLiteral("Background")).value_or(QString()));
        r.FontColor = QColor(read(p + QStringLiteral("FontColor")).value_or(QString()));
        const QString estilo = read(p + QStringLiteral("Style")).value_or(QString());
        r.Bold = estilo.contains(QLatin1Char('B'));
        r.Italic = estilo.contains(QLatin1Char('I'));
        r.StrikeOut = estilo.contains(QLatin1Char('S'));
        r.WholeRow = read(p + QStringLiteral("WholeRow")).value_or(QString()) == QLatin1String("1");
        rules.push_back(std::move(r));
    }
    return rules;
}

}  // namespace zol
