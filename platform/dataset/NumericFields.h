#pragma once

#include "platform/dataset/Field.h"

namespace platform {

// Whole numbers; the type (SmallInt, Word, Integer, LargeInt, AutoInc) fixes the range.
class IntegerField : public Field {
public:
    explicit IntegerField(FieldType type = FieldType::Integer);

protected:
    QString textOf(const QVariant& stored, bool display) const override;
};

// A real. With currency() on and no display format it shows as money ("R$ 1.234,50").
class FloatField : public Field {
public:
    FloatField();
    bool currency() const { return currency_; }
    void setCurrency(bool on) { currency_ = on; }
    int precision() const { return precision_; }  // significant digits of the plain text
    void setPrecision(int digits) { precision_ = digits; }

protected:
    QString textOf(const QVariant& stored, bool display) const override;

private:
    bool currency_ = false;
    int precision_ = 15;
};

// An exact amount: a 64-bit count of ten-thousandths, written and read as a decimal.
class CurrencyField : public Field {
public:
    CurrencyField();
    int scale() const { return scale_; }  // decimals the database keeps (at most 4)
    void setScale(int decimals) { scale_ = decimals; }
    bool currency() const { return currency_; }
    void setCurrency(bool on) { currency_ = on; }

protected:
    QString textOf(const QVariant& stored, bool display) const override;

private:
    int scale_ = 4;
    bool currency_ = false;
};

// True or false, written with displayValues() ("True;False" unless set).
class BooleanField : public Field {
public:
    BooleanField();
    const QString& displayValues() const { return displayValues_; }
    void setDisplayValues(const QString& values);
    void setAsString(const QString& text) override;

protected:
    QString textOf(const QVariant& stored, bool display) const override;

private:
    QString displayValues_;
    QString trueText_;
    QString falseText_;
};

// Money shown with the regional currency symbol and decimals.
QString formatMoney(double value);

}  // namespace platform
