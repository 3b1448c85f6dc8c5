#pragma once

#include <QString>

namespace zol {

class TQEPcxGrid;
struct TableSnapshot;

// The grid's export and printing: the formats of the save chooser, the file name each
// format writes, the dialogue around an export (overwrite and detail questions, the
// grid's events, the format remembered per grid view), the PDF and the print preview.
// What is written is the first view as snapshotOfView walks it: every record in the
// view's order, whatever is collapsed on screen, with its detail levels when the user
// answered so. Main thread only.
class GridExporter {
public:
    explicit GridExporter(TQEPcxGrid& grid);

    // The formats as the save chooser lists them ("text|mask" pairs joined by "|").
    static QString filterText();
    // The file a format writes: the chosen name with the format's extension (a known
    // export extension replaced, any other kept and the format's added); any other index
    // keeps the name as it is.
    static QString fileNameFor(const QString& chosen, int filterIndex);

    void exportInteractively();
    // Writes the grid in the format of a filter index (1 to 10; any other: HTML with every
    // level), as the interactive export does once the file and format are chosen.
    void writeFile(const QString& file, int filterIndex);
    void exportToPdf(const QString& file, bool expandLevels);
    void printPreview();
    // The last answer to the detail question (True until one is given).
    bool expandLevels() const { return expandLevels_; }

private:
    TableSnapshot snapshot(bool withLevels) const;
    int storedFilterIndex() const;
    void collapseDetails();

    TQEPcxGrid& grid_;
    bool expandLevels_ = true;
};

}  // namespace zol
