/*
 * Builds a tree of captioned items and groups as nested Qt widgets, a group laying its items one
 * under the other or as tabs. Items enter a group through poe and leave it through tira, which
 * change the item list, the layout or tab widget and the parent link together, so a position in
 * the list is also the position on screen. Searches walk down from the root group, and opening a
 * tab climbs back up by the parent links. Loaded hands out skins across the whole form.
 */
#include "framework/ui/controls/QEPdxLayoutControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "framework/library/Globals.h"
#include "framework/ui/routines/Screens.h"

namespace zol {

// ---------------------------------------------------------------- items

TdxLayoutItem::TdxLayoutItem(const QString& caption) : FCaption(caption)
{
    auto* linha = new QHBoxLayout(this);
    linha->setContentsMargins(0, 0, 0, 0);
    FLabel = new QLabel(caption, this);
    FLabel->setVisible(!caption.isEmpty());
    linha->addWidget(FLabel);
}

void TdxLayoutItem::setCaption(const QString& caption)
{
    FCaption = caption;
    if (FLabel) {
        FLabel->setText(caption);
        FLabel->setVisible(!caption.isEmpty() && !isGroup());
    }
}

void TdxLayoutItem::setControl(QWidget* controle)
{
    if (FControl == controle)
        return;
    // The former control is only detached: it stays alive without a parent, and whoever holds it
    // must place it elsewhere or delete it.
    if (FControl)
        FControl->setParent(nullptr);
    FControl = controle;
    if (controle) {
        controle->setParent(this);
        layout()->addWidget(controle);
        controle->show();
    }
}

// ---------------------------------------------------------------- groups

TdxLayoutGroup::TdxLayoutGroup(const QString& caption, bool tabbed) : TdxLayoutItem(caption)
{
    auto* corpo = new QWidget(this);
    FCorpo = new QVBoxLayout(corpo);
    FCorpo->setContentsMargins(0, 0, 0, 0);
    layout()->addWidget(corpo);
    if (tabbed) {
        FTabs = new QTabWidget(corpo);
        FCorpo->addWidget(FTabs);
        // Clicks on a tab reach FItemIndex this way, so ItemIndex() follows the user as well as
        // setItemIndex.
        connect(FTabs, &QTabWidget::currentChanged, this,
                [this](int indice) { FItemIndex = indice; });
    }
    // Set again because the item's constructor ran before this object was a group: isGroup() was
    // still false there and a captioned group's label was left visible. Here it answers true and
    // setCaption hides the label.
    setCaption(caption);
}

TdxLayoutItem* TdxLayoutGroup::AddItem(const QString& caption, QWidget* controle)
{
    auto* item = new TdxLayoutItem(caption);
    item->setControl(controle);
    poe(item, Count());
    return item;
}

TdxLayoutGroup* TdxLayoutGroup::AddGroup(const QString& caption, bool tabbed)
{
    auto* grupo = new TdxLayoutGroup(caption, tabbed);
    poe(grupo, Count());
    return grupo;
}

void TdxLayoutGroup::InsertItem(TdxLayoutItem* item, int indice)
{
    // Taken out first, so the position counts the group without the item: with three items, moving
    // the first to 3 finds Count() at 2 and puts it last.
    if (item->FParent)
        item->FParent->tira(item);
    poe(item, std::clamp(indice, 0, Count()));
}

int TdxLayoutGroup::IndexOf(const TdxLayoutItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItens.at(size_t(i)) == item)
            return i;
    return -1;
}

void TdxLayoutGroup::setItemIndex(int indice)
{
    // Also covers the -1 that setSelectedItem passes on for an item of another group: the
    // selection stays as it was.
    if (indice < 0 || indice >= Count())
        return;
    FItemIndex = indice;
    if (FTabs)
        FTabs->setCurrentIndex(indice);
}

void TdxLayoutGroup::poe(TdxLayoutItem* item, int indice)
{
    item->FParent = this;
    FItens.insert(FItens.begin() + indice, item);
    // A tab's page is shown by its tab widget when its tab is chosen: shown here, a page
    // behind the current one would lie over it and take its clicks.
    if (FTabs) {
        FTabs->insertTab(indice, item, item->Caption());
    } else {
        FCorpo->insertWidget(indice, item);
        item->show();
    }
}

