#include "platform/dataset/Expression.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/ExpressionNodes.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace platform {

Expression::~Expression() = default;

std::shared_ptr<const Expression> Expression::compile(const QString& text, const DataSet& dataSet,
                                                      Mode mode, FilterOptions options)
{
    std::shared_ptr<Expression> result(new Expression());
    result->text_ = text;
    bool usesCalculated = false;
    auto resolve = [&](const QString& name) -> Field* {
        Field* field = dataSet.findField(name);
        if (!field && name.contains(QLatin1Char('.')))
            field = dataSet.findField(name.mid(name.lastIndexOf(QLatin1Char('.')) + 1));
        if (field && field->isCalculated())
            usesCalculated = true;
        return field;
    };
    result->root_ = expression::parse(text, mode == Mode::Aggregate, resolve);
    result->usesCalculated_ = usesCalculated;
    result->caseInsensitive_ = options.caseInsensitive;
    result->partialCompare_ = !options.noPartialCompare;
    return result;
}

bool Expression::test() const
{
    expression::EvalContext context{caseInsensitive_, partialCompare_};
    return expression::truthy(root_->eval(context));
}

QVariant Expression::evaluate() const
{
    expression::EvalContext context{caseInsensitive_, partialCompare_};
    const expression::Value v = root_->eval(context);
    return fieldvalue::toExternal(v.type, v.data);
}

QVariant Expression::aggregate(int count, const std::function<void(int)>& visit) const
{
    expression::EvalContext context{caseInsensitive_, partialCompare_};
    root_->resetAccumulators();
    for (int i = 0; i < count; ++i) {
        visit(i);
        root_->accumulate(context);
    }
    const expression::Value v = root_->eval(context);
    return fieldvalue::toExternal(v.type, v.data);
}

}  // namespace platform
