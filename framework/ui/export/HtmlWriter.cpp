#include "framework/ui/export/TableWriters.h"

namespace zol {
namespace {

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
    s += o.headAndBody ? QStringLiteral("<thead>") + header + QStringLiteral("</thead>\n<tbody>\n")
                       : header + QLatin1Char('\n');
    const QString alternateRow = openingTag("tr", o.alternateRowColor);
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        s += r % 2 ? alternateRow : QStringLiteral("<tr>");
        for (int c = 0; c < t.columnCount(); ++c)
            s += (isNumeric(t.columns[std::size_t(c)].type) ? QStringLiteral("<td align=\"right\">")
                                                            : QStringLiteral("<td>")) +
                 t.cell(r, c, o.formatted).toHtmlEscaped() + QStringLiteral("</td>");
        s += QStringLiteral("</tr>\n");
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
    return (s + QStringLiteral("</body></html>\n")).toUtf8();
}

}  // namespace zol
