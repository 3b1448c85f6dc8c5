#pragma once

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <functional>
#include <memory>

#include "framework/library/ImageList.h"

namespace zol {

// A list of pictures as screens and scripts hold it: a screen's own (ImgButtons,
// ImageList1), one a script made with TImageList_Create and fills with AddFile, or the view
// of a list one of the library's globals holds (the grid's navigator and menu pictures, the
// list the global holds when it is used). Its pictures are drawn at the list's size. A list
// of its own may be given to the library's globals, which let go of it when it goes.
class TImageListComponente : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)
    Q_PROPERTY(int Count READ Count)

public:
    explicit TImageListComponente(QObject* owner = nullptr, int largura = 16, int altura = 16);
    // The view of a global's list (`daBiblioteca` gives it, null while it holds none).
    explicit TImageListComponente(std::function<TImageList*()> daBiblioteca,
                                  QObject* owner = nullptr);
    ~TImageListComponente() override;

    // The component whose own list `lista` is; null for one of the host's.
    static TImageListComponente* DonoDaLista(const TImageList* lista);

    TImageList* Lista() const;  // null while a global holds none
    int Width() const { return FLargura; }
    int Height() const { return FAltura; }
    int Count() const;
    int Add(const QIcon& icon);  // its index, or -1 while there is no list
    QIcon Icon(int index) const;
    // The picture at the list's size; a null one for an index the list does not have.
    Q_INVOKABLE QPixmap Pixmap(int index) const;
    // Adds the picture of an image file; its index, or -1 when the file holds no picture.
    Q_INVOKABLE int AddFile(const QString& FileName);

private:
    std::function<TImageList*()> FDaBiblioteca;
    std::unique_ptr<TImageList> FPropria;
    int FLargura = 16;
    int FAltura = 16;
};

}  // namespace zol
