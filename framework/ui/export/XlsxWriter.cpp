/*
 * Writes snapshots to an .xlsx workbook through libxlsxwriter, a sheet per table. The workbook is
 * created first, then its cell formats, which the sheets share, and then the sheets are filled
 * from top to bottom. Closing the workbook is what writes the file and frees the workbook with its
 * sheets and formats, so it comes last and on the failure path inside the loop as well.
 * Unformatted exports leave out spanning captions, group rows and the footer.
 */
#include <xlsxwriter.h>

#include <QDateTime>
#include <QFile>

#include "framework/library/Exception.h"
#include "framework/ui/export/TableWriters.h"
#include "framework/ui/export/Writers_p.h"

namespace zol {
namespace {

// Sheet names hold 31 characters; the first sheet keeps the library's own name.
QByteArray sheetName(const QString& tableName, int number)
{
    // Cutting the name to 28 characters leaves room for a number of up to three digits within the
    // limit. The table "Vendas" in second place becomes "Vendas2".
    return (safeSheetName(tableName.left(28)) + QString::number(number)).toUtf8();
}

}  // namespace

void writeXlsx(const QString& file, const std::vector<TableSnapshot>& tables, bool formatted)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(file).constData());
    // There is nothing to close here, as no workbook came into being.
    if (!workbook)
        throw Exception(QStringLiteral("Não foi possível criar o arquivo ") + file);
    // The workbook owns its formats, so none of them is freed separately, and they must not be
    // used once it is closed.
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, formatted ? "dd/mm/yyyy" : "yyyy-mm-dd");
    lxw_format* dateTimeFormat = workbook_add_format(workbook);
    format_set_num_format(dateTimeFormat,
                          formatted ? "dd/mm/yyyy hh:mm:ss" : "yyyy-mm-dd hh:mm:ss");
    lxw_format* amountFormat = workbook_add_format(workbook);
    format_set_num_format(amountFormat, "#,##0.00");
    int sheetNumber = 0;
    for (const TableSnapshot& t : tables) {
        const QByteArray name = sheetName(t.name, ++sheetNumber);
        // A null name asks the library for its default one. The counter has already moved on, so
        // the second table is numbered 2.
        lxw_worksheet* sheet =
            workbook_add_worksheet(workbook, sheetNumber == 1 ? nullptr : name.constData());
        if (!sheet) {
            // Closing before the throw releases the workbook; the exception would otherwise leave
            // it allocated.
            workbook_close(workbook);
            throw Exception(QStringLiteral("Não foi possível criar a planilha ") +
                            QString::fromUtf8(name));
        }
        // Captions over several columns, merged, above the column captions.
        const lxw_row_t top = formatted ? lxw_row_t(t.spanRows.size()) : 0;
        // Spanning captions take rows 0 to top - 1 and the column captions row top. Unformatted
        // exports have top at 0, so this loop does not run.
        for (lxw_row_t line = 0; line < top; ++line)
            for (const TableSnapshot::Span& span : t.spanRows[line]) {
                const QByteArray caption = span.caption.toUtf8();
                const auto first = lxw_col_t(span.firstColumn);
                // The library refuses to merge a single cell, so a caption over one column is
                // written as a plain string. The last column is inclusive: a span from column 2
                // over 3 columns merges 2 to 4.
                if (span.columnCount > 1)
                    worksheet_merge_range(sheet, line, first, line,
                                          lxw_col_t(span.firstColumn + span.columnCount - 1),
                                          caption.constData(), bold);
                else
                    worksheet_write_string(sheet, line, first, caption.constData(), bold);
            }
        const QStringList header = t.header(formatted);
        for (int c = 0; c < header.size(); ++c)
            worksheet_write_string(sheet, top, lxw_col_t(c), header[c].toUtf8().constData(), bold);
        // Holds the row last written, at first that of the column captions. It moves on before
        // each write, so the first record lands on top + 1.
        lxw_row_t row = top;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            if (t.rows[r].isGroup()) {
                // A group's caption in its first cell, indented by its level.
                if (formatted)
                    worksheet_write_string(sheet, ++row, 0,
                                           (QString(2 * t.rows[r].groupLevel, QLatin1Char(' ')) +
                                            t.rows[r].texts.value(0))
                                               .toUtf8()
                                               .constData(),
                                           bold);
                // In an unformatted export the row has not moved at this point, so a skipped group
                // leaves no blank line.
                continue;
            }
            ++row;
            for (int c = 0; c < t.columnCount(); ++c) {
                const QVariant v = t.rows[r].values.value(c);
                const platform::FieldType type = t.columns[std::size_t(c)].type;
                // A null is left as an empty cell, but the column still counts, so the values
                // after it keep their places.
                if (!v.isValid())
                    continue;
                if (isNumeric(type)) {
                    // Only decimal types take the amount format, and only when formatted. Integers
                    // and raw data pass a null format, the library's default.
                    const bool amount = formatted && (type == platform::FieldType::Currency ||
                                                      type == platform::FieldType::Float);
                    worksheet_write_number(sheet, row, lxw_col_t(c), v.toDouble(),
                                           amount ? amountFormat : nullptr);
                } else if (platform::isDateTimeType(type)) {
                    // Plain dates become the start of their day because the library's structure
                    // wants both date and time. Seconds are handed over whole, without their
                    // fraction.
                    const QDateTime dt =
                        v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    lxw_datetime when = {dt.date().year(),   dt.date().month(),
                                         dt.date().day(),    dt.time().hour(),
                                         dt.time().minute(), double(dt.time().second())};
                    worksheet_write_datetime(
                        sheet, row, lxw_col_t(c), &when,
                        type == platform::FieldType::Date ? dateFormat : dateTimeFormat);
                } else {
                    // The texts are encoded as UTF-8, which the library expects. The temporary
                    // bytes live until the end of the call.
                    worksheet_write_string(sheet, row, lxw_col_t(c),
                                           t.cell(r, c, formatted).toUtf8().constData(), nullptr);
                }
            }
        }
        // The footer takes the row after the last one written, and its empty texts leave their
        // cells untouched.
        if (formatted && !t.footer.isEmpty()) {
            ++row;
            for (int c = 0; c < t.columnCount(); ++c)
                if (!t.footer.value(c).isEmpty())
                    worksheet_write_string(sheet, row, lxw_col_t(c),
                                           t.footer.value(c).toUtf8().constData(), bold);
        }
    }
    // Errors in writing the file come to light here, not when the workbook is created. The pointer
    // is no longer valid after this call, even if it fails, so the message uses just the error
    // code and the file name.
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR)
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + file +
                        QStringLiteral(": ") + QString::fromUtf8(lxw_strerror(error)));
}

}  // namespace zol
