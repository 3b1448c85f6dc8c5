/*
 * Lays out one radio button per item and uses the item's position as its button id, so that
 * reading, setting and the clicked signal all speak in positions.
 */
#include "framework/ui/search/RadioGroup.h"

#include <QAbstractButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zol {

TRadioGroup::TRadioGroup(const QString& titulo, const QStringList& itens, QWidget* parent)
    : QGroupBox(titulo, parent), grupo_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(0);
    for (int i = 0; i < itens.size(); ++i) {
        auto* botao = new QRadioButton(itens.at(i), this);
        grupo_->addButton(botao, i);
        layout->addWidget(botao);
    }
    connect(grupo_, &QButtonGroup::idClicked, this, &TRadioGroup::clicked);
}

void TRadioGroup::setItemIndex(int indice)
{
    if (QAbstractButton* botao = grupo_->button(indice)) {
        botao->setChecked(true);
        return;
    }
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while all are cleared.
    grupo_->setExclusive(false);
    for (QAbstractButton* b : grupo_->buttons())
        b->setChecked(false);
    grupo_->setExclusive(true);
}

}  // namespace zol
