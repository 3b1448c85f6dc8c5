/*
 * Binds a spin box to a numeric field. mostraCampo loads the value, aoMudar starts the edit when
 * the user changes it, and gravaCampo stores it on leaving the box or at the link's request;
 * FMostrando keeps values set by code from counting as changes.
 */
#include "framework/ui/dataaware/TBSpinEdit.h"

#include <QFocusEvent>
#include <limits>

#include "platform/dataset/Field.h"

namespace zol {

TTBSpinEdit::TTBSpinEdit(QWidget* parent) : QDoubleSpinBox(parent), TBFramedControl(this)
{
    EstiloPlano(*this);
    setDecimals(0);
    // Without this, Qt's default range of 0 to 99.99 would clamp the field's values.
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    FLink.onShow = [this] { mostraCampo(); };
    FLink.onUpdateData = [this] { gravaCampo(); };
    connect(this, &QDoubleSpinBox::valueChanged, this, &TTBSpinEdit::aoMudar);
}

void TTBSpinEdit::focusInEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusInEvent(event);
    if (entraOuSai(*this, *event))
        coresAoEntrar(*this, FLink);
}

void TTBSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QDoubleSpinBox::focusOutEvent(event);
    if (!entraOuSai(*this, *event))
        return;
    gravaCampo();
    coresAoSair(*this, FLink, isReadOnly());
}

void TTBSpinEdit::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    FModificado = false;
    const platform::Field* campo = FLink.field();
    FMostrando = true;
    // A null or absent field shows 0.
    setValue(campo && !campo->isNull() ? campo->asFloat() : 0.0);
    FMostrando = false;
}

void TTBSpinEdit::aoMudar(double valor)
{
    if (FMostrando || !FLink.dataSource())
        return;
    if (!FLink.beginEdit()) {
        mostraCampo();
        return;
    }
    // beginEdit can reload the old value: going from 5 to 6, the box may be back at 5 here, so 6
    // is set again. FModificado follows, since that reload clears it.
    FMostrando = true;
    setValue(valor);
    FMostrando = false;
    FModificado = true;
}

void TTBSpinEdit::gravaCampo()
{
    if (!gravaModificacao([this](platform::Field& campo) { campo.setAsFloat(value()); }))
        mostraCampo();
}

}  // namespace zol
