#include "framework/data/table/TableServices.h"

namespace zol {

TServicosTabela& servicosTabela()
{
    static TServicosTabela servicos;
    return servicos;
}

}  // namespace zol
