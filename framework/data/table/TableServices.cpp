#include "framework/data/table/TableServices.h"

#include "framework/data/table/PhysicalLookup.h"
#include "framework/data/table/TableLog.h"

namespace zol {

platform::Hook<TServicosTabela>& servicosTabelaHook()
{
    static platform::Hook<TServicosTabela> hook(
        {.GravaLogTabela = GravaLogTabela,
         .AtualizaLookupFisicoRegistroPosicionado = AtualizaLookupFisicoRegistroPosicionado});
    return hook;
}

const TServicosTabela& servicosTabela()
{
    return servicosTabelaHook().get();
}

}  // namespace zol
