#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/dataset/DataSetTypes.h"

namespace platform {

class DataSet;
class Field;

namespace expression {
struct Node;
}

// A condition or value over a dataset's fields, as filters and aggregate fields write
// them: field names (plain, "quoted" or [bracketed]), numbers, 'texts' ('' for a quote),
// TRUE, FALSE, NULL; = <> != < > <= >=, + - * /, AND OR NOT, IS [NOT] NULL, [NOT] LIKE
// with % and _, [NOT] IN (...); UPPER LOWER TRIM SUBSTRING YEAR MONTH DAY; and, in
// aggregates, SUM MIN MAX AVG COUNT. A text compared with a date or number field is read
// as that field's type ('31/12/2025' against a date). Comparing anything with NULL through
// = or <> means IS NULL / IS NOT NULL. With partial compare on, 'ab*' matches texts
// beginning with ab. Whole numbers add, subtract and multiply as 64-bit integers; a result
// beyond that range is worked out as a real number (a double) instead of wrapping round.
// A text longer than 1,000,000 characters, or nested (parentheses, function calls, NOT,
// signs) deeper than 128 levels, is refused with an error that names the limit.
class Expression {
public:
    enum class Mode { Condition, Aggregate };

    // Throws DataSetError naming the position and the text when it cannot be read or
    // names a field the dataset does not have.
    static std::shared_ptr<const Expression> compile(const QString& text, const DataSet& dataSet,
                                                     Mode mode, FilterOptions options = {});
    ~Expression();

    // On the dataset's active record (the engine makes the record to test active).
    bool test() const;
    QVariant evaluate() const;
    // Over rows the caller makes active one after another by calling `visit(i)` for
    // i in [0, count).
    QVariant aggregate(int count, const std::function<void(int)>& visit) const;

    bool usesCalculatedFields() const { return usesCalculated_; }
    const QString& text() const { return text_; }

private:
    Expression() = default;
    std::unique_ptr<expression::Node> root_;
    QString text_;
    bool usesCalculated_ = false;
    bool caseInsensitive_ = false;
    bool partialCompare_ = true;
};

}  // namespace platform
