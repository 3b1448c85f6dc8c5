/*
 * Turns a column filter's settings into a yes or no for each row. The operand is read once in the
 * constructor, as a number or a date if the column's type and the text allow it, and accepts then
 * combines the text search, the ticked and unticked texts and the operator with a logical AND.
 * Equality and ordering go through compare, by value when the operand was read and by text
 * otherwise. One static table links operators with their captions and saved keys, and the lookup
 * functions scan it.
 */
#include "framework/ui/grid/GridColumnFilter.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include "framework/ui/export/TableSnapshot.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

// The caption holds accented text and is decoded as UTF-8; the key is plain Latin-1 and identifies
// the operator in saved views, so changing a key makes views saved with the old one load as None.
struct OperatorName {
    GridFilterOperator op;
    const char* caption;
    const char* key;
};

// The order of the rows is the order filterOperators returns. None has no row, so its caption and
// key come out empty. A new operator needs a row here and a case in accepts, which otherwise lets
// every row that passed the earlier tests through.
const OperatorName kNames[] = {
    {GridFilterOperator::Equal, "é igual a", "Equal"},
    {GridFilterOperator::NotEqual, "é diferente de", "NotEqual"},
    {GridFilterOperator::Contains, "contém", "Contains"},
    {GridFilterOperator::NotContains, "não contém", "NotContains"},
    {GridFilterOperator::BeginsWith, "começa com", "BeginsWith"},
    {GridFilterOperator::EndsWith, "termina com", "EndsWith"},
    {GridFilterOperator::Greater, "é maior que", "Greater"},
    {GridFilterOperator::GreaterOrEqual, "é maior ou igual a", "GreaterOrEqual"},
    {GridFilterOperator::Less, "é menor que", "Less"},
    {GridFilterOperator::LessOrEqual, "é menor ou igual a", "LessOrEqual"},
    {GridFilterOperator::Blank, "está vazio", "Blank"},
    {GridFilterOperator::NotBlank, "não está vazio", "NotBlank"},
};

