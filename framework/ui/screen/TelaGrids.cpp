// The grid's own names for its search events differ from the field-bound control's, so the
// screen's grid routines live apart from the code that creates those controls.

#include "framework/ui/grid/QEPcxGrid.h"
#include "framework/ui/screen/Tela.h"

namespace zol {

void TTTela::BeginUpdateTodosComponentes()
{
    for (TQEPcxGrid* grid : findChildren<TQEPcxGrid*>())
        if (!grid->isUpdating())
            grid->beginUpdate();
}

void TTTela::EndUpdateTodosComponentes()
{
    for (TQEPcxGrid* grid : findChildren<TQEPcxGrid*>())
        if (grid->isUpdating())
            grid->endUpdate();
}

}  // namespace zol
