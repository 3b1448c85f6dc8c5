#pragma once

namespace zol {

// Makes the four import and export components known to scripts: their script libraries
// (TatZOLImportWizardLibrary, TatZOLImportXLSLibrary, TatZOLExport3DialogLibrary,
// TatZOLExport3XLSLibrary) and their classes for CriarComponente. Called at start-up.
void RegistraImportacaoExportacaoScript();

}  // namespace zol
