/*
 * Captures the action through a QPointer, which Qt clears when the action is destroyed, so a late
 * call finds null.
 */
#include "framework/ui/routines/Actions.h"

#include <QAction>
#include <QPointer>

namespace zol {

std::function<void()> DisparaAcao(QAction& acao)
{
    return [viva = QPointer<QAction>(&acao)] {
        if (viva)
            viva->trigger();
    };
}

}  // namespace zol
