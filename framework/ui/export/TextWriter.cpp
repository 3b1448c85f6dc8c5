#include "framework/ui/export/TableWriters.h"
#include "framework/ui/export/Writers_p.h"

namespace zol {
namespace {

// A value unquoted must not break its line or shift the columns after it.
QString onOneLine(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

}  // namespace

QByteArray toText(const std::vector<TableSnapshot>& tables, const TextOptions& o)
{
    QString s = o.title ? *o.title + o.lineEnd : QString();
    const auto line = [&](QStringList cells) {
        if (o.quoted)
            for (QString& cell : cells)
                cell = quoted(cell);
        s += cells.join(QLatin1Char('\t')) + o.lineEnd;
    };
    for (const TableSnapshot& t : tables) {
        if (o.formatted)
            for (std::size_t band = 0; band < t.spanRows.size(); ++band)
                line(t.spanCells(band));
        line(t.header(o.formatted));
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            QStringList cells;
            for (int c = 0; c < t.columnCount(); ++c) {
                const QString cell = t.cell(r, c, o.formatted);
                cells << (o.quoted ? cell : onOneLine(cell));
            }
            line(cells);
        }
    }
    return s.toUtf8();
}

}  // namespace zol
