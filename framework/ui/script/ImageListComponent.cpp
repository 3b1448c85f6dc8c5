/*
 * Keeps a list of pictures in one of two modes: a list the component owns, or one fetched through
 * a function on each use. The other methods go through Lista, which hides the difference and may
 * return null.
 */
#include "framework/ui/script/ImageListComponent.h"

#include <QHash>
#include <QImage>

namespace zol {
namespace {

QHash<const TImageList*, TImageListComponente*>& donos()
{
    static QHash<const TImageList*, TImageListComponente*> porLista;
    return porLista;
}

}  // namespace

TImageListComponente::TImageListComponente(QObject* owner, int largura, int altura)
    : QObject(owner), FPropria(std::make_unique<TImageList>()), FLargura(largura), FAltura(altura)
{
    donos().insert(FPropria.get(), this);
}

TImageListComponente::TImageListComponente(std::function<TImageList*()> daBiblioteca,
                                           QObject* owner)
    : QObject(owner), FDaBiblioteca(std::move(daBiblioteca))
{
}

TImageListComponente::~TImageListComponente()
{
    // This runs before FPropria is freed, so the map does not keep a dead list's address. A view
    // was not registered and has nothing to remove.
    if (FPropria)
        donos().remove(FPropria.get());
}

TImageListComponente* TImageListComponente::DonoDaLista(const TImageList* lista)
{
    return donos().value(lista);
}

TImageList* TImageListComponente::Lista() const
{
    // A view's list is not cached. The function must be callable, as an empty one would throw.
    return FPropria ? FPropria.get() : FDaBiblioteca();
}

int TImageListComponente::Count() const
{
    const TImageList* lista = Lista();
    return lista ? lista->Count() : 0;
}

int TImageListComponente::Add(const QIcon& icon)
{
    TImageList* lista = Lista();
    return lista ? lista->Add(icon) : -1;
}

QIcon TImageListComponente::Icon(int index) const
{
    const TImageList* lista = Lista();
    return lista ? lista->Icon(index) : QIcon();
}

QPixmap TImageListComponente::Pixmap(int index) const
{
    // A view keeps the default 16 by 16 size, since its constructor sets none.
    const QIcon icone = Icon(index);
    return icone.isNull() ? QPixmap() : icone.pixmap(QSize(FLargura, FAltura));
}

int TImageListComponente::AddFile(const QString& FileName)
{
    const QImage imagem(FileName);
    return imagem.isNull() ? -1 : Add(QIcon(QPixmap::fromImage(imagem)));
}

}  // namespace zol
