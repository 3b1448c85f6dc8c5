#pragma once

#include <QString>

#include "platform/core/Hook.h"

class QTextDocument;
class QWidget;

namespace zol {

// What a PDF of the grid says of itself.
struct GridPdfOptions {
    QString author;
    QString title;
};

// Where a grid's printed report goes: the print preview, shown modally; and the options of
// a PDF, shown to the user before the file is written (false: the user gave it up). Tests
// put their own in its place to read the report instead of showing it.
class GridReportPresenter {
public:
    virtual ~GridReportPresenter() = default;
    virtual void preview(QTextDocument& report, QWidget* parent);
    virtual bool pdfOptions(GridPdfOptions& options, QWidget* parent);
};

// Where reports go (not owned): the print preview unless a test installs its own.
platform::Hook<GridReportPresenter*>& gridReportPresenterHook();
GridReportPresenter& gridReportPresenter();

}  // namespace zol
