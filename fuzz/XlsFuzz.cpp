// Excel 97-2003 workbooks (.xls), read by libfreexl in a child process with a time and a
// memory limit: a file the library cannot take costs the child alone, and what comes back
// stays within the sheet and imports into a dataset.

#include "framework/library/Exception.h"
#include "framework/ui/importexport/SpreadsheetImport.h"
#include "fuzz/SpreadsheetRows.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path =
        fuzzing::writtenFile(QStringLiteral("book.xls"), fuzzing::bytesOf(data, size));
    QList<QVariantList> rows;
    try {
        rows = zol::LePlanilhaXls(path);
    } catch (const zol::Exception&) {
        return 0;
    }
    fuzzing::checkAndImport(rows, 65'536, 256);
    return 0;
}
