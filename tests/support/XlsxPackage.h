#pragma once

#include <zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

// Writes an Excel workbook (.xlsx) of one sheet "Plan1" whose worksheet part is `sheetXml`
// and whose shared strings part is `sharedStringsXml` (left out when empty), the parts
// stored as they are: for readers' tests that need a sheet no spreadsheet program writes.
// False when the file cannot be written. Needs libzip (PkgConfig::LIBZIP).
inline bool writeXlsx(const QString& path, const QByteArray& sheetXml,
                      const QByteArray& sharedStringsXml = {})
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
    const auto add = [&](const char* name, const QByteArray& bytes) {
        zip_source_t* source = zip_source_buffer(package, bytes.constData(), bytes.size(), 0);
        const zip_int64_t index =
            source ? zip_file_add(package, name, source, ZIP_FL_OVERWRITE) : -1;
        if (index < 0) {
            zip_source_free(source);
            written = false;
            return;
        }
        zip_set_file_compression(package, zip_uint64_t(index), ZIP_CM_STORE, 0);
    };
    add("xl/workbook.xml", workbook);
    add("xl/_rels/workbook.xml.rels", relations);
    add("xl/worksheets/sheet1.xml", sheetXml);
    if (!sharedStringsXml.isEmpty())
        add("xl/sharedStrings.xml", sharedStringsXml);
    // The buffers are read when the package closes.
    if (zip_close(package) != 0) {
        zip_discard(package);
        return false;
    }
    return written;
}

}  // namespace testsupport