// A number as the user types it: "1.234,56" as the cells show it, or "1234.56".
std::optional<double> number(const QString& text)
{
    bool ok = false;
    // The Brazilian reading goes first, so "1.234" is one thousand two hundred and thirty-four.
    // "1234.56" fails there, because its dot does not separate a group of three digits, and the C
    // locale then reads it.
    double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(text.trimmed(), &ok);
    if (!ok)
        v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// A date (with its time when typed) as the cells show it, or in ISO form.
QVariant date(const QString& text)
{
    const QString t = text.trimmed();
    // Qt matches the whole text against a format, so the forms with a time are tried one by one
    // before the plain day.
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm"})
        if (const QDateTime d = QDateTime::fromString(t, QLatin1String(format)); d.isValid())
            return d;
    if (const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy")); d.isValid())
        return d;
    // Ten characters are just the length of an ISO day such as "2024-03-05", so that gives a QDate
    // and anything longer a QDateTime. The kind returned matters: compare uses it to choose
    // between whole days and exact moments.
    if (const QDateTime d = QDateTime::fromString(t, Qt::ISODate); d.isValid())
        return t.size() <= 10 ? QVariant(d.date()) : QVariant(d);
    return {};
}

int sign(double a, double b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

const std::vector<GridFilterOperator>& filterOperators()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const std::vector<GridFilterOperator> todos = [] {
        std::vector<GridFilterOperator> ops;
        for (const OperatorName& n : kNames)
            ops.push_back(n.op);
        return ops;
    }();
    return todos;
}

QString filterOperatorCaption(GridFilterOperator op)
{
    for (const OperatorName& n : kNames)
        if (n.op == op)
            return QString::fromUtf8(n.caption);
    return {};
}

QString filterOperatorKey(GridFilterOperator op)
{
    for (const OperatorName& n : kNames)
        if (n.op == op)
            return QString::fromLatin1(n.key);
    return {};
}

// Letter case is ignored. An empty key matches no row and gives None, so the empty key written for
// None reads back as None.
GridFilterOperator filterOperatorOfKey(const QString& key)
{
    for (const OperatorName& n : kNames)
        if (key.compare(QLatin1String(n.key), Qt::CaseInsensitive) == 0)
            return n.op;
    return GridFilterOperator::None;
}

bool filterOperatorTakesOperand(GridFilterOperator op)
{
    return op != GridFilterOperator::None && op != GridFilterOperator::Blank &&
           op != GridFilterOperator::NotBlank;
}

// The lists become sets so that each row costs a hash lookup instead of a scan of the ticked
// texts.
ColumnFilterTest::ColumnFilterTest(const GridColumnFilter& filter, platform::FieldType type)
    : filter_(filter), type_(type)
{
    for (const QString& v : filter.Values)
        values_.insert(v);
    for (const QString& v : filter.Excluded)
        excluded_.insert(v);
    // Without an operand number_ and date_ stay unset, and a leftover Operand text has no effect.
    if (!filterOperatorTakesOperand(filter.Operator))
        return;
    // At most one of number_ and date_ gets set. An operand that cannot be read, such as "abc" on
    // a numeric column, leaves both unset, and so does a Time column; compare then works on the
    // shown text.
    if (isNumeric(type))
        number_ = number(filter.Operand);
    else if (platform::isDateTimeType(type) && type != platform::FieldType::Time)
        date_ = date(filter.Operand);
}

// Chooses by what the constructor managed to read: number, then date, then text. The stored value
// matters only for the first two.
std::optional<int> ColumnFilterTest::compare(const QString& shown, const QVariant& stored) const
{
    if (number_) {
        // A cell without a value has no order against a number. The empty result makes the four
        // ordering operators and Equal reject the row, while NotEqual accepts it.
        if (!stored.isValid())
            return std::nullopt;
        return sign(platform::fieldvalue::toExternal(type_, stored).toDouble(), *number_);
    }
    if (date_.isValid()) {
        const QVariant cell = exportValue(type_, stored);
        if (!cell.isValid())
            return std::nullopt;
        // A date typed without its time compares with the day of the cell.
        if (date_.typeId() == QMetaType::QDate) {
            // Dropping the cell's time makes 05/03/2024 14:30 equal to a typed 05/03/2024.
            const QDate d =
                cell.typeId() == QMetaType::QDate ? cell.toDate() : cell.toDateTime().date();
            return d < date_.toDate() ? -1 : d > date_.toDate() ? 1 : 0;
        }
        // Here the operand has a time, so a cell holding only a day counts as the start of that
        // day: 05/03/2024 is less than a typed 05/03/2024 10:00.
        const QDateTime d =
            cell.typeId() == QMetaType::QDate ? cell.toDate().startOfDay() : cell.toDateTime();
        return d < date_.toDateTime() ? -1 : d > date_.toDateTime() ? 1 : 0;
    }
    // Both sides are lowered so that letter case does not affect the order, and the user's locale
    // places accented letters.
    return QString::localeAwareCompare(shown.toLower(), filter_.Operand.toLower());
}

// The tests run in turn and the first that fails rejects the row; the operator is reached only
// when Text, Values and Excluded have let the cell through.
bool ColumnFilterTest::accepts(const QString& shown, const QVariant& stored) const
{
    if (!filter_.Text.isEmpty() && !shown.contains(filter_.Text, Qt::CaseInsensitive))
        return false;
    // The set lookup is exact, unlike the text search above: with "Ana" ticked, a cell showing
    // "ANA" is rejected. An empty set means no restriction, not that nothing is allowed.
    if (!values_.isEmpty() && !values_.contains(shown))
        return false;
    if (excluded_.contains(shown))
        return false;
    const QString& operand = filter_.Operand;
    switch (filter_.Operator) {
        case GridFilterOperator::None:
            return true;
        case GridFilterOperator::Blank:
            // A cell showing only spaces counts as blank, whatever its stored value.
            return shown.trimmed().isEmpty();
        case GridFilterOperator::NotBlank:
            return !shown.trimmed().isEmpty();
        case GridFilterOperator::Contains:
            return shown.contains(operand, Qt::CaseInsensitive);
        case GridFilterOperator::NotContains:
            return !shown.contains(operand, Qt::CaseInsensitive);
        case GridFilterOperator::BeginsWith:
            return shown.startsWith(operand, Qt::CaseInsensitive);
        case GridFilterOperator::EndsWith:
            return shown.endsWith(operand, Qt::CaseInsensitive);
        case GridFilterOperator::Equal:
        case GridFilterOperator::NotEqual: {
            // Numbers and dates by value ("10,5" is "10,50"), texts as shown.
            const bool same = number_ || date_.isValid()
                                  ? compare(shown, stored) == std::optional<int>(0)
                                  : shown.compare(operand, Qt::CaseInsensitive) == 0;
            // NotEqual is the strict opposite of Equal, so cells that could not be compared pass
            // it.
            return filter_.Operator == GridFilterOperator::Equal ? same : !same;
        }
        case GridFilterOperator::Greater:
        case GridFilterOperator::GreaterOrEqual:
        case GridFilterOperator::Less:
        case GridFilterOperator::LessOrEqual: {
            const std::optional<int> c = compare(shown, stored);
            if (!c)
                return false;  // a blank cell is neither above nor below anything
            // The outer case has already narrowed the operator to four, so the default branch
            // stands for LessOrEqual.
            switch (filter_.Operator) {
                case GridFilterOperator::Greater:
                    return *c > 0;
                case GridFilterOperator::GreaterOrEqual:
                    return *c >= 0;
                case GridFilterOperator::Less:
                    return *c < 0;
                default:
                    return *c <= 0;
            }
        }
    }
    return true;
}

}  // namespace zol
