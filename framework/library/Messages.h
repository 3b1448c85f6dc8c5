#pragma once

#include <QString>

namespace zol {

// The framework's message boxes, shown through the installed MessagePresenter. A visible
// wait window steps out of the way while the box is shown and comes back afterwards, also
// when the dialog fails.

QString MsgInfo(const QString& texto, int altura = 396, int largura = 860, bool html = false);

}  // namespace zol
