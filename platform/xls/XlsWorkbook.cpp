/*
 * Collects sheets, styles and texts in memory and turns them into the bytes of an .xls file. Every
 * cell write goes through XlsSheet::put, which checks position and style, and texts are then
 * swapped for positions in a string table that all sheets share. Cells are kept in the order
 * written; sorting and dropping replaced ones waits until toBytes. That method writes the globals
 * first, then appends each sheet and fills its start into the place the globals left for it.
 */
#include "platform/xls/XlsWorkbook.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/DateTime.h"
#include "platform/xls/CompoundFile.h"
#include "platform/xls/XlsSubstreams_p.h"

namespace platform {
namespace {

std::string text(const QString& s)
{
    return s.toStdString();
}

// Serial 60 is 29 February 1900, a day that never was but that the 1900 date system
// counts; earlier days are one less than the days since 30 December 1899.
std::optional<double> serialOf(const QDateTime& when)
{
    const double days = fromQDateTime(when);
    if (days < 2)
        return std::nullopt;
    // 1 January 1900 is 2 days on and becomes 1, 28 February goes from 60 to 59, and 1 March stays
    // 61, so no moment gets a serial from 60 up to 61.
    return days < 61 ? days - 1 : days;
}

}  // namespace

void XlsSheet::put(int row, int column, int style, bool isText, double number)
{
    // Checked before the casts below, which would turn a negative number into a large
    // valid-looking one.
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw XlsError("cell (" + std::to_string(row) + ", " + std::to_string(column) +
                       ") is outside sheet \"" + text(m_name) + "\"");
    if (style < 0 || std::size_t(style) >= m_book.m_styles.size())
        throw XlsError("style " + std::to_string(style) + " does not exist");
    m_cells.push_back({quint32(row), quint16(column), quint16(style), isText, number});
}

void XlsSheet::writeText(int row, int column, const QString& value, int style)
{
    QString cut = value.left(kMaxTextLength);
    // The cut may fall inside a surrogate pair; its first half is dropped too, leaving 32,766
    // units.
    if (cut.size() < value.size() && cut.back().isHighSurrogate())
        cut.chop(1);
    // The cell is checked and added first, so a refused one leaves no string in the shared table.
    put(row, column, style, true, 0);
    m_cells.back().number = m_book.share(cut);
}

void XlsSheet::writeNumber(int row, int column, double value, int style)
{
    // Infinities and NaN are stored as 0.
    put(row, column, style, false, std::isfinite(value) ? value : 0);
}

bool XlsSheet::writeDateTime(int row, int column, const QDateTime& when, int style)
{
    // An invalid or too early moment returns before `put`, so its position and style go unchecked.
    const std::optional<double> serial = when.isValid() ? serialOf(when) : std::nullopt;
    if (!serial)
        return false;
    put(row, column, style, false, *serial);
    return true;
}

void XlsSheet::writeTime(int row, int column, QTime time, int style)
{
    // 18:00 is 64,800,000 ms, hence 0.75. An invalid time still writes a cell, with 0.
    put(row, column, style, false, time.isValid() ? time.msecsSinceStartOfDay() / 86'400'000.0 : 0);
}

void XlsSheet::setColumnWidth(int column, double characters)
{
    if (column < 0 || column >= kMaxColumns)
        throw XlsError("column " + std::to_string(column) + " is outside sheet \"" + text(m_name) +
                       "\"");
    // 10.5 characters become 2,688; the limit of 255 gives 65,280, which still fits the record's
    // 16-bit field.
    m_widths[column] = int(std::lround(std::clamp(characters, 0.0, 255.0) * 256));
}

std::vector<XlsSheet::Cell> XlsSheet::cells() const
{
    std::vector<Cell> sorted = m_cells;
    // Stability matters: cells at one position stay in the order written, so the loop below ends
    // on the latest.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    // Of cells written to one position, the last.
    std::vector<Cell> unique;
    unique.reserve(sorted.size());
    for (const Cell& c : sorted) {
        if (!unique.empty() && unique.back().row == c.row && unique.back().column == c.column)
            unique.back() = c;
        else
            unique.push_back(c);
    }
    return unique;
}

XlsWorkbook::XlsWorkbook() = default;
XlsWorkbook::~XlsWorkbook() = default;

int XlsWorkbook::addStyle(const XlsCellStyle& style)
{
    // The list starts with the default style, so asking for that look gives 0. A known look is
    // still found when the list is full.
    const auto found = std::find(m_styles.begin(), m_styles.end(), style);
    if (found != m_styles.end())
        return int(found - m_styles.begin());
    // Cell formats are numbered in 12 bits after the 16 every workbook has.
    if (m_styles.size() >= 4000)
        throw XlsError("too many cell styles");
    m_styles.push_back(style);
    return int(m_styles.size()) - 1;
}

XlsSheet& XlsWorkbook::addSheet(const QString& name)
{
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (name.isEmpty() || name.size() > 31 ||
        std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); }) ||
        name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        throw XlsError("invalid sheet name \"" + text(name) + "\"");
    for (const auto& sheet : m_sheets)
        if (sheet->name().compare(name, Qt::CaseInsensitive) == 0)
            throw XlsError("two sheets named \"" + text(name) + "\"");
    // Held by pointer, so the returned reference stays valid as more sheets are added.
    m_sheets.push_back(std::unique_ptr<XlsSheet>(new XlsSheet(*this, name)));
    return *m_sheets.back();
}

quint32 XlsWorkbook::share(const QString& value)
{
    const auto found = m_stringPositions.constFind(value);
    if (found != m_stringPositions.cend())
        return *found;
    // The position is the string's index in `m_strings`. Nothing is removed from there, so
    // positions held by cells stay right.
    const quint32 position = quint32(m_strings.size());
    m_stringPositions.insert(value, position);
    m_strings << value;
    return position;
}

QByteArray XlsWorkbook::toBytes() const
{
    if (m_sheets.empty())
        throw XlsError("a workbook needs at least one sheet");
    std::vector<std::vector<XlsSheet::Cell>> cells;
    quint32 textCells = 0;
    for (const auto& sheet : m_sheets) {
        cells.push_back(sheet->cells());
        // Counts cells, not distinct strings: "yes" in two cells adds 2 here but one entry to the
        // table.
        textCells += quint32(std::count_if(cells.back().begin(), cells.back().end(),
                                           [](const XlsSheet::Cell& c) { return c.text; }));
    }
    std::vector<quint32> sheetOffsetFields;
    biff::Stream stream;
    stream.bytes = biff::globalsSubstream(*this, textCells, sheetOffsetFields);
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        // Taken before the sheet is appended, so it is where its first record lands. Replacing 4
        // bytes by 4 moves nothing already laid out.
        const quint32 start = stream.position();
        QByteArray offset(4, '\0');
        qToLittleEndian(start, offset.data());
        stream.bytes.replace(sheetOffsetFields[i], 4, offset);
        stream.bytes += biff::sheetSubstream(*m_sheets[i], cells[i], start, i == 0);
    }
    return compoundFile({{QStringLiteral("Workbook"), stream.bytes}});
}

}  // namespace platform
