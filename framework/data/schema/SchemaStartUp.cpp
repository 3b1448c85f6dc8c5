#include "framework/data/schema/SchemaStartUp.h"

#include <utility>

#include "framework/data/schema/ChangeHistory.h"
#include "framework/data/schema/PhysicalLookup.h"
#include "framework/data/table/TableServices.h"

namespace zol {
namespace {

// Until the shut-down; a process that never shuts down keeps the services to its end.
platform::Hook<TServicosTabela>::Installation* servicosInstalados = nullptr;

}  // namespace

void schemaStartUp()
{
    if (servicosInstalados)
        return;
    servicosInstalados =
        new platform::Hook<TServicosTabela>::Installation(servicosTabelaHook().install(
            {.GravaLogTabela = GravaLogTabela,
             .AtualizaLookupFisicoRegistroPosicionado = AtualizaLookupFisicoRegistroPosicionado}));
}

void schemaShutDown()
{
    delete std::exchange(servicosInstalados, nullptr);
}

}  // namespace zol
