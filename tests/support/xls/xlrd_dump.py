"""Prints an .xls workbook as python3-xlrd reads it, as JSON (see XlsReadBack.h)."""

import json
import sys

import xlrd


def cell_json(book, sheet, row, column):
    cell = sheet.cell(row, column)
    xf = book.xf_list[cell.xf_index]
    font = book.font_list[xf.font_index]
    fmt = book.format_map[xf.format_key].format_str
    result = {"bold": font.weight >= 700, "format": fmt}
    if cell.ctype == xlrd.XL_CELL_TEXT:
        result.update(type="text", value=cell.value)
    elif cell.ctype == xlrd.XL_CELL_NUMBER:
        result.update(type="number", value=cell.value)
    elif cell.ctype == xlrd.XL_CELL_DATE:
        when = xlrd.xldate.xldate_as_datetime(cell.value, book.datemode)
        result.update(type="date", value=when.isoformat(sep=" "))
    else:
        result.update(type="empty", value=None)
    return result


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        sheets.append({
            "name": sheet.name,
            "rows": [[cell_json(book, sheet, r, c) for c in range(sheet.ncols)]
                     for r in range(sheet.nrows)],
            "widths": {str(c): info.width for c, info in sheet.colinfo_map.items()},
        })
    json.dump({"sheets": sheets}, sys.stdout)


if __name__ == "__main__":
    main(sys.argv[1])
