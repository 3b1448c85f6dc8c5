#include "platform/dataset/NumericFields.h"

#include "platform/core/FormatSettings.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FloatFormat.h"

namespace platform {

QString formatMoney(double value)
{
    const FormatSettings& s = formatSettings();
    const QString pattern =
        QStringLiteral("#,##0.") + QString(s.currencyDecimals, QLatin1Char('0'));
    const QString amount = formatFloat(pattern, std::fabs(value));
    const QString text = s.currencyString + QLatin1Char(' ') + amount;
    return value < 0 && amount != formatFloat(pattern, 0) ? QLatin1Char('-') + text : text;
}

IntegerField::IntegerField(FieldType type) : Field(type) {}

QString IntegerField::textOf(const QVariant& stored, bool display) const
{
    if (!stored.isValid())
        return {};
    const QString& format = display ? displayFormat() : editFormat();
    if (!format.isEmpty())
        return formatFloat(format, double(stored.toLongLong()));
    return QString::number(stored.toLongLong());
}

FloatField::FloatField() : Field(FieldType::Float) {}

QString FloatField::textOf(const QVariant& stored, bool display) const
{
    if (!stored.isValid())
        return {};
    const double value = stored.toDouble();
    const QString& format = display ? displayFormat() : editFormat();
    if (!format.isEmpty())
        return formatFloat(format, value);
    if (currency_) {
        if (display)
            return formatMoney(value);
        return formatFloat(
            QStringLiteral("0.") + QString(formatSettings().currencyDecimals, QLatin1Char('0')),
            value);
    }
    if (precision_ < 15) {
        QString text = QString::number(value, 'g', precision_);
        text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
        return text;
    }
    return fieldvalue::floatToString(value);
}

CurrencyField::CurrencyField() : Field(FieldType::Currency) {}

QString CurrencyField::textOf(const QVariant& stored, bool display) const
{
    if (!stored.isValid())
        return {};
    const double value = double(stored.toLongLong()) / fieldvalue::kCurrencyScale;
    const QString& format = display ? displayFormat() : editFormat();
    if (!format.isEmpty())
        return formatFloat(format, value);
    if (currency_ && display)
        return formatMoney(value);
    return fieldvalue::currencyToString(stored.toLongLong());
}

BooleanField::BooleanField() : Field(FieldType::Boolean)
{
    setDisplayValues(QStringLiteral("True;False"));
}

void BooleanField::setDisplayValues(const QString& values)
{
    displayValues_ = values;
    const int semicolon = values.indexOf(QLatin1Char(';'));
    trueText_ = semicolon < 0 ? values : values.left(semicolon);
    falseText_ = semicolon < 0 ? QString() : values.mid(semicolon + 1);
}

QString BooleanField::textOf(const QVariant& stored, bool) const
{
    if (!stored.isValid())
        return {};
    return stored.toBool() ? trueText_ : falseText_;
}

void BooleanField::setAsString(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        clear();
    } else if (!trueText_.isEmpty() && t.compare(trueText_, Qt::CaseInsensitive) == 0) {
        setValue(true);
    } else if (!falseText_.isEmpty() && t.compare(falseText_, Qt::CaseInsensitive) == 0) {
        setValue(false);
    } else {
        Field::setAsString(text);
    }
}

}  // namespace platform
