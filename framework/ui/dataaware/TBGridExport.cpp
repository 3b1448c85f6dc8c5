/*
 * Turns the rows behind a grid into a file. snapshotOf copies the model into a TableSnapshot,
 * exportaGrade hands that copy to the writer of the chosen format, and the resulting bytes go to
 * disk in one step at the end. The model is only read.
 */
#include "framework/ui/dataaware/TBGridExport.h"

#include <stdexcept>

#include "framework/ui/export/TableWriters.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// Every column of the model and every stored record, as the grid shows them.
TableSnapshot snapshotOf(const DataSetTableModel& m)
{
    TableSnapshot t;
    for (int c = 0; c < m.columnCount(); ++c) {
        const platform::Field* f = m.fieldAt(c);
        // A caption that breaks over two lines becomes one, so "Data\nBase" is exported as "Data
        // Base". A column without a field is typed as String.
        t.columns.push_back({m.fieldNameAt(c),
                             m.headerData(c, Qt::Horizontal, Qt::DisplayRole)
                                 .toString()
                                 .replace(QLatin1Char('\n'), QLatin1Char(' ')),
                             f ? f->dataType() : platform::FieldType::String});
    }
    for (int r = 0; r < m.recordRows(); ++r) {
        TableSnapshot::Row row;
        for (int c = 0; c < m.columnCount(); ++c) {
            row.texts << m.displayText(r, c);
            // The columns must be filled in before this loop, because the type recorded there
            // decides how the stored value is converted. Texts and values stay parallel: entry c
            // of both belongs to column c.
            row.values << exportValue(t.columns[std::size_t(c)].type,
                                      m.data(m.index(r, c), DataSetTableModel::StoredValueRole));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// A titled page with grey captions and banded rows.
const HtmlOptions kHtml{.doctype = false,
                        .titleHeading = true,
                        .cellPadding = 2,
                        .headAndBody = false,
                        .headerColor = QStringLiteral("#DBDBDB"),
                        .alternateRowColor = QStringLiteral("#CFCFCF")};

}  // namespace

QString extensaoDe(TFormatoExportacaoGrade formato)
{
    switch (formato) {
        case TFormatoExportacaoGrade::Sylk:
            return QStringLiteral(".slk");
        case TFormatoExportacaoGrade::Html:
            return QStringLiteral(".htm");
        case TFormatoExportacaoGrade::Texto:
            return QStringLiteral(".txt");
        case TFormatoExportacaoGrade::Xml:
            return QStringLiteral(".xml");
    }
    // Reached only by a number cast to the enum that matches none of its four values.
    return {};
}

void exportaGrade(const DataSetTableModel& modelo, TFormatoExportacaoGrade formato,
                  const QString& arquivo, const QString& titulo)
{
    const TableSnapshot grade = snapshotOf(modelo);
    // The content is built in memory first, so a writer that throws leaves an existing file
    // untouched.
    QByteArray conteudo;
    switch (formato) {
        case TFormatoExportacaoGrade::Sylk:
            conteudo = toSylk(grade, titulo);
            break;
        case TFormatoExportacaoGrade::Html:
            conteudo = toHtml({grade}, titulo, kHtml);
            break;
        case TFormatoExportacaoGrade::Texto:
            conteudo = toText({grade},
                              {.title = titulo, .quoted = true, .lineEnd = QStringLiteral("\r\n")});
            break;
        case TFormatoExportacaoGrade::Xml:
            conteudo = toXmlColumnsAndRows(grade, titulo);
            break;
    }
    // saveFile returns an error text, empty on success. Both values go into a single arg() call,
    // so a "%2" inside the file name is not taken for a placeholder.
    if (const QString erro = saveFile(arquivo, conteudo); !erro.isEmpty())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar \"%1\": %2").arg(arquivo, erro).toStdString());
}

}  // namespace zol
