#pragma once

#include "framework/ui/importexport/ImportWizard.h"

namespace zol {

// The framework's name for the import wizard: Execute shows it.
class TZOLImportWizard : public ImportWizard {
    Q_OBJECT
public:
    using ImportWizard::ImportWizard;
};

}  // namespace zol
