/*
 * Streams the snapshots as one XML workbook into a byte array, a worksheet per table. A local
 * function writes both the caption row and the record rows, and its second argument tells them
 * apart. Group rows, spanning captions and the footer are left out.
 */
#include <QXmlStreamWriter>

#include "framework/ui/export/TableWriters.h"

namespace zol {

QByteArray toSpreadsheetXml(const std::vector<TableSnapshot>& tables)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument();
    xml.writeProcessingInstruction(QStringLiteral("mso-application"),
                                   QStringLiteral("progid=\"Excel.Sheet\""));
    xml.writeStartElement(QStringLiteral("Workbook"));
    xml.writeDefaultNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
    // Declares the prefix that the attribute names below carry as literal text; without it the
    // document would not be well-formed under XML namespaces.
    xml.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"),
                       QStringLiteral("ss"));
    for (const TableSnapshot& t : tables) {
        xml.writeStartElement(QStringLiteral("Worksheet"));
        // Sheet names hold 31 characters, so a longer one is cut.
        xml.writeAttribute(QStringLiteral("ss:Name"), t.name.left(31));
        xml.writeStartElement(QStringLiteral("Table"));
        // Without values, as for the captions, each cell is a string. With them, texts must not be
        // longer than the columns, whose types are looked up by the same index.
        auto row = [&](const QStringList& texts, const QVariantList* values) {
            xml.writeStartElement(QStringLiteral("Row"));
            for (int c = 0; c < texts.size(); ++c) {
                xml.writeStartElement(QStringLiteral("Cell"));
                xml.writeStartElement(QStringLiteral("Data"));
                // A null in a numeric column stays a string cell with the text shown, since an
                // empty Number would not parse. Dates too go out as the texts shown.
                const bool number = values && isNumeric(t.columns[std::size_t(c)].type) &&
                                    values->value(c).isValid();
                xml.writeAttribute(QStringLiteral("ss:Type"),
                                   number ? QStringLiteral("Number") : QStringLiteral("String"));
                // A number is written from its raw value, because the text shown may carry
                // separators that XML numbers do not allow.
                xml.writeCharacters(number ? rawText(values->value(c)) : texts[c]);
                xml.writeEndElement();
                xml.writeEndElement();
            }
            xml.writeEndElement();
        };
        row(t.header(true), nullptr);
        for (const TableSnapshot::Row& r : t.rows)
            if (!r.isGroup())  // records only
                row(r.texts, &r.values);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

}  // namespace zol
