#pragma once

#include "framework/ui/importexport/SpreadsheetImport.h"

namespace zol {

// The framework's name for the spreadsheet import: Execute runs it.
class TZOLImportXLS : public SpreadsheetImport {
    Q_OBJECT
public:
    using SpreadsheetImport::SpreadsheetImport;
};

}  // namespace zol
