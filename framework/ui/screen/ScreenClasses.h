#pragma once

#include "framework/ui/script/Rtti.h"

namespace zol {

// Makes the base screen TTTela a class that CriarComponente creates by name, for as long as
// the registration lives. Called at start-up.
[[nodiscard]] platform::Registry<FabricaComponente>::Registration RegistraTelaScript();

}  // namespace zol
