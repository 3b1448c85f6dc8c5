#pragma once

#include "framework/ui/script/ImageListComponent.h"

namespace zol {

// The pictures of a screen's ImgButtons, in their order: the buttons a register screen
// usually has.
enum class ImagemBotao {
    Incluir,
    Alterar,
    Excluir,
    Gravar,
    Cancelar,
    Primeiro,
    Anterior,
    Proximo,
    Ultimo,
    Atualizar,
    Pesquisar,
    Localizar,
    Imprimir,
    Exportar,
    Copiar,
    Ajuda,
    TelaCheia,
};
inline constexpr int kImagensBotoes = int(ImagemBotao::TelaCheia) + 1;

// Fills a list with the button pictures, from the program's own icons, in ImagemBotao's
// order.
void CarregaImagensBotoes(TImageListComponente& lista);

}  // namespace zol
