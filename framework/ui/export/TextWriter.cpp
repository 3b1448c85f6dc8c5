/*
 * Writes snapshots as tab-separated lines, one table straight after the other. A local function
 * receives each table line as cells, quotes them if asked, joins them and adds the line end.
 * Because quoting happens there, callers hand over unquoted cells; in unquoted output, record,
 * group and footer cells have their tabs and line feeds replaced beforehand.
 */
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
    // A title that is set but empty still takes a first line; only an unset one leaves it out.
    QString s = o.title ? *o.title + o.lineEnd : QString();
    // Takes the cells by value because quoting changes them in place.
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
            const TableSnapshot::Row& row = t.rows[r];
            // The indent is two spaces per level, so level 2 gets four, and in quoted output it
            // lies inside the quotes. Unformatted output skips the row.
            if (row.isGroup()) {
                // A group's caption on a line of its own, indented by its level.
                if (o.formatted)
                    line({QString(2 * row.groupLevel, QLatin1Char(' ')) +
                          (o.quoted ? row.texts.value(0) : onOneLine(row.texts.value(0)))});
                continue;
            }
            QStringList cells;
            for (int c = 0; c < t.columnCount(); ++c) {
                const QString cell = t.cell(r, c, o.formatted);
                cells << (o.quoted ? cell : onOneLine(cell));
            }
            line(cells);
        }
        if (o.formatted && !t.footer.isEmpty()) {
            QStringList cells;
            for (int c = 0; c < t.columnCount(); ++c)
                cells << (o.quoted ? t.footer.value(c) : onOneLine(t.footer.value(c)));
            line(cells);
        }
    }
    return s.toUtf8();
}

}  // namespace zol
