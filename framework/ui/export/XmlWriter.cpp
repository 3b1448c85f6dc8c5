/*
 * Turns table snapshots into XML with QXmlStreamWriter and returns the document as UTF-8 bytes.
 * One function nests views, records and fields for a list of tables; the other writes a single
 * table as a list of columns followed by its rows. Both skip group rows and pair a value with its
 * column by index, so the order of the columns decides the order of the values.
 */
#include <QXmlStreamWriter>

#include "framework/ui/export/TableWriters.h"

namespace zol {

QByteArray toXmlRecords(const std::vector<TableSnapshot>& tables, bool formatted)
{
    // Writing to a byte array makes the writer encode as UTF-8 itself, so no conversion follows,
    // unlike the string built in the function below.
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Grade"));
    for (const TableSnapshot& t : tables) {
        xml.writeStartElement(QStringLiteral("Visao"));
        xml.writeAttribute(QStringLiteral("nome"), t.name);
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            if (t.rows[r].isGroup())
                continue;  // records only
            xml.writeStartElement(QStringLiteral("Registro"));
            for (int c = 0; c < t.columnCount(); ++c) {
                const TableSnapshot::Column& column = t.columns[std::size_t(c)];
                // Field names are no safe element names: they go in attributes.
                xml.writeStartElement(QStringLiteral("Campo"));
                xml.writeAttribute(QStringLiteral("nome"), column.fieldName);
                // The flag decides both the extra caption attribute and which form of the cell's
                // text is asked for; the indentation set above is on either way.
                if (formatted)
                    xml.writeAttribute(QStringLiteral("titulo"), column.caption);
                xml.writeCharacters(t.cell(r, c, formatted));
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray toXmlColumnsAndRows(const TableSnapshot& t, const QString& title)
{
    // Written as text, so the declaration names no encoding; the file is UTF-8.
    QString s;
    QXmlStreamWriter xml(&s);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Grade"));
    xml.writeAttribute(QStringLiteral("titulo"), title);
    xml.writeStartElement(QStringLiteral("Colunas"));
    for (const TableSnapshot::Column& column : t.columns) {
        xml.writeStartElement(QStringLiteral("Coluna"));
        xml.writeAttribute(QStringLiteral("campo"), column.fieldName);
        xml.writeCharacters(column.caption);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    for (const TableSnapshot::Row& row : t.rows) {
        if (row.isGroup())
            continue;
        xml.writeStartElement(QStringLiteral("Linha"));
        for (int c = 0; c < t.columnCount(); ++c) {
            xml.writeStartElement(QStringLiteral("Valor"));
            // Repeating the field name on the value lets a reader match it to the column list
            // without counting positions.
            xml.writeAttribute(QStringLiteral("campo"), t.columns[std::size_t(c)].fieldName);
            xml.writeCharacters(row.texts.value(c));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return s.toUtf8();
}

}  // namespace zol
