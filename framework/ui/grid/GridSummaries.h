#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "platform/dataset/DataSetTypes.h"

namespace zol {

// A total of a view's rows ("COUNT", "SUM", "AVG", "MIN", "MAX"), of a field or, for a
// count, of the rows themselves (no field). The footer shows the footer summaries under
// their columns; every group row shows the group summaries of its records.
struct GridSummary {
    QString FieldName;
    QString Kind;
};

enum class SummaryKind { Count, Sum, Average, Min, Max };

// The kind a summary names (letter case ignored; "AVERAGE" as well as "AVG"); nothing for
// an unknown one.
std::optional<SummaryKind> summaryKind(const QString& kind);
// As the user reads it: "Contagem", "Soma", "Média", "Mínimo", "Máximo".
QString summaryKindCaption(SummaryKind kind);

// How a summary reads the rows it sums up: the stored value and the text shown of a row,
// with the field's type and the column's display format (numbers).
struct SummarySource {
    platform::FieldType type = platform::FieldType::String;
    std::function<QVariant(int row)> stored;  // empty: the rows are only counted
    std::function<QString(int row)> shown;
    QString displayFormat;
};

// The summary of the rows first..last (inclusive) for which isRecord is true, as text: a
// count as a whole number, a sum or an average in the column's format, a minimum or a
// maximum as that row shows it. Nulls are left out of sums, averages and extremes; a sum of
// no value is 0, an extreme of none is empty.
QString summaryText(SummaryKind kind, const SummarySource& source, int first, int last,
                    const std::function<bool(int row)>& isRecord);

}  // namespace zol
