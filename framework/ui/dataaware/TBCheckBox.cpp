/*
 * Ties a check box to a dataset field by comparing and writing the field's text: the link calls
 * mostraCampo to show it, and a click writes it back.
 */
#include "framework/ui/dataaware/TBCheckBox.h"

#include "framework/library/Globals.h"
#include "framework/library/Style.h"
#include "platform/dataset/Field.h"

namespace zol {

TTBCheckBox::TTBCheckBox(QWidget* parent) : QCheckBox(parent)
{
    FLink.onShow = [this] { mostraCampo(); };
    // clicked comes from the user and not from setChecked, so showing a value does not write it.
    connect(this, &QCheckBox::clicked, this, &TTBCheckBox::aoClicar);
}

void TTBCheckBox::setColor(TColor cor)
{
    FColor = cor;
    QPalette p = palette();
    p.setColor(QPalette::Window, toQColor(cor));
    p.setColor(QPalette::Button, toQColor(cor));
    setPalette(p);
    setAutoFillBackground(true);
}

void TTBCheckBox::Loaded()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, toQColor(XCorFonteEstilo));
    setPalette(p);
    if (FColor == 0)
        setColor(0xE9E9E9);
}

void TTBCheckBox::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    const platform::Field* campo = FLink.field();
    FMostrando = true;
    // A missing field or any text other than ValueChecked shows as unchecked.
    setChecked(campo && campo->asString() == ValueChecked);
    FMostrando = false;
}

void TTBCheckBox::aoClicar(bool marcado)
{
    if (FMostrando || !FLink.dataSource())
        return;
    platform::Field* campo = FLink.field();
    // If editing is refused or the write fails, the box returns to the field's value.
    if (!campo || !FLink.beginEdit() ||
        !executaOuAvisa([&] { campo->setAsString(marcado ? ValueChecked : ValueUnchecked); }))
        mostraCampo();
}

}  // namespace zol
