#pragma once

#include <vector>

#include "framework/ui/script/Rtti.h"

namespace zol {

// Makes the search components (TPesquisa, TPesquisaGeral, TPesquisaQEP) classes that
// CriarComponente creates by name, for as long as the registrations live. Called at
// start-up.
[[nodiscard]] std::vector<platform::Registry<FabricaComponente>::Registration>
RegistraPesquisasScript();

}  // namespace zol
