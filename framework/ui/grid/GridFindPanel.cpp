// The view's find panel and the column filters of what it shows.

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"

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
