#pragma once

#include <functional>

class QAction;

namespace zol {

// A screen's action as the plain callback the lower layers run (a table's
// _AfterScrollAction, say): it triggers the action while the action lives, and does nothing
// once the action is gone.
std::function<void()> DisparaAcao(QAction& acao);

}  // namespace zol
