#pragma once

#include <QIcon>

#include "framework/library/Globals.h"
#include "framework/ui/grid/GridTypes.h"

namespace zol {

class TImageList;

// The grid's own pictures, shipped in the program's resources: each standard navigator
// button's, and those of the extra buttons, the search button and the error mark of a cell.
enum class GridPicture {
    GroupPanel,
    FindPanel,
    FullScreen,
    Export,
    Print,
    SelectAll,
    Duplicate,
    Training,
    Search,
    ValidationError,
};

QIcon gridIcon(NavigatorButton button);
QIcon gridIcon(GridPicture picture);

// The library's grid images as the grid's own pictures give them: a list holding the
// extra buttons' pictures and the index of each. The start-up installs it when the host
// has none.
TImagensGrid defaultGridImages();

// An extra button's or a menu item's picture: from the library's list when it has one at
// that index, otherwise the grid's own.
QIcon libraryIcon(const TImageList* list, int index, GridPicture fallback);

}  // namespace zol
