#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTime>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace platform {

// A workbook that cannot be written as asked: a cell outside the sheet, a sheet name Excel
// refuses, a style that does not exist. The message says which.
class XlsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a cell looks: bold text, and a number format in Excel's notation ("dd/mm/yyyy",
// "#,##0.00"); an empty format is General.
struct XlsCellStyle {
    bool bold = false;
    QString numberFormat;

    bool operator==(const XlsCellStyle&) const = default;
};

class XlsWorkbook;

// One worksheet of an XlsWorkbook, which owns it.
class XlsSheet {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxTextLength = 32767;

    const QString& name() const { return m_name; }

    // Style 0 is the default; other ids come from XlsWorkbook::addStyle. A cell outside the
    // sheet's 65,536 rows and 256 columns raises XlsError; a text longer than a cell holds
    // (32,767 characters) is cut there; a second write to a cell replaces the first.
    void writeText(int row, int column, const QString& text, int style = 0);
    void writeNumber(int row, int column, double value, int style = 0);
    // A moment as the serial number of the 1900 date system, to be shown through a date
    // format of its style. False, and nothing written, for a moment before 1 January 1900,
    // which that system cannot hold.
    bool writeDateTime(int row, int column, const QDateTime& when, int style);
    // A time of day alone: the fraction of a day, shown through a time format.
    void writeTime(int row, int column, QTime time, int style);
    // The width of a column in characters of the default font, 0 to 255.
    void setColumnWidth(int column, double characters);

    struct Cell {
        quint32 row = 0;
        quint16 column = 0;
        quint16 style = 0;
        bool text = false;
        double number = 0;  // the value, or the shared string's position for a text
    };
    // The cells in row and column order, one a position (the last written).
    std::vector<Cell> cells() const;
    // Widths in 1/256 of a character, by column.
    const std::map<int, int>& columnWidths() const { return m_widths; }

private:
    friend class XlsWorkbook;
    XlsSheet(XlsWorkbook& book, QString name) : m_book(book), m_name(std::move(name)) {}
    void put(int row, int column, int style, bool text, double number);

    XlsWorkbook& m_book;
    QString m_name;
    std::vector<Cell> m_cells;
    std::map<int, int> m_widths;
};

// An Excel 97-2003 workbook (.xls: BIFF8 records in a compound file) built in memory: texts
// in the shared string table, numbers, dates with their display format, bold cells,
// column widths, several sheets. Written from the published description of the format.
class XlsWorkbook {
public:
    XlsWorkbook();
    ~XlsWorkbook();
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;

    // The id cells of this look take; the same look gives the same id.
    int addStyle(const XlsCellStyle& style);
    // A name of 1 to 31 characters, without [ ] : * ? / \ and not starting or ending with
    // an apostrophe, different from the other sheets' without regard to case; XlsError
    // otherwise.
    XlsSheet& addSheet(const QString& name);

    // The whole file. XlsError when the workbook has no sheet.
    QByteArray toBytes() const;

    // What the file is made of.
    const std::vector<XlsCellStyle>& styles() const { return m_styles; }  // by id
    const QStringList& sharedStrings() const { return m_strings; }
    const std::vector<std::unique_ptr<XlsSheet>>& sheets() const { return m_sheets; }

private:
    friend class XlsSheet;
    quint32 share(const QString& text);

    std::vector<XlsCellStyle> m_styles{XlsCellStyle{}};
    QHash<QString, quint32> m_stringPositions;
    QStringList m_strings;
    std::vector<std::unique_ptr<XlsSheet>> m_sheets;
};

}  // namespace platform
