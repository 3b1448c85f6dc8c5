/*
 * Builds a screen's list of button pictures out of the icons the grid uses for its navigator and
 * tools.
 */
#include "framework/ui/screen/ScreenImages.h"

#include "framework/ui/grid/GridImages.h"

namespace zol {

// The array's positions are ImagemBotao's values: Insert at 0 serves Incluir and FullScreen at 16
// serves TelaCheia, so a new button needs the same place in both.
void CarregaImagensBotoes(TImageListComponente& lista)
{
    // The grid's navigator and tool pictures are the program's icons for the same actions.
    const QIcon imagens[kImagensBotoes] = {
        gridIcon(NavigatorButton::Insert), gridIcon(NavigatorButton::Edit),
        gridIcon(NavigatorButton::Delete), gridIcon(NavigatorButton::Post),
        gridIcon(NavigatorButton::Cancel), gridIcon(NavigatorButton::First),
        gridIcon(NavigatorButton::Prior),  gridIcon(NavigatorButton::Next),
        gridIcon(NavigatorButton::Last),   gridIcon(NavigatorButton::Refresh),
        gridIcon(GridPicture::Search),     gridIcon(GridPicture::FindPanel),
        gridIcon(GridPicture::Print),      gridIcon(GridPicture::Export),
        gridIcon(GridPicture::Duplicate),  gridIcon(GridPicture::Training),
        gridIcon(GridPicture::FullScreen),
    };
    // The list is not emptied first, so the positions match the enum only when it arrives empty.
    for (const QIcon& imagem : imagens)
        lista.Add(imagem);
}

}  // namespace zol
