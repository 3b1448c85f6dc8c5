#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>

#include "framework/library/ImageList.h"

namespace zol {

// An image list a screen holds as one of its components: pictures by index, all drawn at
// the list's size.
class ImageListComponent : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)
    Q_PROPERTY(int Count READ Count)

public:
    ImageListComponent(const QString& nome, int largura, int altura, QObject* owner);

    int Width() const { return FLargura; }
    int Height() const { return FAltura; }
    int Count() const { return FImagens.Count(); }
    int Add(const QIcon& icon) { return FImagens.Add(icon); }
    QIcon Icon(int index) const { return FImagens.Icon(index); }
    // The picture at the list's size; a null one for an index the list does not have.
    Q_INVOKABLE QPixmap Pixmap(int index) const;
    const TImageList& Imagens() const { return FImagens; }

private:
    TImageList FImagens;
    int FLargura;
    int FAltura;
};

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
void CarregaImagensBotoes(ImageListComponent& lista);

}  // namespace zol
