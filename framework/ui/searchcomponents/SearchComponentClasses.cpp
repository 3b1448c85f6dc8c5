/*
 * Registers a factory for each search component under its class name and hands the registrations
 * to the caller, who must keep the vector for as long as scripts are to create these classes by
 * name.
 */
#include "framework/ui/searchcomponents/SearchComponentClasses.h"

#include "framework/ui/searchcomponents/PesquisaQEP.h"

namespace zol {

std::vector<platform::Registry<FabricaComponente>::Registration> RegistraPesquisasScript()
{
    std::vector<platform::Registry<FabricaComponente>::Registration> registros;
    registros.push_back(
        registroClassesComponente().add(QStringLiteral("TPesquisa"), FabricaDe<TPesquisa>()));
    registros.push_back(registroClassesComponente().add(QStringLiteral("TPesquisaGeral"),
                                                        FabricaDe<TPesquisaGeral>()));
    registros.push_back(
        registroClassesComponente().add(QStringLiteral("TPesquisaQEP"), FabricaDe<TPesquisaQEP>()));
    return registros;
}

}  // namespace zol
