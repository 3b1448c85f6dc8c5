/*
 * Keeps a tree widget and a dataset in step in both directions. Dataset notifications arrive
 * through Link and either rebuild all the nodes or only move the current one, while a node the
 * user chooses makes the dataset locate its row. FOcupado is shared by the three private methods,
 * so that a change made by one side is not echoed back by the other. FNos maps key text to nodes
 * the tree owns, so it must be emptied whenever the tree is cleared.
 */
#include "framework/ui/searchcomponents/DBTreeView.h"

#include <QHeaderView>
#include <QList>

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace zol {

class TdxDBTreeView::Link : public platform::DataLink {
public:
    explicit Link(TdxDBTreeView& arvore) : arvore_(arvore) {}

protected:
    void activeChanged() override { arvore_.reconstroi(); }
    void dataSetChanged() override { arvore_.reconstroi(); }
    void layoutChanged() override { arvore_.reconstroi(); }
    void dataSetScrolled() override { arvore_.acompanhaRegistro(); }
    void recordChanged(platform::Field* campo) override
    {
        // A change to one named field leaves the nodes as they stand; only a notification without
        // a field rebuilds them.
        if (!campo)
            arvore_.reconstroi();
    }

private:
    TdxDBTreeView& arvore_;
};

TdxDBTreeView::TdxDBTreeView(QWidget* parent)
    : QTreeWidget(parent), FLink(std::make_unique<Link>(*this))
{
    setColumnCount(1);
    header()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* atual) { aoEscolher(atual); });
}

TdxDBTreeView::~TdxDBTreeView()
{
    // FNos is declared after FLink and so is destroyed before it. Detaching here, while both are
    // alive, keeps a late notification from reaching a map that is already gone.
    FLink->setDataSource(nullptr);
}

platform::DataSource* TdxDBTreeView::DataSource() const
{
    return FLink->dataSource();
}

void TdxDBTreeView::setDataSource(platform::DataSource* source)
{
    FLink->setDataSource(source);
    reconstroi();
}

QTreeWidgetItem* TdxDBTreeView::NoDaChave(const QString& chave) const
{
    return FNos.value(chave);
}

void TdxDBTreeView::reconstroi()
{
    if (FOcupado)
        return;
    // Clearing and filling the tree can change the current node, and without this flag aoEscolher
    // would then move the dataset.
    FOcupado = true;
    clear();
    FNos.clear();
    platform::DataSet* ds = FLink->dataSet();
    const platform::Field* chave = ds && ds->active() ? ds->findField(KeyField) : nullptr;
    if (chave) {
        const platform::Field* pai = ds->findField(ParentField);
        const platform::Field* mostrado = ds->findField(DisplayField);
        const platform::Field* lista = ds->findField(ListField);
        // Rows are read where they lie, without moving the dataset (and whatever follows it).
        QList<std::pair<QTreeWidgetItem*, QString>> filhos;
        const int linhas = ds->recordCount();
        for (int i = 0; i < linhas; ++i) {
            QStringList partes;
            if (lista)
                partes << ds->displayTextAt(i, *lista);
            if (mostrado)
                partes << ds->displayTextAt(i, *mostrado);
            // The separator appears only when both fields are found: "1.01" and "Caixa" with the
            // separator " - " read "1.01 - Caixa", and without the list field just "Caixa".
            auto* no = new QTreeWidgetItem(QStringList(partes.join(Separator)));
            const QVariant valor = ds->storedValueAt(i, *chave);
            no->setData(0, Qt::UserRole, valor);
            // Should two rows hold the same key, both get a node but the later one replaces the
            // earlier here, so children and lookups go to the later.
            FNos.insert(valor.toString(), no);
            filhos << std::pair(no, pai ? ds->storedValueAt(i, *pai).toString() : QString());
        }
        // Nodes are attached in a second pass because a child may lie before its parent in the
        // dataset; by now every key is in FNos.
        for (const auto& [no, valorPai] : filhos) {
            QTreeWidgetItem* acima = valorPai.isEmpty() ? nullptr : FNos.value(valorPai);
            // Parents that lead back to the row itself (bad rows) would take both out of the
            // tree and send every walk up it round for ever: such a row goes to the top.
            for (const QTreeWidgetItem* p = acima; p; p = p->parent())
                if (p == no) {
                    // With A under B and B under A, A is attached to B first. B's walk then goes
                    // from A up to B itself, so B becomes a top node with A beneath it.
                    acima = nullptr;
                    break;
                }
            if (acima)
                acima->addChild(no);
            else
                addTopLevelItem(no);
        }
        expandAll();
    }
    // Must be released before the call below, which returns at once while it is set.
    FOcupado = false;
    acompanhaRegistro();
}

void TdxDBTreeView::acompanhaRegistro()
{
    if (FOcupado)
        return;
    platform::DataSet* ds = FLink->dataSet();
    const platform::Field* chave =
        ds && ds->active() && !ds->isEmpty() ? ds->findField(KeyField) : nullptr;
    // recNo counts from 1 and the stored rows from 0, so record 3 is read at index 2. With no
    // usable row or no matching key the node is null, which clears the selection.
    QTreeWidgetItem* no =
        chave ? FNos.value(ds->storedValueAt(ds->recNo() - 1, *chave).toString()) : nullptr;
    FOcupado = true;
    setCurrentItem(no);
    if (no)
        scrollToItem(no);
    FOcupado = false;
}

void TdxDBTreeView::aoEscolher(QTreeWidgetItem* item)
{
    if (FOcupado || !item)
        return;
    platform::DataSet* ds = FLink->dataSet();
    if (!ds || !ds->active())
        return;
    // The chosen node is already current, so the scroll that locate causes need not be followed
    // back into the tree.
    FOcupado = true;
    ds->locate(KeyField, item->data(0, Qt::UserRole));
    FOcupado = false;
}

}  // namespace zol
