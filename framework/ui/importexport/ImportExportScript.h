#pragma once

#include <vector>

#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptLibraries.h"

namespace zol {

// What makes the import and export components known to scripts, for as long as it lives.
struct RegistrosImportacaoExportacao {
    std::vector<platform::Registry<FabricaComponente>::Registration> classes;
    std::vector<platform::Registry<FabricaBibliotecaScript>::Registration> bibliotecas;
};

// Makes the four import and export components known to scripts: their script libraries
// (TatZOLImportWizardLibrary, TatZOLImportXLSLibrary, TatZOLExport3DialogLibrary,
// TatZOLExport3XLSLibrary) and their classes for CriarComponente. Called at start-up.
[[nodiscard]] RegistrosImportacaoExportacao RegistraImportacaoExportacaoScript();

}  // namespace zol
