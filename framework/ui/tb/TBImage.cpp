/*
 * Decodes the linked field's bytes into a full-size pixmap and shows a scaled copy, made afresh
 * from that original on every reload or resize.
 */
#include "framework/ui/tb/TBImage.h"

#include "platform/dataset/Field.h"

namespace zol {

TTBImage::TTBImage(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // A label showing a pixmap otherwise asks for at least the pixmap's size, so the explicit
    // minimum lets layouts shrink the box again.
    setMinimumSize(1, 1);
    FLink.onShow = [this] { mostraCampo(); };
}

void TTBImage::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    ajustaAoTamanho();
}

void TTBImage::mostraCampo()
{
    const platform::Field* campo = FLink.field();
    FImagem = QPixmap();
    if (campo && !campo->isNull())
        FImagem.loadFromData(campo->asBytes());
    ajustaAoTamanho();
}

void TTBImage::ajustaAoTamanho()
{
    if (FImagem.isNull())
        clear();
    else
        setPixmap(FImagem.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

}  // namespace zol
