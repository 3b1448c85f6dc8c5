#pragma once

#include "framework/ui/importexport/ImportWizard.h"

namespace zol {

// The export dialog was never provided: Execute says "implementar" and does nothing else.
class TZOLExport3Dialog : public ImportWizard {
    Q_OBJECT
public:
    using ImportWizard::ImportWizard;
    Q_INVOKABLE void Execute() override;
};

}  // namespace zol
