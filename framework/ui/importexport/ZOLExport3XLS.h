#pragma once

#include "framework/ui/importexport/ImportWizard.h"

namespace zol {

// Despite its name, the import wizard: Execute shows it, as screens that use it expect.
class TZOLExport3XLS : public ImportWizard {
    Q_OBJECT
public:
    using ImportWizard::ImportWizard;
};

}  // namespace zol
