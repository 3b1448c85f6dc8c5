/*
 * Registers a factory for TTTela under that name; dropping the returned registration ends it.
 */
#include "framework/ui/screen/ScreenClasses.h"

#include "framework/ui/screen/Tela.h"

namespace zol {

platform::Registry<FabricaComponente>::Registration RegistraTelaScript()
{
    return registroClassesComponente().add(QStringLiteral("TTTela"), FabricaDe<TTTela>());
}

}  // namespace zol
