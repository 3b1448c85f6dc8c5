/*
 * Reads a spreadsheet file back through independent readers so tests can compare the results.
 * libfreexl is called in this process and its cells become short prefixed texts; the two xlrd
 * readers run Python scripts through one shared helper and hand on the JSON object they print.
 */
#include "tests/support/xls/XlsReadBack.h"

#include <freexl.h>

#include <QFile>
#include <QJsonDocument>
#include <QProcess>

namespace testsupport {
namespace {

QString cellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
        case FREEXL_CELL_INT:
            return "n:" + QString::number(value.value.int_value);
        case FREEXL_CELL_DOUBLE:
            // Fifteen significant digits hide binary rounding: 0.1 + 0.2 gives "n:0.3", not
            // "n:0.30000000000000004".
            return "n:" + QString::number(value.value.double_value, 'g', 15);
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return "t:" + QString::fromUtf8(value.value.text_value);
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
            return "d:" + QString::fromUtf8(value.value.text_value);
        case FREEXL_CELL_TIME:
            return "h:" + QString::fromUtf8(value.value.text_value);
        // The empty string marks a cell without a value. A text cell that holds no characters
        // still gives "t:", so it counts as filled.
        default:
            return {};
    }
}

}  // namespace

FreexlWorkbook readWithFreexl(const QString& path)
{
    FreexlWorkbook book;
    const void* handle = nullptr;
    book.error = freexl_open(QFile::encodeName(path).constData(), &handle);
    // Some files it refuses come back as success without a workbook.
    if (book.error == FREEXL_OK && !handle)
        book.error = FREEXL_NULL_HANDLE;
    if (book.error != FREEXL_OK) {
        freexl_close(handle);
        return book;
    }
    unsigned sheets = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    freexl_get_info(handle, FREEXL_BIFF_VERSION, &book.biffVersion);
    freexl_get_info(handle, FREEXL_BIFF_CODEPAGE, &book.codePage);
    // The first error ends the loops at each level, and what was read up to then stays in the
    // result; callers need to look at `error` before relying on the sheets.
    for (unsigned s = 0; s < sheets && book.error == FREEXL_OK; ++s) {
        FreexlWorkbook::Sheet sheet;
        const char* name = nullptr;
        book.error = freexl_get_worksheet_name(handle, s, &name);
        if (book.error == FREEXL_OK)
            book.error = freexl_select_active_worksheet(handle, s);
        unsigned rows = 0;
        unsigned short columns = 0;
        if (book.error == FREEXL_OK)
            book.error = freexl_worksheet_dimensions(handle, &rows, &columns);
        sheet.name = QString::fromUtf8(name);
        for (unsigned r = 0; r < rows && book.error == FREEXL_OK; ++r) {
            QStringList row;
            int empties = 0;  // empty cells are added only when a filled one follows
            for (unsigned short c = 0; c < columns && book.error == FREEXL_OK; ++c) {
                FreeXL_CellValue value;
                book.error = freexl_get_cell_value(handle, r, c, &value);
                const QString cell = book.error == FREEXL_OK ? cellText(value) : QString();
                if (cell.isEmpty()) {
                    ++empties;
                    continue;
                }
                // Blanks held back are written once a filled cell follows: A, blank, B, blank
                // becomes three entries, with the last blank dropped.
                for (; empties > 0; --empties)
                    row << QString();
                row << cell;
            }
            // A row without filled cells is kept as an empty list, so positions in `rows` match
            // the sheet's row numbers from zero.
            sheet.rows.push_back(row);
        }
        book.sheets.push_back(sheet);
    }
    freexl_close(handle);
    return book;
}

namespace {

QJsonObject runPython(const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), arguments);
    // A script that cannot start, runs past a minute or exits with a nonzero code becomes an
    // "error" entry carrying what it wrote to standard error.
    if (!python.waitForFinished(60'000) || python.exitCode() != 0)
        return {{"error", QString::fromUtf8(python.readAllStandardError()) + python.errorString()}};
    // Output that is not a JSON object yields an empty object, without an "error" entry.
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

}  // namespace

QJsonObject readWithXlrd(const QString& path)
{
    // The folder macro must expand to a string literal, as it is joined to the script's name at
    // compile time.
    return runPython({QStringLiteral(VARDECK_XLS_SUPPORT_DIR "/xlrd_dump.py"), path});
}

QJsonObject compoundStreamsWithXlrd(const QString& path, const QStringList& names)
{
    // The stream names follow the path as separate arguments, so spaces in them need no quoting.
    return runPython(QStringList{QStringLiteral(VARDECK_XLS_SUPPORT_DIR "/compdoc_dump.py"), path} +
                     names);
}

}  // namespace testsupport
