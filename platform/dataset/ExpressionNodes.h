#pragma once

// The parsed form of an Expression; private to the expression files.

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/dataset/DataSetTypes.h"

namespace platform {
class Field;
}

namespace platform::expression {

// A value while evaluating: its stored form and the type that says how to compare it.
struct Value {
    QVariant data;
    FieldType type = FieldType::Unknown;  // Unknown: a literal text, number or boolean
    bool fromField = false;
    bool isNull() const { return !data.isValid(); }
};

struct EvalContext {
    bool caseInsensitive = false;
    bool partialCompare = true;
};

struct Node {
    virtual ~Node() = default;
    virtual Value eval(const EvalContext& context) const = 0;
    // Aggregates: fold the row that is active now into the running state.
    virtual void accumulate(const EvalContext& context);
    virtual void resetAccumulators();
    std::vector<std::unique_ptr<Node>> children;
};

struct LiteralNode : Node {
    Value value;
    Value eval(const EvalContext&) const override { return value; }
};

struct FieldNode : Node {
    Field* field = nullptr;
    Value eval(const EvalContext&) const override;
};

struct UnaryNode : Node {
    enum Op { Not, Minus } op = Not;
    Value eval(const EvalContext& context) const override;
};

// children[0] ops[0] children[1] ops[1] children[2] ..., worked out from the left: a
// comparison is a chain of one, "A + 1 - B" or "X = 1 OR X = 2 OR ..." a chain of one
// level's operators. A long chain stays one node, so that evaluating or freeing it takes
// no deeper stack than a short one.
struct BinaryNode : Node {
    enum Op { And, Or, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div };
    std::vector<Op> ops;
    Value eval(const EvalContext& context) const override;

private:
    static bool isLiteralText(const Value& value);
    // Adds the terms from ops[i] on while the chain adds, onto `text`, a literal text (null
    // once a term is null); the index of the first op not taken.
    size_t appendTexts(Value& text, size_t i, const EvalContext& context) const;
};

struct IsNullNode : Node {
    bool negated = false;
    Value eval(const EvalContext& context) const override;
};

struct LikeNode : Node {
    bool negated = false;
    Value eval(const EvalContext& context) const override;
};

struct InNode : Node {
    bool negated = false;
    Value eval(const EvalContext& context) const override;
};

struct FunctionNode : Node {
    QString name;  // upper case
    Value eval(const EvalContext& context) const override;
};

struct AggregateNode : Node {
    enum Kind { Sum, Min, Max, Avg, Count } kind = Sum;
    bool countAll = false;  // COUNT(*)
    Value eval(const EvalContext& context) const override;
    void accumulate(const EvalContext& context) override;
    void resetAccumulators() override;
    // running state
    Value best;
    double sum = 0;
    qint64 count = 0;
    FieldType sumType = FieldType::Float;
};

// What a text may be, so that a hostile one gets an error instead of the stack or memory
// it would take: its length in characters, and how deep parentheses, function calls, NOT
// and signs may nest.
inline constexpr int kLongestExpression = 1'000'000;
inline constexpr int kDeepestExpression = 128;

// Parses `text`; `resolve` turns a name into a field (null when there is none).
std::unique_ptr<Node> parse(const QString& text, bool aggregates,
                            const std::function<Field*(const QString&)>& resolve);

bool truthy(const Value& value);
int compareValues(const Value& a, const Value& b, const EvalContext& context, bool* comparable);

}  // namespace platform::expression
