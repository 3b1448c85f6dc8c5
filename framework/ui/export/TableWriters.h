#pragma once

// The file formats a table snapshot is written in. A grid picks its formats and the options
// that give its files their look; the writers know nothing of grids. Writers that give bytes
// leave the file to the caller (saveFile); a workbook's library writes its file itself.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "framework/ui/export/TableSnapshot.h"

namespace zol {

// ---- HTML
struct HtmlOptions {
    bool formatted = true;      // captions and texts shown; false: field names and raw values
    bool doctype = true;        // the document opens with <!DOCTYPE html>
    bool titleHeading = false;  // the title again, as a heading over the tables
    int cellPadding = 3;
    bool headAndBody = true;    // the header row in <thead>, the records in <tbody>
    QString headerColor;        // background of the header cells; none when empty
    QString alternateRowColor;  // background of every second record; none when empty
};
// One table, for a page or a printed report.
QString htmlTable(const TableSnapshot& table, const HtmlOptions& options);
// A page titled `title` with the tables one under the other.
QByteArray toHtml(const std::vector<TableSnapshot>& tables, const QString& title,
                  const HtmlOptions& options);

// ---- XML
// <Grade><Visao nome=…><Registro><Campo nome=… titulo=…>: a record per element, each
// value named by its field (and captioned when formatted).
QByteArray toXmlRecords(const std::vector<TableSnapshot>& tables, bool formatted);
// <Grade titulo=…><Colunas><Coluna campo=…>: the captions once, then a <Linha> per record
// with the texts shown.
QByteArray toXmlColumnsAndRows(const TableSnapshot& table, const QString& title);

// ---- Text, tab separated
struct TextOptions {
    bool formatted = true;         // as in HtmlOptions
    std::optional<QString> title;  // a first line
    bool quoted = false;           // every cell in double quotes (doubled inside); otherwise
                                   // tabs and line breaks in a cell become spaces
    QString lineEnd = QStringLiteral("\n");
};
QByteArray toText(const std::vector<TableSnapshot>& tables, const TextOptions& options);

// ---- Spreadsheets
// SYLK: the title in the first row, the captions in the second, then the texts shown, with
// numbers as numbers.
QByteArray toSylk(const TableSnapshot& table, const QString& title);
// Excel's XML spreadsheet (SpreadsheetML), which Excel and LibreOffice open as a workbook: a
// sheet per table, captions then texts shown, numbers as numbers.
QByteArray toSpreadsheetXml(const std::vector<TableSnapshot>& tables);
// An Excel workbook (.xlsx), a sheet per table: numbers, dates and texts in cells of their
// type. Throws Exception naming the file when it cannot be written.
void writeXlsx(const QString& file, const std::vector<TableSnapshot>& tables, bool formatted);
// An Excel 97-2003 workbook (.xls), a sheet per table as in writeXlsx, with a bold header row
// and columns as wide as their texts. A table past the 65,535 records a sheet holds goes on
// in further sheets, each with the header; one of more than 256 columns is refused. Throws
// Exception naming the file when it cannot be written.
void writeXls(const QString& file, const std::vector<TableSnapshot>& tables, bool formatted);

// ---- Files
// Writes the whole content or leaves the file as it was. Empty when written, otherwise why
// not.
QString saveFile(const QString& file, const QByteArray& content);

}  // namespace zol
