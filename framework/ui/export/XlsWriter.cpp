/*
 * Builds an Excel 97-2003 workbook in memory and saves it in one go at the end, so a table refused
 * on the way leaves the target file untouched. Each table becomes one or more sheets, split where
 * the rows run out, and each sheet repeats the header rows. Styles are registered once for the
 * workbook and passed down to the cell writer. The list of names taken is shared by all sheets, so
 * repeated tables and continuation sheets are numbered alike.
 */
#include <QDateTime>
#include <algorithm>

#include "framework/library/Exception.h"
#include "framework/ui/export/TableWriters.h"
#include "framework/ui/export/Writers_p.h"
#include "platform/xls/XlsWorkbook.h"

namespace zol {
namespace {

using platform::XlsSheet;

// Style numbers as the workbook gave them out, valid for that workbook alone. 0 stands for a cell
// with no style of its own.
struct Styles {
    int header, date, dateTime, time, amount;
};

// The order of the initializers must follow the order of the fields, as all are plain ints and a
// swap would compile. Unformatted amounts get 0, so they show without thousands separators or
// fixed decimals.
Styles stylesOf(platform::XlsWorkbook& book, bool formatted)
{
    return {
        book.addStyle({.bold = true}),
        book.addStyle({.numberFormat = formatted ? "dd/mm/yyyy" : "yyyy-mm-dd"}),
        book.addStyle({.numberFormat = formatted ? "dd/mm/yyyy hh:mm:ss" : "yyyy-mm-dd hh:mm:ss"}),
        book.addStyle({.numberFormat = "hh:mm:ss"}),
        formatted ? book.addStyle({.numberFormat = "#,##0.00"}) : 0};
}

// The table's name as a sheet's, the second sheet of one name numbered " (2)".
QString uniqueSheetName(const QString& tableName, QStringList& taken)
{
    // A blank name falls back to a fixed one, because a sheet cannot be nameless.
    const QString base =
        tableName.trimmed().isEmpty() ? QStringLiteral("Planilha") : tableName.trimmed();
    QString name = safeSheetName(base.left(31));
    // Compares without case, as Excel takes "Vendas" and "VENDAS" for the same name. The base is
    // cut again to make room for the suffix: " (2)" leaves 27 of the 31 characters, " (10)" leaves
    // 26. Replacing refused characters is one for one, so it does not change the length.
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = safeSheetName(base.left(31 - suffix.size())) + suffix;
    }
    taken << name;
    return name;
}

// Wide enough for the longest text shown in the column, within reason.
double widthOf(const TableSnapshot& t, int column, bool formatted, std::size_t from, std::size_t to)
{
    // Measures the caption and the rows from `from` up to but not including `to`, so each
    // continuation sheet gets widths of its own. Two characters are added as margin: a longest
    // text of 3 gives 8, one of 20 gives 22, one of 100 gives 60.
    qsizetype longest = t.header(formatted).value(column).size();
    for (std::size_t r = from; r < to; ++r)
        longest = std::max(longest, t.cell(r, column, formatted).size());
    return std::clamp(double(longest) + 2, 8.0, 60.0);
}

void writeCell(XlsSheet& sheet, int row, int column, const TableSnapshot& t, std::size_t r,
               bool formatted, const Styles& styles)
{
    // A null leaves the cell unwritten, so it is truly empty in the sheet, not a zero or an empty
    // text.
    const QVariant v = t.rows[r].values.value(column);
    if (!v.isValid())
        return;
    const platform::FieldType type = t.columns[std::size_t(column)].type;
    if (isNumeric(type)) {
        const bool amount = formatted && (type == platform::FieldType::Currency ||
                                          type == platform::FieldType::Float);
        sheet.writeNumber(row, column, v.toDouble(), amount ? styles.amount : 0);
        return;
    }
    if (platform::isDateTimeType(type)) {
        // A value held as a plain date is given the start of its day, so that both kinds take the
        // same path.
        const QDateTime when =
            v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        // A time has its own call, which takes the time of day without a date.
        if (type == platform::FieldType::Time) {
            sheet.writeTime(row, column, when.time(), styles.time);
            return;
        }
        // A true result means the cell is written. On false, control falls through to the text
        // below, which also serves the columns that are neither numbers nor dates.
        if (sheet.writeDateTime(row, column, when,
                                type == platform::FieldType::Date ? styles.date : styles.dateTime))
            return;
        // Before 1900 a spreadsheet has no date: the text shown stands in.
    }
    sheet.writeText(row, column, t.cell(r, column, formatted));
}

}  // namespace

