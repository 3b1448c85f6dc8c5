// The view's find panel and the column filters of what it shows.

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

#include "framework/ui/grid/GridFilterPopup.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
void GridTableView::buildFindPanel()
{
    findBar_ = new QWidget(this);
    findBar_->setObjectName(QStringLiteral("painelPesquisa"));
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    auto* closeFind = new QToolButton(findBar_);
    closeFind->setText(QStringLiteral("✖"));
    closeFind->setAutoRaise(true);
    findEdit_ = new QLineEdit(findBar_);
    findEdit_->setPlaceholderText(QStringLiteral("Enter text to search..."));
    findEdit_->setClearButtonEnabled(true);
    findLayout->addWidget(closeFind);
    findLayout->addWidget(findEdit_, 1);
    findBar_->setVisible(false);
    connect(closeFind, &QToolButton::clicked, this, [this] {
        findShown_ = false;
        setFindText(QString());
        setFindPanelDisplayMode(findMode_);
    });
    connect(findEdit_, &QLineEdit::textChanged, this,
            [this](const QString& text) { refilterRows([&] { proxy_->setFindText(text); }); });
}

void GridTableView::setFindPanelDisplayMode(FindPanelDisplayMode mode)
{
    findMode_ = mode;
    findBar_->setVisible(findPanelVisible());
}

bool GridTableView::findPanelVisible() const
{
    return findMode_ == FindPanelDisplayMode::Always ||
           (findMode_ == FindPanelDisplayMode::Manual && findShown_);
}

void GridTableView::showFindPanel()
{
    if (findMode_ == FindPanelDisplayMode::Never)
        return;
    findShown_ = true;
    findBar_->setVisible(true);
    findEdit_->setFocus();
}

QString GridTableView::findPanelPrompt() const
{
    return findEdit_->placeholderText();
}

void GridTableView::setFindPanelPrompt(const QString& prompt)
{
    findEdit_->setPlaceholderText(prompt);
}

QString GridTableView::findText() const
{
    return findEdit_->text();
}

void GridTableView::setFindText(const QString& text)
{
    findEdit_->setText(text);
}

void GridTableView::setFilters(const std::vector<ColumnFilter>& filters)
{
    filters_ = filters;
    refilterRows([this] { proxy_->refilter(); });
    table_->horizontalHeader()->viewport()->update();  // the filtered columns' marks
}

GridTableView::ColumnFilter GridTableView::filterOf(const GridColumn* column) const
{
    if (column && !column->FieldName.isEmpty())
        for (const ColumnFilter& f : filters_)
            if (f.FieldName.compare(column->FieldName, Qt::CaseInsensitive) == 0)
                return f;
    ColumnFilter vazio;
    vazio.FieldName = column ? column->FieldName : QString();
    return vazio;
}

void GridTableView::setFilterOf(const GridColumn* column, const ColumnFilter& filter)
{
    if (!column || column->FieldName.isEmpty())
        return;
    std::vector<ColumnFilter> filtros;
    for (const ColumnFilter& f : filters_)
        if (f.FieldName.compare(column->FieldName, Qt::CaseInsensitive) != 0)
            filtros.push_back(f);
    if (!filter.isEmpty()) {
        filtros.push_back(filter);
        filtros.back().FieldName = column->FieldName;
    }
    setFilters(filtros);
}

QStringList GridTableView::distinctTexts(const GridColumn* column) const
{
    const int i = indexOf(column);
    if (i < 0)
        return {};
    // Each text once, for the record of least value that shows it, in the column's order
    // (as sorting by it would put them): only the records of different texts are sorted.
    const platform::Field* f = model_->fieldAt(i);
    const auto menor = [f](const QVariant& a, const QVariant& b) {
        return (f ? platform::fieldvalue::compare(f->dataType(), a, b, true)
                  : QString::localeAwareCompare(a.toString(), b.toString())) < 0;
    };
    struct Texto {
        QString texto;
        QVariant valor;
        QString chave;  // a text field's value in one letter case, read once for the sort
    };
    std::vector<Texto> textos;
    QHash<QString, std::size_t> vistos;
    for (int r = 0; r < model_->rowCount(); ++r) {
        if (model_->isInsertRow(r))
            continue;
        QString texto = recordText(r, i);
        QVariant valor = model_->index(r, i).data(DataSetTableModel::StoredValueRole);
        if (const auto visto = vistos.constFind(texto); visto != vistos.cend()) {
            if (menor(valor, textos[*visto].valor))
                textos[*visto].valor = std::move(valor);
            continue;
        }
        vistos.insert(texto, textos.size());
        textos.push_back({std::move(texto), std::move(valor)});
    }
    // Texts in the order menor gives them (blank first, letter case ignored), by keys made
    // once per text instead of at every comparison.
    const bool textual = f && platform::isTextType(f->dataType());
    if (textual)
        for (Texto& t : textos)
            t.chave = t.valor.toString().toCaseFolded();
    std::stable_sort(textos.begin(), textos.end(), [&](const Texto& a, const Texto& b) {
        if (!textual)
            return menor(a.valor, b.valor);
        const bool semA = !a.valor.isValid(), semB = !b.valor.isValid();
        return semA || semB ? semA && !semB : a.chave < b.chave;
    });
    QStringList lista;
    lista.reserve(qsizetype(textos.size()));
    for (Texto& t : textos)
        lista << std::move(t.texto);
    return lista;
}

void GridTableView::showFilterPopup(GridColumn* column, const QPoint& globalPos)
{
    if (indexOf(column) < 0 || column->FieldName.isEmpty())
        return;
    auto* popup = new GridFilterPopup(*this, *column);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->move(globalPos);
    popup->show();
}

// A filter hides or shows rows scattered all over the table: the table takes them as one
// change of its rows instead of one per run. The current row keeps its record; when the
// filter hides it, the row goes to the first record shown after it (the last one before it
// when none follows), and the dataset with it.
void GridTableView::refilterRows(const std::function<void()>& filter)
{
    const QModelIndex current = table_->currentIndex();
    int before = current.isValid() ? filteredRowOf(current.row()) : -1;
    if (const int g = current.isValid() ? groups_->groupIndexOfRow(current.row()) : -1; g >= 0)
        before = groups_->group(g).first;  // a group row: its first record
    const int sourceBefore = before >= 0 ? proxy_->mapToSource(proxy_->index(before, 0)).row() : -1;

    refiltering_ = true;
    groups_->beginSourceChange();
    filter();
    groups_->endSourceChange();
    refiltering_ = false;

    const int selectedBefore = selectedCount_;
    pruneSelection();
    if (selectedCount_ != selectedBefore)
        showSelection();
    if (!table_->currentIndex().isValid()) {
        // A record shown again, outside collapsed groups, is where the table goes back to.
        if (const int shown = currentFilteredRow();
            shown >= 0 && groups_->rowOfSource(shown) >= 0) {
            syncCurrentFromDataSet();
        } else if (current.isValid() && sourceBefore >= 0 && recordCount() > 0) {
            const int after = proxy_->firstRowAfter(sourceBefore);
            moveToFilteredRow(after >= 0 ? after : recordCount() - 1);
        }
    }
    updateNavigator();
    updateFooter();
}

}  // namespace zol
