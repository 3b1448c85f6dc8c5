#include <QRegularExpression>
#include <cmath>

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
    if (isIntegral(v))
        result.data = qlonglong(-v.data.toLongLong());
    else
        result.data = -toNumber(v);
    return result;
}

Value BinaryNode::eval(const EvalContext& context) const
{
    if (op == And) {
        const Value l = children[0]->eval(context);
        if (!l.isNull() && !truthy(l))
            return boolean(false);
        const Value r = children[1]->eval(context);
        if (!r.isNull() && !truthy(r))
            return boolean(false);
        return l.isNull() || r.isNull() ? unknown() : boolean(true);
    }
    if (op == Or) {
        const Value l = children[0]->eval(context);
        if (truthy(l))
            return boolean(true);
        const Value r = children[1]->eval(context);
        if (truthy(r))
            return boolean(true);
        return l.isNull() || r.isNull() ? unknown() : boolean(false);
    }
    const Value l = children[0]->eval(context);
    const Value r = children[1]->eval(context);
    switch (op) {
        case Eq:
        case Ne: {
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
                    return boolean(op == Eq ? match : !match);
                }
            }
            if (l.isNull() || r.isNull())
                return unknown();
            bool comparable = false;
            const int c = compareValues(l, r, context, &comparable);
            if (!comparable)
                return boolean(false);
            return boolean(op == Eq ? c == 0 : c != 0);
        }
        case Lt:
        case Le:
        case Gt:
        case Ge: {
            if (l.isNull() || r.isNull())
                return unknown();
            bool comparable = false;
            const int c = compareValues(l, r, context, &comparable);
            if (!comparable)
                return boolean(false);
            switch (op) {
                case Lt:
                    return boolean(c < 0);
                case Le:
                    return boolean(c <= 0);
                case Gt:
                    return boolean(c > 0);
                default:
                    return boolean(c >= 0);
            }
        }
        case Add:
        case Sub:
        case Mul:
        case Div: {
            if (l.isNull() || r.isNull())
                return null();
            Value result;
            const bool textual =
                op == Add && (isTextType(l.type) || isTextType(r.type) ||
                              (!l.fromField && l.data.typeId() == QMetaType::QString) ||
                              (!r.fromField && r.data.typeId() == QMetaType::QString));
            if (textual) {
                result.data = toText(l) + toText(r);
                return result;
            }
            if (op != Div && isIntegral(l) && isIntegral(r)) {
                const qlonglong x = l.data.toLongLong();
                const qlonglong y = r.data.toLongLong();
                result.data = qlonglong(op == Add ? x + y : (op == Sub ? x - y : x * y));
                return result;
            }
            const double x = toNumber(l);
            const double y = toNumber(r);
            if (op == Div && y == 0)
                return null();
            result.data = op == Add ? x + y : (op == Sub ? x - y : (op == Mul ? x * y : x / y));
            return result;
        }
        default:
            return null();
    }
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
    QString regex;
    for (const QChar c : toText(pattern)) {
        if (c == QLatin1Char('%'))
            regex += QLatin1String(".*");
        else if (c == QLatin1Char('_'))
            regex += QLatin1Char('.');
        else
            regex += QRegularExpression::escape(QString(c));
    }
    QRegularExpression re(QRegularExpression::anchoredPattern(regex),
                          context.caseInsensitive ? QRegularExpression::CaseInsensitiveOption
                                                  : QRegularExpression::NoPatternOption);
    const bool match = re.match(toText(subject)).hasMatch();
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
        const int start = children.size() > 1 ? int(toNumber(children[1]->eval(context))) : 1;
        const int length = children.size() > 2 ? int(toNumber(children[2]->eval(context))) : -1;
        result.data = t.mid(std::max(0, start - 1), length);
    } else {
        if (!isDateTimeType(arg.type) && !isNumericData(arg.data))
            return null();
        const DateParts d = decodeDate(arg.data.toDouble());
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
            v.data = sumType == FieldType::Float ? QVariant(sum)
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
