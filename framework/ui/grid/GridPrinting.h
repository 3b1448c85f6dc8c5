#pragma once

class QTextDocument;
class QWidget;

namespace zol {

// Where a grid's printed report goes: the print preview, shown modally. Tests put their
// own in its place to read the report instead of showing it.
class GridReportPresenter {
public:
    virtual ~GridReportPresenter() = default;
    virtual void preview(QTextDocument& report, QWidget* parent);
};

GridReportPresenter& gridReportPresenter();
// Not owned; nullptr brings the real one back. Returns the one replaced. Main thread only.
GridReportPresenter* setGridReportPresenter(GridReportPresenter* replacement);

}  // namespace zol
