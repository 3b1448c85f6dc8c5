#include "framework/data/FrameworkConnection.h"

namespace zol {

TConnection* XConexao = nullptr;
TTB* XTBEmpresa = nullptr;

}  // namespace zol
