// A worksheet's substream: column widths, then the cells in blocks of 32 rows, each block
// indexed so that a reader can find a row without reading the ones before it.

#include "platform/xls/XlsSubstreams_p.h"

namespace platform::biff {
namespace {

constexpr quint16 kRowHeight = 255;  // twips: the row of a 10-point font
constexpr int kRowsPerBlock = 32;
// The 4-byte record header and the 16 bytes of body that sheetSubstream writes for each row. The
// two must change together, since a block's first cell offset is counted with this size.
constexpr quint32 kRowRecordSize = 4 + 16;

struct RowCells {
    quint32 row;
    std::size_t first, end;  // the row's cells in the sheet's list
};

// Joins only neighbouring cells, so they must come sorted by row: a row met again later would get
// a second entry. `end` is one past the row's last cell.
std::vector<RowCells> rowsOf(const std::vector<XlsSheet::Cell>& cells)
{
    std::vector<RowCells> rows;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (rows.empty() || rows.back().row != cells[i].row)
            rows.push_back({cells[i].row, i, i + 1});
        else
            rows.back().end = i + 1;
    }
    return rows;
}

// Ranges of `rows` that fall in one block of 32 row numbers.
std::vector<std::pair<std::size_t, std::size_t>> blocksOf(const std::vector<RowCells>& rows)
{
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Integer division gives the block: rows 5, 31 and 40 fall in blocks 0, 0 and 1, hence the
        // ranges {0, 2} and {2, 3}. A block without cells gets no range.
        if (blocks.empty() ||
            rows[blocks.back().first].row / kRowsPerBlock != rows[i].row / kRowsPerBlock)
            blocks.push_back({i, i + 1});
        else
            blocks.back().second = i + 1;
    }
    return blocks;
}

QByteArray cellRecordBody(const XlsSheet::Cell& c)
{
    Body b;
    // Style 0 becomes cell format 15, the first that globalsSubstream writes after its fifteen
    // style formats.
    b.u16(quint16(c.row)).u16(c.column).u16(quint16(kFirstCellXf + c.style));
    // A text goes out as a 4-byte position in the shared strings, a number as an 8-byte double.
    // The caller picks the record type by the same flag, so both choices must agree.
    if (c.text)
        b.u32(quint32(c.number));
    else
        b.f64(c.number);
    return b.data;
}

}  // namespace

QByteArray sheetSubstream(const XlsSheet& sheet, const std::vector<XlsSheet::Cell>& cells,
                          quint32 base, bool selected)
{
    const std::vector<RowCells> rows = rowsOf(cells);
    const auto blocks = blocksOf(rows);
    // Starts above every valid column, so that the first cell lowers it.
    quint16 firstColumn = XlsSheet::kMaxColumns, lastColumn = 0;
    for (const XlsSheet::Cell& c : cells) {
        firstColumn = std::min(firstColumn, c.column);
        lastColumn = std::max(lastColumn, c.column);
    }
    const quint32 firstRow = rows.empty() ? 0 : rows.front().row;
    const quint32 rowsEnd = rows.empty() ? 0 : rows.back().row + 1;

    Stream out(base);
    out.record(kBof, bof(0x0010));
    const quint32 indexAt = out.position();
    // Zeros hold the place of four 4-byte fields and one more per block, 28 bytes for three
    // blocks. The final body has the same length, so positions noted after this one stay true.
    out.record(kIndex, QByteArray(qsizetype(16 + 4 * blocks.size()), '\0'));
    out.record(kDefaultRowHeight, Body().u16(0).u16(kRowHeight).data);
    out.record(kWsBool, Body().u16(0x04C1).data);
    const quint32 defaultColumnWidthAt = out.position();
    out.record(kDefColWidth, Body().u16(8).data);
    // Each record covers a single column, so its first and last column are the same.
    for (const auto& [column, width] : sheet.columnWidths())
        out.record(kColInfo, Body()
                                 .u16(quint16(column))
                                 .u16(quint16(column))
                                 .u16(quint16(std::min(width, 0xFFFF)))
                                 .u16(kFirstCellXf)
                                 .u16(0)
                                 .u16(0)
                                 .data);
    // The ends are one past the last: rows 3 to 9 are written as 3 and 10. A sheet without cells
    // gets zeros rather than the starting value of `firstColumn`.
    out.record(kDimensions, Body()
                                .u32(firstRow)
                                .u32(rowsEnd)
                                .u16(rows.empty() ? 0 : firstColumn)
                                .u16(rows.empty() ? 0 : lastColumn + 1)
                                .u16(0)
                                .data);

    std::vector<quint32> blockIndexes;
    for (const auto& [from, to] : blocks) {
        const quint32 firstRowRecordAt = out.position();
        for (std::size_t r = from; r < to; ++r)
            out.record(kRow, Body()
                                 .u16(quint16(rows[r].row))
                                 .u16(cells[rows[r].first].column)
                                 .u16(cells[rows[r].end - 1].column + 1)
                                 .u16(kRowHeight)
                                 .u16(0)
                                 .u16(0)
                                 .u32(0x000F0100)  // default height, no format of its own
                                 .data);
        Body blockIndex;
        // The first offset counts from the second ROW record, the later ones from the previous
        // row's first cell. With two rows of one number each, the ROW records take 40 bytes and
        // each NUMBER 18, so the offsets are 20 and 18 and the distance back to the first ROW is
        // 76.
        quint32 previous = firstRowRecordAt + kRowRecordSize;
        std::vector<quint32> firstCells;
        for (std::size_t r = from; r < to; ++r) {
            firstCells.push_back(out.position());
            for (std::size_t c = rows[r].first; c < rows[r].end; ++c)
                out.record(cells[c].text ? kLabelSst : kNumber, cellRecordBody(cells[c]));
        }
        blockIndex.u32(out.position() - firstRowRecordAt);
        for (quint32 at : firstCells) {
            // Fits 16 bits: even a full row of 256 numbers takes 4,608 bytes.
            blockIndex.u16(quint16(at - previous));
            previous = at;
        }
        // Noted before the record is written, so that the index points at its start.
        blockIndexes.push_back(out.position());
        out.record(kDbCell, blockIndex.data);
    }

    out.record(kWindow2, Body()
                             // formulas' values, grid, headers, zeros, default grid colour,
                             // outline symbols; the selected sheet is the one shown
                             .u16(selected ? 0x06B6 : 0x00B6)
                             .u16(0)
                             .u16(0)
                             .u16(64)
                             .u16(0)
                             .u16(0)
                             .u16(0)
                             .u16(0)
                             .u16(0)
                             .data);
    out.record(kEof, {});

    Body index;
    index.u32(0).u32(firstRow).u32(rowsEnd).u32(defaultColumnWidthAt);
    for (quint32 at : blockIndexes)
        index.u32(at);
    out.patch(indexAt, index.data);
    return out.bytes;
}

}  // namespace platform::biff