void writeXls(const QString& file, const std::vector<TableSnapshot>& tables, bool formatted)
{
    try {
        // Unformatted data holds the records alone.
        std::vector<TableSnapshot> soRegistros;
        // The loop below writes group rows and does not ask whether the export is formatted;
        // stripping them here is what keeps them out of unformatted sheets. Both branches are
        // existing vectors, so the reference makes no further copy.
        if (!formatted)
            for (const TableSnapshot& t : tables)
                soRegistros.push_back(t.recordsOnly());
        const std::vector<TableSnapshot>& tabelas = formatted ? tables : soRegistros;
        platform::XlsWorkbook book;
        const Styles styles = stylesOf(book, formatted);
        QStringList names;
        for (const TableSnapshot& t : tabelas) {
            if (t.columnCount() > XlsSheet::kMaxColumns)
                throw Exception(QStringLiteral("A planilha do Excel 97-2003 tem no máximo %1 "
                                               "colunas e a tabela %2 tem %3: exporte em .xlsx")
                                    .arg(XlsSheet::kMaxColumns)
                                    .arg(t.name)
                                    .arg(t.columnCount()));
            // The header: the spanning captions (formatted) over the column captions.
            const int headerRows = 1 + (formatted ? int(t.spanRows.size()) : 0);
            // The header rows are taken off the sheet's capacity first, since they are repeated on
            // each sheet. More spanning captions therefore mean fewer records per sheet.
            const std::size_t recordsPerSheet = std::size_t(XlsSheet::kMaxRows - headerRows);
            // Records beyond a sheet's rows go on in further sheets, each with the header.
            for (std::size_t from = 0; from == 0 || from < t.rows.size(); from += recordsPerSheet) {
                const std::size_t to = std::min(t.rows.size(), from + recordsPerSheet);
                XlsSheet& sheet = book.addSheet(uniqueSheetName(t.name, names));
                // The spanning captions fill the lines above the last header row, which belongs to
                // the column captions. With one header row the loop does not run.
                for (int band = 0; band + 1 < headerRows; ++band) {
                    const QStringList captions = t.spanCells(std::size_t(band));
                    for (int c = 0; c < t.columnCount(); ++c)
                        if (!captions[c].isEmpty())
                            sheet.writeText(band, c, captions[c], styles.header);
                }
                const QStringList header = t.header(formatted);
                for (int c = 0; c < t.columnCount(); ++c) {
                    sheet.writeText(headerRows - 1, c, header.value(c), styles.header);
                    sheet.setColumnWidth(c, widthOf(t, c, formatted, from, to));
                }
                for (std::size_t r = from; r < to; ++r) {
                    // Lines start again below the header on each sheet, while r goes on counting
                    // through the whole table.
                    const int line = int(r - from) + headerRows;
                    if (t.rows[r].isGroup()) {
                        // A group's caption in its first cell, indented by its level.
                        sheet.writeText(line, 0,
                                        QString(2 * t.rows[r].groupLevel, QLatin1Char(' ')) +
                                            t.rows[r].texts.value(0),
                                        styles.header);
                        continue;
                    }
                    for (int c = 0; c < t.columnCount(); ++c)
                        writeCell(sheet, line, c, t, r, formatted, styles);
                }
                // The footer goes on the table's last sheet, right under its last row. Lines count
                // from 0, so one equal to the row limit is already past the end, and a sheet
                // filled to that limit gets no footer.
                const int afterRecords = int(to - from) + headerRows;
                if (to == t.rows.size() && formatted && !t.footer.isEmpty() &&
                    afterRecords < XlsSheet::kMaxRows)
                    for (int c = 0; c < t.columnCount(); ++c)
                        if (!t.footer.value(c).isEmpty())
                            sheet.writeText(afterRecords, c, t.footer.value(c), styles.header);
            }
        }
        // A workbook needs at least one sheet to open, so an empty export gets a blank one.
        if (tabelas.empty())
            book.addSheet(QStringLiteral("Planilha"));
        if (const QString error = saveFile(file, book.toBytes()); !error.isEmpty())
            throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + file +
                            QStringLiteral(": ") + error);
    } catch (const platform::XlsError& e) {
        // Callers then have to catch a single exception type, with the file named in the message.
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + file +
                        QStringLiteral(": ") + QString::fromStdString(e.what()));
    }
}

}  // namespace zol
