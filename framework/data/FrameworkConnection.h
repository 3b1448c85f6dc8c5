#pragma once

namespace zol {

class TConnection;
class TTB;

// The framework's process-wide connection and company table. The host application assigns
// them after its log-in; tables, search components, controls and scripts fall back on them
// when they were given none. Main thread only.
extern TConnection* XConexao;
extern TTB* XTBEmpresa;

}  // namespace zol
