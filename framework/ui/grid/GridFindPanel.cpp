// The view's find panel, its group-by box and the column filters of what it shows.

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"

namespace zol {
namespace {

const QString kGroupByBoxPrompt =
    QStringLiteral("Arraste o cabeçalho de uma coluna aqui para agrupar por ela");

}  // namespace

void GridTableView::buildGroupByBox()
{
    groupBox_ = new QLabel(kGroupByBoxPrompt, this);
    groupBox_->setObjectName(QStringLiteral("painelAgrupar"));
    groupBox_->setFrameShape(QFrame::StyledPanel);
    groupBox_->setContentsMargins(6, 4, 6, 4);
    groupBox_->setVisible(false);
}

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
    connect(findEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        proxy_->setFindText(text);
        updateNavigator();
        updateFooter();
    });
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

void GridTableView::setGroupByBoxVisible(bool on)
{
    groupBoxVisible_ = on;
    groupBox_->setVisible(on);
}

void GridTableView::updateGroupByBox(const QStringList& groupCaptions)
{
    groupBox_->setText(groupCaptions.isEmpty() ? kGroupByBoxPrompt
                                               : QStringLiteral("Agrupado por: ") +
                                                     groupCaptions.join(QStringLiteral(" › ")));
}

void GridTableView::setFilters(const std::vector<ColumnFilter>& filters)
{
    filters_ = filters;
    proxy_->refilter();
    updateNavigator();
    updateFooter();
}

}  // namespace zol
