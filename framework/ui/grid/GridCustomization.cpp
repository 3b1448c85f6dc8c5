/*
 * Fills a popup with tickable lists of a view's columns and, for a banded view that allows it, its
 * bands, and applies each tick to the view at once. Ticks arrive through itemChanged, a signal the
 * lists also emit when the code itself alters an item, so filling_ is raised around such changes
 * and the handlers ignore them. After filling and after each column tick, keepLastShown locks the
 * only column still ticked, so the user cannot hide them all from here.
 */
#include "framework/ui/grid/GridCustomization.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/grid/GridBandedTableView.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

namespace zol {
namespace {

QListWidget* list(QWidget* parent, const QString& name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    // Uniform sizes let Qt measure one row for all, which also suits the height computed from row
    // 0 in the constructor.
    l->setUniformItemSizes(true);
    return l;
}

}  // namespace

GridCustomizationPopup::GridCustomizationPopup(GridTableView& view)
    : QFrame(&view, Qt::Popup), view_(&view), columns_(list(this, QStringLiteral("colunas")))
{
    setObjectName(QStringLiteral("personalizacao"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Colunas"), this));
    layout->addWidget(columns_, 1);
    // Without band customization bands_ stays unset, and fill and the height loop below skip it.
    if (auto* bandada = qobject_cast<GridBandedTableView*>(&view);
        bandada && bandada->quickBandCustomization) {
        bands_ = list(this, QStringLiteral("bandas"));
        layout->addWidget(new QLabel(QStringLiteral("Bandas"), this));
        layout->addWidget(bands_);
        connect(bands_, &QListWidget::itemChanged, this,
                [this](QListWidgetItem* item) { bandToggled(item); });
    }
    connect(columns_, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { columnToggled(item); });
    // The lists must be filled before their heights are worked out from the item counts.
    fill();
    // Each list as tall as its items, up to a dozen of them (more scroll).
    for (QListWidget* l : {columns_, bands_})
        if (l)
            l->setFixedHeight(std::clamp(l->count(), 2, 12) * std::max(1, l->sizeHintForRow(0)) +
                              2 * l->frameWidth() + 2);
    resize(std::max(220, sizeHint().width()), sizeHint().height());
}

void GridCustomizationPopup::fill()
{
    if (!view_)
        return;
    filling_ = true;
    columns_->clear();
    for (GridColumn* c : view_->columnsInDisplayOrder()) {
        if (!c->VisibleForCustomization)
            continue;
        // The caption is asked of the model, so the list shows the same text as the header. Its
        // line breaks become spaces below, to keep each item on one row.
        const QString legenda =
            view_->model().headerData(view_->indexOf(c), Qt::Horizontal).toString();
        auto* item = new QListWidgetItem(
            QString(legenda).replace(QLatin1Char('\n'), QLatin1Char(' ')), columns_);
        // The item carries the column's name, not its pointer or position. columnByName returns
        // the first match ignoring case, so names must differ by more than case for the tick to
        // reach the right column.
        item->setData(Qt::UserRole, c->Name);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(c->Visible ? Qt::Checked : Qt::Unchecked);
    }
    if (auto* bandada = qobject_cast<GridBandedTableView*>(view_.data()); bandada && bands_) {
        bands_->clear();
        for (int b = 0; b < bandada->bandCount(); ++b) {
            // Four spaces per level show the nesting: a band at level 2 is indented by eight.
            const QString recuo(bandada->bandLevel(b) * 4, QLatin1Char(' '));
            auto* item = new QListWidgetItem(recuo + bandada->band(b).Caption, bands_);
            item->setData(Qt::UserRole, b);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            item->setCheckState(bandada->band(b).Visible ? Qt::Checked : Qt::Unchecked);
        }
    }
    filling_ = false;
    // Comes after filling_ is lowered because keepLastShown raises and lowers the flag itself.
    keepLastShown();
}

void GridCustomizationPopup::columnToggled(QListWidgetItem* item)
{
    if (filling_ || !view_)
        return;
    GridColumn* c = view_->columnByName(item->data(Qt::UserRole).toString());
    // The column may have been removed since the list was filled; its item then does nothing.
    if (!c)
        return;
    c->Visible = item->checkState() == Qt::Checked;
    // Visible is set first because these calls read it to show or hide columns. A banded view goes
    // through applyBands instead of applyColumns.
    if (auto* bandada = qobject_cast<GridBandedTableView*>(view_.data()))
        bandada->applyBands();
    else
        view_->applyColumns();
    keepLastShown();
}

void GridCustomizationPopup::keepLastShown()
{
    // Changing an item's flags emits itemChanged as well, which would otherwise come back into
    // columnToggled.
    filling_ = true;
    int mostradas = 0;
    for (int i = 0; i < columns_->count(); ++i)
        mostradas += columns_->item(i)->checkState() == Qt::Checked ? 1 : 0;
    for (int i = 0; i < columns_->count(); ++i) {
        QListWidgetItem* item = columns_->item(i);
        // With one column ticked, its item loses ItemIsEnabled and cannot be unticked. Once a
        // second is ticked, the count is 2 and both are enabled again. Only listed columns count,
        // so one left out by VisibleForCustomization does not free the last item.
        const bool ultima = item->checkState() == Qt::Checked && mostradas == 1;
        item->setFlags(ultima ? Qt::ItemIsUserCheckable
                              : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    filling_ = false;
}

void GridCustomizationPopup::bandToggled(QListWidgetItem* item)
{
    auto* bandada = qobject_cast<GridBandedTableView*>(view_.data());
    if (filling_ || !bandada)
        return;
    const int b = item->data(Qt::UserRole).toInt();
    // The item holds the band's position at filling time, so it is checked against the current
    // count before use.
    if (b < 0 || b >= bandada->bandCount())
        return;
    bandada->band(b).Visible = item->checkState() == Qt::Checked;
    bandada->applyBands();
}

}  // namespace zol
