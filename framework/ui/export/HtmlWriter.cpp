/*
 * Turns table snapshots into HTML text, either as one bare table or as a whole page. The page
 * builder writes the document head and an optional heading, then appends the result of the table
 * builder for each snapshot. A table is built in one pass: head rows first, then records and group
 * rows in snapshot order, then the footer. Snapshot texts are escaped as they are appended, so
 * their markup characters show as plain text.
 */
#include <algorithm>

#include "framework/ui/export/TableWriters.h"

namespace zol {
namespace {

// Gives the bare tag when the color is empty, so callers use the result without testing the color
// again: "th" with no color gives <th>, and with #eeeeee it gives <th bgcolor="#eeeeee">.
QString openingTag(const char* tag, const QString& color)
{
    const QString name = QLatin1String(tag);
    return color.isEmpty() ? QLatin1Char('<') + name + QLatin1Char('>')
                           : QStringLiteral("<%1 bgcolor=\"%2\">").arg(name, color);
}

}  // namespace

QString htmlTable(const TableSnapshot& t, const HtmlOptions& o)
{
    QString s = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"%1\">\n")
                    .arg(o.cellPadding);
    // Built once and reused for the spanning and the column captions. It must end in ">" because
    // the colspan case below cuts that last character off to add an attribute: <th> becomes <th
    // colspan="3">.
    const QString th = openingTag("th", o.headerColor);
    QString header;
    if (o.formatted)
        for (const auto& spans : t.spanRows) {
            header += QStringLiteral("<tr>");
            for (const TableSnapshot::Span& span : spans)
                header += (span.columnCount > 1
                               ? th.left(th.size() - 1) +
                                     QStringLiteral(" colspan=\"%1\">").arg(span.columnCount)
                               : th) +
                          span.caption.toHtmlEscaped() + QStringLiteral("</th>");
            header += QStringLiteral("</tr>");
        }
    header += QStringLiteral("<tr>");
    for (const QString& name : t.header(o.formatted))
        header += th + name.toHtmlEscaped() + QStringLiteral("</th>");
    header += QStringLiteral("</tr>");
    // The body opened here is closed at one of two places: before <tfoot> when there is a footer,
    // or at the final return when there is none. A change to one of them must keep all three in
    // step.
    s += o.headAndBody ? QStringLiteral("<thead>") + header + QStringLiteral("</thead>\n<tbody>\n")
                       : header + QLatin1Char('\n');
    const QString alternateRow = openingTag("tr", o.alternateRowColor);
    // Counts records rather than rows, so a group row between two records does not upset the
    // alternation of colors.
    std::size_t records = 0;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        const TableSnapshot::Row& row = t.rows[r];
        // Unformatted output drops group rows. The colspan is at least 1 even for a table without
        // columns, and the indent is 1.5em per level: none at level 0, 3em at level 2.
        if (row.isGroup()) {
            // A group's caption across the table, indented by its level.
            if (o.formatted)
                s += QStringLiteral("<tr><td colspan=\"%1\"%2><b>")
                         .arg(std::max(1, t.columnCount()))
                         .arg(row.groupLevel > 0 ? QStringLiteral(" style=\"padding-left:%1em\"")
                                                       .arg(1.5 * row.groupLevel)
                                                 : QString()) +
                     row.texts.value(0).toHtmlEscaped() + QStringLiteral("</b></td></tr>\n");
            continue;
        }
        // The count is tested before it grows: record 0 gets the plain row, record 1 the alternate
        // one. With no alternate color both are <tr>.
        s += records++ % 2 ? alternateRow : QStringLiteral("<tr>");
        for (int c = 0; c < t.columnCount(); ++c)
            s += (isNumeric(t.columns[std::size_t(c)].type) ? QStringLiteral("<td align=\"right\">")
                                                            : QStringLiteral("<td>")) +
                 t.cell(r, c, o.formatted).toHtmlEscaped() + QStringLiteral("</td>");
        s += QStringLiteral("</tr>\n");
    }
    if (o.formatted && !t.footer.isEmpty()) {
        QString footer = QStringLiteral("<tr>");
        // Goes by the table's columns, not by the footer's length, so a short footer is filled up
        // with empty cells. Line breaks become <br> after the escaping; the other way round, the
        // tags themselves would be escaped.
        for (int c = 0; c < t.columnCount(); ++c)
            footer += QStringLiteral("<td align=\"right\"><b>") +
                      t.footer.value(c).toHtmlEscaped().replace(QLatin1Char('\n'),
                                                                QStringLiteral("<br>")) +
                      QStringLiteral("</b></td>");
        footer += QStringLiteral("</tr>\n");
        s += o.headAndBody ? QStringLiteral("</tbody><tfoot>") + footer + QStringLiteral("</tfoot>")
                           : footer;
        return s + QStringLiteral("</table>\n");
    }
    return s + (o.headAndBody ? QStringLiteral("</tbody></table>\n") : QStringLiteral("</table>"));
}

QByteArray toHtml(const std::vector<TableSnapshot>& tables, const QString& title,
                  const HtmlOptions& o)
{
    QString s = o.doctype ? QStringLiteral("<!DOCTYPE html>\n") : QString();
    s += QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + title.toHtmlEscaped() +
         QStringLiteral("</title></head><body>\n");
    if (o.titleHeading)
        s += QStringLiteral("<h3>") + title.toHtmlEscaped() + QStringLiteral("</h3>\n");
    for (const TableSnapshot& t : tables)
        s += htmlTable(t, o);
    // The encoding has to agree with the charset declared in the head.
    return (s + QStringLiteral("</body></html>\n")).toUtf8();
}

}  // namespace zol
