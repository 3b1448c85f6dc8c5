#include "platform/core/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace platform {
namespace {

constexpr int kSignificantDigits = 15;

// Decimal digits of |value| rounded to 15 significant digits, and the position of the
// decimal point in them (digits "12345", point 2 means 12.345).
void significantDigits(double value, QByteArray& digits, int& point)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", kSignificantDigits - 1, std::fabs(value));
    const QByteArray text(buffer);
    const int e = text.indexOf('e');
    digits = text.left(e).replace(".", "");
    point = text.mid(e + 1).toInt() + 1;
}

}  // namespace

QString formatFixed(double value, int decimals, bool thousandSeparators,
                    const FormatSettings& settings)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    decimals = std::max(decimals, 0);

    QByteArray digits;
    int point = 0;
    significantDigits(value, digits, point);

    // Keep the digits up to the requested decimal, rounding on the first one dropped.
    const int keep = point + decimals;
    QByteArray kept;
    if (keep >= 0) {
        kept = digits.left(keep);
        while (kept.size() < keep)
            kept.append('0');
        if (keep < digits.size() && digits.at(keep) >= '5') {
            int i = kept.size() - 1;
            while (i >= 0 && kept.at(i) == '9') {
                kept[i] = '0';
                --i;
            }
            if (i >= 0) {
                kept[i] = static_cast<char>(kept.at(i) + 1);
            } else {
                kept.prepend('1');
                ++point;
            }
        }
    }
    // Every digit the result shows: at least one integer digit, exactly `decimals` decimals.
    int integerDigits = std::max(point, 0);
    QByteArray all = kept;
    if (keep < 0)
        all.clear();
    while (all.size() < integerDigits + decimals)
        all.prepend('0');
    if (integerDigits == 0) {
        all.prepend('0');
        integerDigits = 1;
    }
    QString integerPart = QString::fromLatin1(all.left(integerDigits));
    while (integerPart.size() > 1 && integerPart.startsWith(QChar('0')))
        integerPart.remove(0, 1);
    const QString fraction = QString::fromLatin1(all.mid(integerDigits, decimals));

    if (thousandSeparators) {
        for (int i = integerPart.size() - 3; i > 0; i -= 3)
            integerPart.insert(i, settings.thousandSeparator);
    }
    QString out = integerPart;
    if (decimals > 0)
        out += settings.decimalSeparator + fraction;
    const bool zero = all.count('0') == all.size();
    if (value < 0 && !zero)
        out.prepend(QChar('-'));
    return out;
}

}  // namespace platform
