// The view's navigator: the standard buttons and the grid's own, their state as the
// dataset and the options allow, and what each standard button does.

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <algorithm>

#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridImages.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"

namespace zol {
namespace {

// The standard buttons' hints are what the navigator shows and what click handlers
// recognise a button by ("Apagar registro"); each button's picture is the grid's own.
const char* const kStandard[kStandardNavigatorButtons] = {
    "Primeiro registro", "Página anterior", "Registro anterior",        "Próximo registro",
    "Próxima página",    "Último registro", "Inserir registro",         "Adicionar registro",
    "Apagar registro",   "Editar registro", "Gravar alterações",        "Cancelar alterações",
    "Atualizar dados",   "Marcar registro", "Ir para registro marcado", "Filtrar dados",
};

// Records that one click on the page buttons moves, whatever the height of the window.
constexpr int kPageRows = 10;

}  // namespace

// Creates the bar once: the information label, the standard buttons and a closing stretch. Must
// run before addNavigatorButton, which relies on the bar, its layout and the stretch being there.
void GridTableView::buildNavigator()
{
    navigatorBar_ = new QWidget(this);
    navigatorBar_->setObjectName(QStringLiteral("navegador"));
    auto* layout = new QHBoxLayout(navigatorBar_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    infoLabel_ = new QLabel(navigatorBar_);
    infoLabel_->setObjectName(QStringLiteral("painelInformacao"));
    layout->addWidget(infoLabel_);
    // The loop index is at once the NavigatorButton value, the place in kStandard and the place in
    // both button vectors, so the hints must stay in the enumeration's order.
    for (int i = 0; i < kStandardNavigatorButtons; ++i) {
        NavigatorButtonState state;
        state.hint = QString::fromUtf8(kStandard[i]);
        state.icon = gridIcon(NavigatorButton(i));
        // buttons_ holds the wanted state and navigatorButtons_ the widgets; the two grow together
        // so that one index serves both.
        buttons_.push_back(state);
        auto* b = new QToolButton(navigatorBar_);
        b->setIcon(state.icon);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, i] { clickNavigatorButton(i); });
        navigatorButtons_.push_back(b);
        layout->addWidget(b);
    }
    // Keeps the buttons to the left, and stays the last item of the layout.
    layout->addStretch(1);
    infoLabel_->setVisible(false);
}

// Appends a button after the existing ones and returns its index, the number later passed to
// onNavigatorClick. Indexes stay valid because buttons are added at the end.
int GridTableView::addNavigatorButton(const QString& hint, const QIcon& icon, int imageIndex,
                                      const QString& text)
{
    NavigatorButtonState state;
    state.hint = hint;
    state.icon = icon;
    state.imageIndex = imageIndex;
    buttons_.push_back(state);
    const int index = int(buttons_.size()) - 1;
    auto* b = new QToolButton(navigatorBar_);
    b->setAutoRaise(true);
    // With neither icon nor text the button shows the first letter of its hint: "Exportar" gives
    // "E".
    if (icon.isNull())
        b->setText(text.isEmpty() ? hint.left(1) : text);
    else
        b->setIcon(icon);
    connect(b, &QToolButton::clicked, this, [this, index] { clickNavigatorButton(index); });
    navigatorButtons_.push_back(b);
    auto* layout = static_cast<QHBoxLayout*>(navigatorBar_->layout());
    // The last item is the stretch, so count() - 1 puts the button just before it: with a label,
    // three buttons and the stretch, count() is 5 and the button goes in at 4.
    layout->insertWidget(layout->count() - 1, b);
    updateNavigator();
    return index;
}

// Compares the whole hint, case included, and returns the first match, or -1.
int GridTableView::navigatorButtonByHint(const QString& hint) const
{
    for (int i = 0; i < int(buttons_.size()); ++i)
        if (buttons_[i].hint == hint)
            return i;
    return -1;
}

