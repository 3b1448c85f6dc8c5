#pragma once

#include <QByteArray>
#include <vector>

#include "platform/xls/BiffStream_p.h"
#include "platform/xls/XlsWorkbook.h"

namespace platform::biff {

// Every workbook has 15 cell style formats and one default cell format before its own.
inline constexpr int kFirstCellXf = 15;
// Font 4 is never written: the fifth font record is font 5.
inline constexpr int kBoldFont = 5;

// The workbook's globals: fonts, formats, cell formats, sheets and the shared strings, which
// `textCells` cells refer to. The sheets' stream positions are not known yet:
// `sheetOffsetFields` receives where each sheet's position goes, for the caller to fill in.
QByteArray globalsSubstream(const XlsWorkbook& book, quint32 textCells,
                            std::vector<quint32>& sheetOffsetFields);

// A worksheet's records, its cells in row and column order, for a stream where they start
// at `base`. The selected sheet is the one the workbook opens on.
QByteArray sheetSubstream(const XlsSheet& sheet, const std::vector<XlsSheet::Cell>& cells,
                          quint32 base, bool selected);

// The beginning-of-substream record's body: 0x0005 globals, 0x0010 a worksheet.
QByteArray bof(quint16 kind);

}  // namespace platform::biff
