#pragma once

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>

namespace testsupport {

// A worksheet part made of `head`, `piece` repeated `count` times and `tail`: a sheet of some
// hundred megabytes written as it is compressed, never held whole.
struct RepeatedPart {
    QByteArray head, piece;
    qint64 count = 0;
    QByteArray tail;

    qint64 size() const { return head.size() + piece.size() * count + tail.size(); }
    // The bytes from `at` on, at most `length` of them, into `out`; how many.
    qint64 read(qint64 at, char* out, qint64 length) const
    {
        qint64 written = 0;
        const auto from = [&](const QByteArray& bytes, qint64 offset) {
            const qint64 n = std::min<qint64>(bytes.size() - offset, length - written);
            std::memcpy(out + written, bytes.constData() + offset, size_t(n));
            written += n;
        };
        while (written < length && at + written < size()) {
            const qint64 position = at + written;
            const qint64 body = head.size() + piece.size() * count;
            if (position < head.size())
                from(head, position);
            else if (position < body)
                from(piece, (position - head.size()) % piece.size());
            else
                from(tail, position - body);
        }
        return written;
    }
};

// The XML of a worksheet part before and after its rows.
inline const QByteArray kWorksheetHead =
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
inline const QByteArray kWorksheetTail = "</sheetData></worksheet>";

// A worksheet part of `row` repeated `count` times.
inline RepeatedPart repeatedRows(const QByteArray& row, qint64 count)
{
    return {kWorksheetHead, row, count, kWorksheetTail};
}

namespace xlsxdetail {

struct Reading {
    RepeatedPart part;
    qint64 at = 0;
};

inline zip_int64_t readPart(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* reading = static_cast<Reading*>(state);
    switch (command) {
        case ZIP_SOURCE_OPEN:
            reading->at = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const qint64 n = reading->part.read(reading->at, static_cast<char*>(data),
                                                qint64(std::min<zip_uint64_t>(length, 1 << 30)));
            reading->at += n;
            return n;
        }
        case ZIP_SOURCE_CLOSE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* stat = static_cast<zip_stat_t*>(data);
            zip_stat_init(stat);
            stat->size = zip_uint64_t(reading->part.size());
            stat->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            std::memset(data, 0, 2 * sizeof(int));
            return 2 * sizeof(int);
        case ZIP_SOURCE_FREE:
            delete reading;
            return 0;
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                  ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            return -1;
    }
}

}  // namespace xlsxdetail

// Writes an Excel workbook (.xlsx) of one sheet "Plan1" whose worksheet part is `sheet` and
// whose shared strings part is `sharedStringsXml` (left out when empty): for readers' tests
// that need a sheet no spreadsheet program writes. The parts are stored as they are, so that
// a fuzzer's changes reach the XML, unless `compressed`. False when the file cannot be
// written. Needs libzip (PkgConfig::LIBZIP).
inline bool writeXlsx(const QString& path, const RepeatedPart& sheet,
                      const QByteArray& sharedStringsXml = {}, bool compressed = false)
{
    static const QByteArray workbook =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Plan1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    static const QByteArray relations =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
        "2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    int error = 0;
    zip_t* package =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!package)
        return false;
    bool written = true;
    const auto add = [&](const char* name, const RepeatedPart& part) {
        auto* reading = new xlsxdetail::Reading{part};
        zip_source_t* source = zip_source_function(package, xlsxdetail::readPart, reading);
        if (!source) {
            delete reading;
            written = false;
            return;
        }
        const zip_int64_t index = zip_file_add(package, name, source, ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);  // and the reading with it
            written = false;
            return;
        }
        zip_set_file_compression(package, zip_uint64_t(index),
                                 compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    };
    add("xl/workbook.xml", {workbook});
    add("xl/_rels/workbook.xml.rels", {relations});
    add("xl/worksheets/sheet1.xml", sheet);
    if (!sharedStringsXml.isEmpty())
        add("xl/sharedStrings.xml", {sharedStringsXml});
    // The parts are read when the package closes.
    if (zip_close(package) != 0) {
        zip_discard(package);
        return false;
    }
    return written;
}

inline bool writeXlsx(const QString& path, const QByteArray& sheetXml,
                      const QByteArray& sharedStringsXml = {})
{
    return writeXlsx(path, RepeatedPart{sheetXml}, sharedStringsXml);
}

}  // namespace testsupport
