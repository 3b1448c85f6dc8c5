#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/DateTime.h"
#include "platform/dataset/ExpressionNodes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace platform::expression {

namespace {

bool isNumericData(const QVariant& v)
{
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            return true;
        default:
            return false;
    }
}

double toNumber(const Value& v)
{
    if (v.type == FieldType::Currency)
        return double(v.data.toLongLong()) / fieldvalue::kCurrencyScale;
    if (v.data.typeId() == QMetaType::QString)
        return fieldvalue::parseNumber(v.data.toString()).value_or(0);
    return v.data.toDouble();
}

QString toText(const Value& v)
{
    if (v.type == FieldType::Currency)
        return fieldvalue::currencyToString(v.data.toLongLong());
    if (v.data.typeId() == QMetaType::Double)
        return fieldvalue::floatToString(v.data.toDouble());
    return v.data.toString();
}

Value boolean(bool b)
{
    Value v;
    v.data = b;
    return v;
}

Value null()
{
    return {};
}

bool isIntegral(const Value& v)
{
    if (v.type == FieldType::Currency || isDateTimeType(v.type) || v.type == FieldType::Float)
        return false;
    return isIntegerType(v.type) || v.data.typeId() == QMetaType::LongLong ||
           v.data.typeId() == QMetaType::Int;
}

// Three-valued logic: a comparison with a null is unknown, and unknown is not true.
Value unknown()
{
    return {};
}

// A position or count from a real number: its whole part, held within what any text can
// take (NaN counts as 0).
qint64 wholeNumber(double value)
{
    constexpr double kLimit = 1e15;
    return std::isnan(value) ? 0 : qint64(std::clamp(value, -kLimit, kLimit));
}

// LIKE: % stands for any run of characters (line breaks too), _ for any one. Back-tracking
// only to the last % seen keeps the work within the text's length times the pattern's,
// where a regular expression of many % would try exponentially many ways.
bool likeMatch(const QString& subject, const QString& pattern, bool caseInsensitive)
{
    const QList<uint> text = subject.toUcs4();
    const QList<uint> wanted = pattern.toUcs4();
    const auto same = [&](uint a, uint b) {
        return a == b || (caseInsensitive && QChar::toCaseFolded(a) == QChar::toCaseFolded(b));
    };
    qsizetype t = 0, p = 0, lastPercent = -1, resumeAt = 0;
    while (t < text.size()) {
        if (p < wanted.size() && wanted[p] == u'%') {
            lastPercent = p++;
            resumeAt = t;
        } else if (p < wanted.size() && (wanted[p] == u'_' || same(wanted[p], text[t]))) {
            ++p;
            ++t;
        } else if (lastPercent >= 0) {
            p = lastPercent + 1;  // the last % takes one character more
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < wanted.size() && wanted[p] == u'%')
        ++p;
    return p == wanted.size();
}

}  // namespace

void Node::accumulate(const EvalContext& context)
{
    for (auto& child : children)
        child->accumulate(context);
}

void Node::resetAccumulators()
{
    for (auto& child : children)
        child->resetAccumulators();
}

bool truthy(const Value& value)
{
    if (value.isNull())
        return false;
    if (value.data.typeId() == QMetaType::Bool)
        return value.data.toBool();
    if (isNumericData(value.data))
        return value.data.toDouble() != 0;
    return !value.data.toString().isEmpty();
}