void TdxLayoutGroup::tira(TdxLayoutItem* item)
{
    const int indice = IndexOf(item);
    if (indice < 0)
        return;
    FItens.erase(FItens.begin() + indice);
    if (FTabs)
        FTabs->removeTab(indice);
    else
        FCorpo->removeWidget(item);
    // Neither removeTab nor removeWidget ends the Qt parentage, so without this the item would
    // still be destroyed with the old group.
    item->setParent(nullptr);
    item->FParent = nullptr;
}

// ---------------------------------------------------------------- layout control

TQEPdxLayoutControl::TQEPdxLayoutControl(QWidget* parent)
    : QWidget(parent), FRaiz(new TdxLayoutGroup())
{
    auto* corpo = new QVBoxLayout(this);
    corpo->setContentsMargins(0, 0, 0, 0);
    corpo->addWidget(FRaiz);
}

QList<QWidget*> TQEPdxLayoutControl::Controles() const
{
    QList<QWidget*> controles;
    std::function<void(const TdxLayoutGroup&)> percorre = [&](const TdxLayoutGroup& grupo) {
        for (int i = 0; i < grupo.Count(); ++i) {
            const TdxLayoutItem* item = grupo.Items(i);
            if (item->Control())
                controles << item->Control();
            if (item->isGroup())
                percorre(static_cast<const TdxLayoutGroup&>(*item));
        }
    };
    percorre(*FRaiz);
    return controles;
}

bool TQEPdxLayoutControl::FindTabByCaption(const QString& pCaption)
{
    std::function<TdxLayoutItem*(TdxLayoutGroup&)> procura =
        [&](TdxLayoutGroup& grupo) -> TdxLayoutItem* {
        // The whole level is compared before going deeper, so a direct item with the caption is
        // found ahead of one inside an earlier group.
        for (int i = 0; i < grupo.Count(); ++i) {
            TdxLayoutItem* item = grupo.Items(i);
            if (item->Caption() == pCaption)
                return item;
        }
        for (int i = 0; i < grupo.Count(); ++i)
            if (grupo.Items(i)->isGroup())
                if (TdxLayoutItem* achado = procura(static_cast<TdxLayoutGroup&>(*grupo.Items(i))))
                    return achado;
        return nullptr;
    };
    TdxLayoutItem* achado = procura(*FRaiz);
    if (!achado)
        return false;
    // Climbs from the item to the root, which has no parent, making each step the selected one of
    // its group, so a match behind several closed tabs comes into view.
    for (TdxLayoutItem* item = achado; item->Parent(); item = item->Parent())
        item->Parent()->setSelectedItem(item);
    return true;
}

void TQEPdxLayoutControl::Loaded()
{
    if (XLookAndFeelLayout && !XLookAndFeelLayout->empty())
        LookAndFeel() = {XLookAndFeelLayout->at(0).SkinName, XLookAndFeelLayout->at(0).NativeStyle};
    QWidget* formulario = RetornaFormulario(this);
    if (!formulario)
        formulario = this;
    const QList<QWidget*> todos = formulario->findChildren<QWidget*>();
    for (QWidget* componente : todos) {
        if (qobject_cast<QGroupBox*>(componente) &&
            dynamic_cast<TcxLookAndFeelContainer*>(componente)) {
            dynamic_cast<TcxLookAndFeelContainer*>(componente)->LookAndFeel().SkinName = XSkin;
        } else if (auto* item = dynamic_cast<TdxLayoutItem*>(componente)) {
            // Entry 0 dresses the control itself and entry 1 the form's items, groups included;
            // with fewer than two entries the items keep their look.
            if (XLookAndFeelLayout && XLookAndFeelLayout->size() > 1) {
                const TLayoutLookAndFeel& entrada = XLookAndFeelLayout->at(1);
                item->LookAndFeel = {entrada.SkinName, entrada.NativeStyle};
            }
        }
    }
}

}  // namespace zol
