/*
 * Splits each item at its first tab into a shown description and a value kept as item data, and
 * keeps the chosen item and the bound field in step. The field reaches the list through
 * mostraCampo; a choice, by the user or through setValue, reaches the field through aoEscolher.
 * FMostrando is raised while the code itself fills or moves the list, and aoEscolher then does
 * nothing.
 */
#include "framework/ui/dataaware/TBComboBox.h"

#include <QFocusEvent>

#include "framework/ui/dataaware/TBFrame.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

QString valorDoItem(const QString& item)
{
    // Only the first tab splits: "a<TAB>b<TAB>c" has the value "b<TAB>c", and an item without a
    // tab is its own value.
    const int tab = item.indexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.mid(tab + 1);
}

QString descricaoDoItem(const QString& item)
{
    const int tab = item.indexOf(QLatin1Char('\t'));
    return tab < 0 ? item : item.left(tab);
}

}  // namespace

TTBComboBox::TTBComboBox(QWidget* parent) : QComboBox(parent), TBFramedControl(this)
{
    EstiloPlano(*this);
    FLink.onShow = [this] { mostraCampo(); };
    connect(this, &QComboBox::activated, this, &TTBComboBox::aoEscolher);
}

void TTBComboBox::setItems(const QStringList& itens)
{
    FItens = itens;
    FMostrando = true;
    clear();
    for (const QString& item : itens)
        addItem(descricaoDoItem(item), valorDoItem(item));
    FMostrando = false;
    mostraCampo();
}

QString TTBComboBox::Value() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void TTBComboBox::setValue(const QString& valor)
{
    // A value that is not in the list leaves both the choice and the field as they were.
    const int indice = findData(valor);
    if (indice >= 0)
        aoEscolher(indice);
}

void TTBComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    if (entraOuSai(*this, *event))
        coresAoEntrar(*this, FLink);
}

void TTBComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (entraOuSai(*this, *event))
        coresAoSair(*this, FLink, FReadOnly);
}

void TTBComboBox::mostraCampo()
{
    if (!FLink.dataSource())
        return;
    const platform::Field* campo = FLink.field();
    FMostrando = true;
    setCurrentIndex(campo ? findData(campo->asString()) : -1);
    FMostrando = false;
}

void TTBComboBox::aoEscolher(int indice)
{
    if (FMostrando)
        return;
    if (FReadOnly) {
        mostraCampo();
        return;
    }
    // The user's choice has already moved the box, but setValue arrives with the old index still
    // current.
    setCurrentIndex(indice);
    if (!FLink.dataSource())
        return;
    platform::Field* campo = FLink.field();
    if (!campo || !FLink.beginEdit()) {
        mostraCampo();
        return;
    }
    const QString valor = itemData(indice).toString();
    if (!executaOuAvisa([&] { campo->setAsString(valor); }))
        mostraCampo();
}

}  // namespace zol