int compareValues(const Value& a, const Value& b, const EvalContext& context, bool* comparable)
{
    *comparable = false;
    if (a.isNull() || b.isNull())
        return 0;
    auto typed = [&](const Value& field, const Value& other, bool swap) {
        QVariant converted = other.data;
        if (!other.fromField || other.type != field.type) {
            QVariant external =
                other.type == FieldType::Currency ? QVariant(toNumber(other)) : other.data;
            const auto stored = fieldvalue::toStored(field.type, external);
            if (!stored || !stored->isValid())
                return 0;
            converted = *stored;
        }
        *comparable = true;
        const int c =
            fieldvalue::compare(field.type, field.data, converted, context.caseInsensitive);
        return swap ? -c : c;
    };
    if (a.fromField)
        return typed(a, b, false);
    if (b.fromField)
        return typed(b, a, true);
    *comparable = true;
    if (isNumericData(a.data) && isNumericData(b.data)) {
        const double x = toNumber(a);
        const double y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int c = QString::compare(
        toText(a), toText(b), context.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

Value FieldNode::eval(const EvalContext&) const
{
    Value v;
    v.data = field->storedValue();
    v.type = field->dataType();
    v.fromField = true;
    return v;
}

Value UnaryNode::eval(const EvalContext& context) const
{
    const Value v = children[0]->eval(context);
    if (op == Not)
        return v.isNull() ? unknown() : boolean(!truthy(v));
    if (v.isNull())
        return null();
    Value result;
    // The one whole number without a whole opposite, -2^63, gives a real one.
    if (isIntegral(v) && v.data.toLongLong() != std::numeric_limits<qlonglong>::min())
        result.data = qlonglong(-v.data.toLongLong());
    else
        result.data = -toNumber(v);
    return result;
}

namespace {

// One step of a chain: `l` (what the chain came to so far) with the operand `right`, which
// And and Or evaluate only when `l` leaves the result open.
Value applyOp(BinaryNode::Op op, const Value& l, const Node& right, const EvalContext& context)
{
    using Op = BinaryNode::Op;
    if (op == Op::And) {
        if (!l.isNull() && !truthy(l))
            return boolean(false);
        const Value r = right.eval(context);
        if (!r.isNull() && !truthy(r))
            return boolean(false);
        return l.isNull() || r.isNull() ? unknown() : boolean(true);
    }
    if (op == Op::Or) {
        if (truthy(l))
            return boolean(true);
        const Value r = right.eval(context);
        if (truthy(r))
            return boolean(true);
        return l.isNull() || r.isNull() ? unknown() : boolean(false);
    }
    const Value r = right.eval(context);
    switch (op) {
        case Op::Eq:
        case Op::Ne: {
            if (context.partialCompare) {
                const Value& field = l.fromField ? l : r;
                const Value& literal = l.fromField ? r : l;
                if (field.fromField && isTextType(field.type) && !literal.fromField &&
                    literal.data.typeId() == QMetaType::QString &&
                    literal.data.toString().endsWith(QLatin1Char('*'))) {
                    if (field.isNull())
                        return unknown();
                    QString prefix = literal.data.toString();
                    prefix.chop(1);
                    const bool match = field.data.toString().startsWith(
                        prefix, context.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
                    return boolean(op == Op::Eq ? match : !match);
                }
            }
            if (l.isNull() || r.isNull())
                return unknown();
            bool comparable = false;
            const int c = compareValues(l, r, context, &comparable);
            if (!comparable)
                return boolean(false);
            return boolean(op == Op::Eq ? c == 0 : c != 0);
        }
        case Op::Lt:
        case Op::Le:
        case Op::Gt:
        case Op::Ge: {
            if (l.isNull() || r.isNull())
                return unknown();
            bool comparable = false;
            const int c = compareValues(l, r, context, &comparable);
            if (!comparable)
                return boolean(false);
            switch (op) {
                case Op::Lt:
                    return boolean(c < 0);
                case Op::Le:
                    return boolean(c <= 0);
                case Op::Gt:
                    return boolean(c > 0);
                default:
                    return boolean(c >= 0);
            }
        }
        case Op::Add:
        case Op::Sub:
        case Op::Mul:
        case Op::Div: {
            if (l.isNull() || r.isNull())
                return null();
            Value result;
            const bool textual =
                op == Op::Add && (isTextType(l.type) || isTextType(r.type) ||
                                  (!l.fromField && l.data.typeId() == QMetaType::QString) ||
                                  (!r.fromField && r.data.typeId() == QMetaType::QString));
            if (textual) {
                result.data = toText(l) + toText(r);
                return result;
            }
            if (op != Op::Div && isIntegral(l) && isIntegral(r)) {
                const qlonglong x = l.data.toLongLong();
                const qlonglong y = r.data.toLongLong();
                qlonglong exact = 0;
                const bool overflow = op == Op::Add   ? __builtin_add_overflow(x, y, &exact)
                                      : op == Op::Sub ? __builtin_sub_overflow(x, y, &exact)
                                                      : __builtin_mul_overflow(x, y, &exact);
                // A whole result beyond 64 bits is worked out as a real number instead.
                if (!overflow) {
                    result.data = exact;
                    return result;
                }
            }
            const double x = toNumber(l);
            const double y = toNumber(r);
            if (op == Op::Div && y == 0)
                return null();
            result.data = op == Op::Add   ? x + y
                          : op == Op::Sub ? x - y
                          : op == Op::Mul ? x * y
                                          : x / y;
            return result;
        }
        default:
            return null();
    }
}

}  // namespace

Value BinaryNode::eval(const EvalContext& context) const
{
    Value result = children[0]->eval(context);
    for (size_t i = 0; i < ops.size(); ++i) {
        if (ops[i] == Add && isLiteralText(result))
            i = appendTexts(result, i, context) - 1;
        else
            result = applyOp(ops[i], result, *children[i + 1], context);
    }
    return result;
}

bool BinaryNode::isLiteralText(const Value& value)
{
    return !value.fromField && value.data.typeId() == QMetaType::QString;
}

size_t BinaryNode::appendTexts(Value& text, size_t i, const EvalContext& context) const
{
    // A text plus anything is that text followed by the other's: a run of "+" grows the one
    // text in place, where a new text at every step would copy the whole chain so far.
    QString built = std::move(*static_cast<QString*>(text.data.data()));
    for (; i < ops.size() && ops[i] == Add; ++i) {
        const Value term = children[i + 1]->eval(context);
        if (term.isNull()) {
            text = null();
            return i + 1;
        }
        built += toText(term);
    }
    text.data = std::move(built);
    return i;
}

Value IsNullNode::eval(const EvalContext& context) const
{
    const bool isNull = children[0]->eval(context).isNull();
    return boolean(negated ? !isNull : isNull);
}

Value LikeNode::eval(const EvalContext& context) const
{
    const Value subject = children[0]->eval(context);
    const Value pattern = children[1]->eval(context);
    if (subject.isNull() || pattern.isNull())
        return unknown();
    const bool match = likeMatch(toText(subject), toText(pattern), context.caseInsensitive);
    return boolean(negated ? !match : match);
}

Value InNode::eval(const EvalContext& context) const
{
    const Value subject = children[0]->eval(context);
    if (subject.isNull())
        return unknown();
    bool found = false;
    for (size_t i = 1; i < children.size() && !found; ++i) {
        bool comparable = false;
        found = compareValues(subject, children[i]->eval(context), context, &comparable) == 0 &&
                comparable;
    }
    return boolean(negated ? !found : found);
}

Value FunctionNode::eval(const EvalContext& context) const
{
    if (children.empty())
        return null();
    const Value arg = children[0]->eval(context);
    if (arg.isNull())
        return null();
    Value result;
    if (name == QLatin1String("UPPER"))
        result.data = toText(arg).toUpper();
    else if (name == QLatin1String("LOWER"))
        result.data = toText(arg).toLower();
    else if (name == QLatin1String("TRIM"))
        result.data = toText(arg).trimmed();
    else if (name == QLatin1String("TRIMLEFT")) {
        QString t = toText(arg);
        int i = 0;
        while (i < t.size() && t.at(i).isSpace())
            ++i;
        result.data = t.mid(i);
    } else if (name == QLatin1String("TRIMRIGHT")) {
        QString t = toText(arg);
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
        result.data = t;
    } else if (name == QLatin1String("SUBSTRING")) {
        const QString t = toText(arg);
        const qint64 start =
            children.size() > 1 ? wholeNumber(toNumber(children[1]->eval(context))) : 1;
        const qint64 length =
            children.size() > 2 ? wholeNumber(toNumber(children[2]->eval(context))) : -1;
        result.data = t.mid(std::max<qint64>(0, start - 1), length);
    } else {
        if (!isDateTimeType(arg.type) && !isNumericData(arg.data))
            return null();
        const double days = arg.data.toDouble();
        if (!isValidDateTime(days))
            return null();
        const DateParts d = decodeDate(days);
        result.data = qlonglong(name == QLatin1String("YEAR")
                                    ? d.year
                                    : (name == QLatin1String("MONTH") ? d.month : d.day));
    }
    return result;
}

Value AggregateNode::eval(const EvalContext&) const
{
    Value v;
    switch (kind) {
        case Count:
            v.data = qlonglong(count);
            v.type = FieldType::LargeInt;
            return v;
        case Min:
        case Max:
            return best;
        case Sum:
            if (count == 0)
                return null();
            v.type = sumType;
            // A whole sum beyond 64 bits stays a real number.
            v.data = sumType == FieldType::Float || !(std::fabs(sum) < 9.2e18)
                         ? QVariant(sum)
                         : QVariant(qlonglong(std::llround(sum)));
            return v;
        case Avg:
            if (count == 0)
                return null();
            v.data = (sumType == FieldType::Currency ? sum / fieldvalue::kCurrencyScale : sum) /
                     double(count);
            v.type = FieldType::Float;
            return v;
    }
    return v;
}

void AggregateNode::accumulate(const EvalContext& context)
{
    if (countAll) {
        ++count;
        return;
    }
    const Value v = children[0]->eval(context);
    if (v.isNull())
        return;
    if (count == 0) {
        sumType = v.type == FieldType::Currency
                      ? FieldType::Currency
                      : (isIntegral(v) ? FieldType::LargeInt : FieldType::Float);
        sum = 0;
    }
    ++count;
    switch (kind) {
        case Sum:
        case Avg:
            if (sumType == FieldType::Currency || sumType == FieldType::LargeInt)
                sum += double(v.data.toLongLong());
            else
                sum += toNumber(v);
            break;
        case Min:
        case Max: {
            if (count == 1) {
                best = v;
            } else {
                bool comparable = false;
                const int c = compareValues(v, best, context, &comparable);
                if (comparable && ((kind == Min && c < 0) || (kind == Max && c > 0)))
                    best = v;
            }
            break;
        }
        case Count:
            break;
    }
}

void AggregateNode::resetAccumulators()
{
    best = Value();
    sum = 0;
    count = 0;
    sumType = FieldType::Float;
}

}  // namespace platform::expression