QToolButton* GridTableView::navigatorToolButton(int index) const
{
    return index >= 0 && index < int(navigatorButtons_.size()) ? navigatorButtons_[index] : nullptr;
}

void GridTableView::setNavigatorVisible(bool on)
{
    navigatorVisible_ = on;
    navigatorBar_->setVisible(on);
}

void GridTableView::setNavigatorInfoPanelVisible(bool on)
{
    infoPanelVisible_ = on;
    infoLabel_->setVisible(on);
    updateNavigator();
}

// Recomputes visibility, enabling, tooltips and the record label from the dataset, the options and
// each button's state. A button's own enabled flag can only restrict: the rules below are combined
// with it by "and". Changes to navigatorButton(i) show up once this has run.
void GridTableView::updateNavigator()
{
    platform::DataSet* ds = dataSet();
    const bool active = ds && ds->active();
    const bool browse = active && ds->state() == platform::DataSetState::Browse;
    // Editing covers each active state other than Browse, so it enables Post and Cancel beyond
    // Edit and Insert too.
    const bool editing = active && !browse;
    // Moving goes from record to record in the order shown, over group rows.
    const int row = currentFilteredRow();
    const int rows = recordCount();
    for (int i = 0; i < int(buttons_.size()) && i < int(navigatorButtons_.size()); ++i) {
        NavigatorButtonState& s = buttons_[i];
        bool enabled = s.enabled;
        // Buttons added by addNavigatorButton follow their own flag alone, even with no active
        // dataset.
        if (i < kStandardNavigatorButtons) {
            switch (NavigatorButton(i)) {
                case NavigatorButton::First:
                case NavigatorButton::PriorPage:
                case NavigatorButton::Prior:
                    // Also false for row -1, when no shown record is current.
                    enabled = enabled && active && row > 0;
                    break;
                case NavigatorButton::Next:
                case NavigatorButton::NextPage:
                case NavigatorButton::Last:
                    // With 20 records the last is row 19, so these are enabled up to row 18.
                    enabled = enabled && active && row >= 0 && row < rows - 1;
                    break;
                case NavigatorButton::Insert:
                case NavigatorButton::Append:
                    enabled = enabled && active && ds->canModify() &&
                              (options_.inserting || options_.appending);
                    break;
                case NavigatorButton::Delete:
                    enabled =
                        enabled && active && ds->canModify() && options_.deleting && !ds->isEmpty();
                    break;
                case NavigatorButton::Edit:
                    // Needs Browse, so the button goes off once the record is being edited.
                    enabled =
                        enabled && browse && ds->canModify() && options_.editing && !ds->isEmpty();
                    break;
                case NavigatorButton::Post:
                case NavigatorButton::Cancel:
                    enabled = enabled && editing;
                    break;
                default:
                    enabled = enabled && active;
                    break;
            }
        }
        QToolButton* b = navigatorButtons_[i];
        b->setVisible(s.visible);
        b->setEnabled(enabled);
        b->setToolTip(options_.navigatorHints ? s.hint : QString());
    }
    if (infoPanelVisible_) {
        const int shown = std::max(0, rows);
        // Counts from 1 for the user: row 4 of 20 reads "Registro 5 de 20". With no current record
        // in the list the first number is 0.
        infoLabel_->setText(QStringLiteral("Registro %1 de %2")
                                .arg(row >= 0 && row < shown ? row + 1 : 0)
                                .arg(shown));
    }
}

