#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace zol {

// The custom condition of a column filter, as the header's drop-down offers it.
enum class GridFilterOperator {
    None,
    Equal,
    NotEqual,
    Contains,
    NotContains,
    BeginsWith,
    EndsWith,
    Greater,
    GreaterOrEqual,
    Less,
    LessOrEqual,
    Blank,
    NotBlank,
};

// Every operator the drop-down offers, in its order (None left out).
const std::vector<GridFilterOperator>& filterOperators();
QString filterOperatorCaption(GridFilterOperator op);        // "é igual a" ...
QString filterOperatorKey(GridFilterOperator op);            // how saved views write it
GridFilterOperator filterOperatorOfKey(const QString& key);  // None for an unknown key
bool filterOperatorTakesOperand(GridFilterOperator op);

// What a view shows of a column: every part set must hold (all of them empty: any row).
struct GridColumnFilter {
    QString FieldName;
    QString Text;          // shown texts that contain it (letter case ignored)
    QStringList Values;    // shown texts ticked in the drop-down; empty: any text
    QStringList Excluded;  // shown texts unticked in the drop-down: every other text is kept
    GridFilterOperator Operator = GridFilterOperator::None;
    QString Operand;  // what the operator compares with: numbers and dates as the user types them
    bool isEmpty() const
    {
        return Text.isEmpty() && Values.isEmpty() && Excluded.isEmpty() &&
               Operator == GridFilterOperator::None;
    }
    bool operator==(const GridColumnFilter&) const = default;
};

// A column filter made ready to test many rows: the ticked texts as a set, the operand
// read once as a number or a date when the column holds those.
class ColumnFilterTest {
public:
    ColumnFilterTest(const GridColumnFilter& filter, platform::FieldType type);
    // A row's cell: the text it shows and the value stored.
    bool accepts(const QString& shown, const QVariant& stored) const;
    // Whether accepts reads the stored value (numbers and dates compared), or the text alone.
    bool readsValues() const { return number_.has_value() || date_.isValid(); }

private:
    // The cell against the operand: <0, 0, >0; nothing when they cannot be compared.
    std::optional<int> compare(const QString& shown, const QVariant& stored) const;

    GridColumnFilter filter_;
    platform::FieldType type_;
    QSet<QString> values_;
    QSet<QString> excluded_;
    std::optional<double> number_;
    QVariant date_;  // a QDate or a QDateTime
};

}  // namespace zol
