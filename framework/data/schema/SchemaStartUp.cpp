#include "framework/data/schema/SchemaStartUp.h"

#include "framework/data/schema/ChangeHistory.h"
#include "framework/data/schema/PhysicalLookup.h"
#include "framework/data/table/TableServices.h"

namespace zol {

void schemaStartUp()
{
    servicosTabela().GravaLogTabela = GravaLogTabela;
    servicosTabela().AtualizaLookupFisicoRegistroPosicionado =
        AtualizaLookupFisicoRegistroPosicionado;
}

void schemaShutDown()
{
    servicosTabela() = {};
}

}  // namespace zol
