// Excel workbooks (.xlsx). An input that begins as a zip archive is a workbook as it stands;
// any other is a worksheet's XML, then after a zero byte the shared strings' XML, packed into
// a workbook as Excel lays one out (so that mutations reach the XML, not the compression).
// Read rows stay within the sheet and within what the filled cells can ask for, and import
// into a dataset.

#include "framework/library/Exception.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "fuzz/SpreadsheetRows.h"
#include "tests/support/XlsxPackage.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzing::bytesOf(data, size);
    const QString path = fuzzing::writtenFile(QStringLiteral("book.xlsx"), input);
    if (!input.startsWith("PK\x03\x04")) {
        const qsizetype zero = input.indexOf('\0');
        const QByteArray sheet = zero < 0 ? input : input.left(zero);
        const QByteArray shared = zero < 0 ? QByteArray() : input.mid(zero + 1);
        FUZZ_CHECK(testsupport::writeXlsx(path, sheet, shared));
    }
    QList<QVariantList> rows;
    try {
        rows = zol::LePlanilhaXlsx(path);
    } catch (const zol::Exception&) {
        return 0;
    }
    fuzzing::checkAndImport(rows, 1'048'576, 16'384);
    return 0;
}