// Puts the cell focus on the first visible, focusable column of the current record. Does nothing
// when the option is off or the record is not shown.
void GridTableView::focusFirstCellOfNewRecord()
{
    if (!options_.focusFirstCellOnNewRecord || model_->currentRow() < 0)
        return;
    // The model's row is mapped twice, through the filter proxy and then through the grouping,
    // because the table shows group rows among the records. A record the filter hides has no valid
    // index and gives -1.
    const QModelIndex filtered = proxy_->mapFromSource(model_->index(model_->currentRow(), 0));
    const int shown = filtered.isValid() ? groups_->rowOfSource(filtered.row()) : -1;
    if (shown < 0)
        return;
    for (GridColumn* c : columnsInDisplayOrder()) {
        if (!c->Visible || !c->CanFocus)
            continue;
        // The flag is up only while the index changes, so that code testing it can tell this move
        // from one by the user.
        syncing_ = true;
        table_->setCurrentIndex(groups_->index(shown, indexOf(c)));
        syncing_ = false;
        return;
    }
}

// Entry point for clicks on all buttons. The handler runs first and may set done to replace the
// standard action; an exception from it also skips that action. Errors are caught here because
// they must not escape into Qt's event loop.
void GridTableView::clickNavigatorButton(int index)
{
    if (index < 0 || index >= int(buttons_.size()))
        return;
    bool done = false;
    try {
        if (onNavigatorClick)
            onNavigatorClick(*this, index, done);
        // Extra buttons have no standard action, so for them the handler is all that runs.
        if (!done && index < kStandardNavigatorButtons)
            runStandardButton(index);
    } catch (const platform::SilentAbort&) {
    } catch (const platform::DataSetError& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
    // Runs after a failure too, since the dataset's state may have changed before the error.
    updateNavigator();
}

// Carries out a standard button's action without testing its enabled state; clickNavigatorButton
// handles what this throws.
void GridTableView::runStandardButton(int index)
{
    platform::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    const int row = currentFilteredRow();
    switch (NavigatorButton(index)) {
        case NavigatorButton::First:
            moveToFilteredRow(0);
            break;
        case NavigatorButton::PriorPage:
            // From row 25 this goes to 15; from row 4 it stops at 0.
            moveToFilteredRow(std::max(0, row - kPageRows));
            break;
        case NavigatorButton::Prior:
            moveToFilteredRow(std::max(0, row - 1));
            break;
        case NavigatorButton::Next:
            moveToFilteredRow(row + 1);
            break;
        case NavigatorButton::NextPage:
            moveToFilteredRow(row + kPageRows);
            break;
        case NavigatorButton::Last:
            moveToFilteredRow(recordCount() - 1);
            break;
        case NavigatorButton::Insert:
            postEditor();
            ds->insert();
            focusFirstCellOfNewRecord();
            break;
        case NavigatorButton::Append:
            postEditor();
            ds->append();
            focusFirstCellOfNewRecord();
            break;
        case NavigatorButton::Delete: {
            const QList<int> records = selectedRecords();
            // With one record selected or none, the dataset's current record is the one deleted.
            if (records.size() <= 1) {
                ds->deleteRecord();
                break;
            }
            // Bookmarks survive the deletions before them.
            std::vector<platform::Bookmark> marks;
            // All the marks are taken before the first deletion, as row numbers shift: once row 3
            // is gone, the former row 5 is row 4. Each record is made current first because
            // bookmark() marks the current one.
            for (int r : records) {
                model_->moveTo(r);
                marks.push_back(ds->bookmark());
            }
            for (const auto& m : marks) {
                ds->gotoBookmark(m);
                ds->deleteRecord();
            }
            break;
        }
        case NavigatorButton::Edit:
            ds->edit();
            startEditing();
            break;
        case NavigatorButton::Post:
            postEditor();
            // Tested after postEditor, which works on the same view; in any other state there is
            // nothing to post and post() is not called.
            if (ds->state() == platform::DataSetState::Edit ||
                ds->state() == platform::DataSetState::Insert)
                ds->post();
            break;
        case NavigatorButton::Cancel:
            table_->closePersistentEditor(table_->currentIndex());
            ds->cancel();
            break;
        case NavigatorButton::Refresh:
            ds->resync();
            break;
        default:
            break;
    }
}

}  // namespace zol
