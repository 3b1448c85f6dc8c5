#pragma once

#include <QString>

namespace platform {
class Params;
}

namespace zol {

// The statement trace of the tables, for a developer chasing a screen's SQL: it is on
// while the file "depura.txt" exists in the user's own folder of the framework
// (~/.local/share/zol), and each open appends a blank line, the statement and one
// "name=value" line per parameter. The folder is the user's own, not a shared root.
QString ArquivoDepuracao();
void GravaDepuracao(const QString& sql, const platform::Params& parametros);

}  // namespace zol
