// RTF as rich-text fields and the clipboard hold it: read, its plain text, written back and
// read again. Tables stay within the cells the text reads into them.

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include "fuzz/FuzzSupport.h"
#include "platform/rtf/Rtf.h"

namespace {

struct Grid {
    qint64 tables = 0, cells = 0;
};

void addTables(QTextFrame* frame, Grid& grid)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            FUZZ_CHECK(table->columns() <= 63);
            ++grid.tables;
            grid.cells += qint64(table->rows()) * table->columns();
        }
        addTables(child, grid);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzing::startApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray rtf = fuzzing::bytesOf(data, size);
    QTextDocument document;
    if (!platform::readRtf(document, rtf)) {
        FUZZ_CHECK(!platform::isRtf(rtf));
        return 0;
    }
    // Every \cell, \nestcell, \row and \nestrow contains one of these words.
    const qint64 cellsRead = rtf.count("cell") + rtf.count("row");
    Grid grid;
    addTables(document.rootFrame(), grid);
    FUZZ_CHECK(grid.cells <= 4 * (cellsRead + 63 * grid.tables));

    platform::rtfPlainText(document);
    const QByteArray written = platform::writeRtf(document);
    QTextDocument again;
    FUZZ_CHECK(platform::readRtf(again, written));
    platform::rtfPlainText(again);
    return 0;
}
