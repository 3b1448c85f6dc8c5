/*
 * Keeps a picture box and a blob field in step through a field link. A shown record fills the box,
 * a change by the user starts editing, and the link's request for data writes the picture back.
 * FModificado marks a picture not yet written.
 */
#include "framework/ui/dataaware/TBImage.h"

#include "platform/dataset/Field.h"

namespace zol {

TTBImage::TTBImage(QWidget* parent) : TPictureBox(parent)
{
    setFitMode(ifmProportionalStretch);
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    OnChange = [this] { aoMudar(); };
}

void TTBImage::mostraCampo()
{
    FModificado = false;
    const platform::Field* campo = FLink.field();
    setPictureBytes(campo && !campo->isNull() ? campo->asBytes() : QByteArray());
    setPictureReadOnly(!campo || campo->readOnly() || !FLink.dataSource());
}

void TTBImage::aoMudar()
{
    if (!FLink.editing()) {
        // Kept before beginEdit, which would otherwise lose it.
        const QByteArray escolhida = PictureBytes();
        if (!FLink.beginEdit()) {
            mostraCampo();
            return;
        }
        setPictureBytes(escolhida);  // going into edit state showed the record again
    }
    // Set last, since mostraCampo resets it.
    FModificado = true;
}

void TTBImage::gravaCampo()
{
    // An untouched picture is not written back.
    if (!FModificado)
        return;
    FModificado = false;
    platform::Field* campo = FLink.field();
    if (!campo || !FLink.editing())
        return;
    if (!executaOuAvisa([&] {
            // An empty box clears the field instead of storing zero bytes.
            if (PictureBytes().isEmpty())
                campo->clear();
            else
                campo->setAsBytes(PictureBytes());
        }))
        mostraCampo();
}

}  // namespace zol
