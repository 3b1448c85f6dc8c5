#include "framework/data/table/TableServices.h"

namespace zol {

platform::Hook<TServicosTabela>& servicosTabelaHook()
{
    static platform::Hook<TServicosTabela> hook;
    return hook;
}

const TServicosTabela& servicosTabela()
{
    return servicosTabelaHook().get();
}

}  // namespace zol
