#include "framework/data/table/ZOLQueryInternal.h"

#include "framework/data/Dialect.h"

namespace zol {

void TZOLQueryInternal::setCommandText(const QString& texto)
{
    TZOLQuery::setCommandText(dialeto::ajustaSelectFirst(XTpBanco, texto));
    FTextoOriginal = texto;
}

}  // namespace zol
