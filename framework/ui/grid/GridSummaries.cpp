/*
 * Works out one summary over a range of rows and gives it back as text. The name of a summary is
 * first turned into a kind; summaryText then goes through the rows once, reading them through the
 * source's callbacks, and formats the result at the end. It knows nothing of views or groups, so
 * the caller decides which rows belong and how they are read.
 */
#include "framework/ui/grid/GridSummaries.h"

#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FloatFormat.h"

namespace zol {

std::optional<SummaryKind> summaryKind(const QString& kind)
{
    // Spaces around the name are dropped as well, so " avg " gives Average.
    const QString k = kind.trimmed().toUpper();
    if (k == QLatin1String("COUNT"))
        return SummaryKind::Count;
    if (k == QLatin1String("SUM"))
        return SummaryKind::Sum;
    if (k == QLatin1String("AVG") || k == QLatin1String("AVERAGE"))
        return SummaryKind::Average;
    if (k == QLatin1String("MIN"))
        return SummaryKind::Min;
    if (k == QLatin1String("MAX"))
        return SummaryKind::Max;
    return std::nullopt;
}

QString summaryKindCaption(SummaryKind kind)
{
    switch (kind) {
        case SummaryKind::Count:
            return QStringLiteral("Contagem");
        case SummaryKind::Sum:
            return QStringLiteral("Soma");
        case SummaryKind::Average:
            return QStringLiteral("Média");
        case SummaryKind::Min:
            return QStringLiteral("Mínimo");
        case SummaryKind::Max:
            return QStringLiteral("Máximo");
    }
    return {};
}

QString summaryText(SummaryKind kind, const SummarySource& source, int first, int last,
                    const std::function<bool(int row)>& isRecord)
{
    // count takes in every record, values just those with something to add up: for 10, null and 20
    // count is 3 and values is 2, so the average is 30 / 2 = 15.
    int count = 0;
    double sum = 0;
    int values = 0;
    int extremeRow = -1;
    QVariant extreme;
    for (int row = first; row <= last; ++row) {
        if (isRecord && !isRecord(row))
            continue;
        ++count;
        if (kind == SummaryKind::Count || !source.stored)
            continue;
        const QVariant v = source.stored(row);
        if (!v.isValid())
            continue;
        if (kind == SummaryKind::Sum || kind == SummaryKind::Average) {
            sum += platform::fieldvalue::toExternal(source.type, v).toDouble();
            ++values;
            continue;
        }
        // The first value found is taken as it is, since there is nothing to compare it with. The
        // tests below are strict, so of equal values the earliest row stays: for 4, 2, 2 the
        // minimum is that of the second row.
        const int c =
            extremeRow < 0 ? 0 : platform::fieldvalue::compare(source.type, v, extreme, true);
        if (extremeRow < 0 || (kind == SummaryKind::Min ? c < 0 : c > 0)) {
            extreme = v;
            extremeRow = row;
        }
    }
    // Amounts in the column's format, or with thousands and two decimals.
    const auto amount = [&](double value, bool decimals) {
        // The column's own format goes before everything else, for averages too; only without one
        // do currency and averages get two decimals and other sums their plain number.
        if (!source.displayFormat.isEmpty())
            return platform::formatFloat(source.displayFormat, value);
        if (source.type == platform::FieldType::Currency || decimals)
            return platform::formatFloat(QStringLiteral("#,##0.00"), value);
        return platform::fieldvalue::floatToString(value);
    };
    switch (kind) {
        case SummaryKind::Count:
            return QString::number(count);
        case SummaryKind::Sum:
            return amount(sum, false);
        case SummaryKind::Average:
            // No value at all gives 0 rather than a division by zero.
            return amount(values ? sum / values : 0, true);
        case SummaryKind::Min:
        case SummaryKind::Max:
            if (extremeRow < 0)
                return {};
            // A number reads as the sums beside it do; anything else as its row shows it.
            if (source.type == platform::FieldType::Currency ||
                source.type == platform::FieldType::Float)
                return amount(platform::fieldvalue::toExternal(source.type, extreme).toDouble(),
                              false);
            // The text comes from the row where the extreme was found, so dates and texts look as
            // they do in their cells.
            return source.shown ? source.shown(extremeRow) : QString();
    }
    return {};
}

}  // namespace zol
