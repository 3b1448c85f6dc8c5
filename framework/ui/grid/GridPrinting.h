#pragma once

#include "platform/core/Hook.h"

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

// Where reports go (not owned): the print preview unless a test installs its own.
platform::Hook<GridReportPresenter*>& gridReportPresenterHook();
GridReportPresenter& gridReportPresenter();

}  // namespace zol
