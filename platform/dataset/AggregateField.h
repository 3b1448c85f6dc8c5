#pragma once

#include <memory>

#include "platform/dataset/Field.h"

namespace platform {

class Expression;

// A value over all records in the current order and filter, from an expression such as
// "SUM(VALOR)" or "SUM(QTD * PRECO) / COUNT(*)". Computed when read after a change.
class AggregateField : public Field {
public:
    AggregateField();
    ~AggregateField() override;

    const QString& expression() const { return expression_; }
    void setExpression(const QString& expression);
    bool aggregateActive() const { return active_; }
    void setAggregateActive(bool on);

    bool isNull() const override;
    const QVariant& storedValue() const override;
    void invalidate() { dirty_ = true; }

protected:
    QString textOf(const QVariant& stored, bool display) const override;

private:
    QString expression_;
    bool active_ = true;
    mutable bool dirty_ = true;
    mutable QVariant cached_;
    mutable std::shared_ptr<const Expression> compiled_;
};

}  // namespace platform
