// The view's core: its table over the dataset, the layout of its parts, options, rows and
// focus, and the current row kept with the dataset's current record.

#include "framework/ui/grid/GridTableView.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/grid/GridColumnHeader.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FloatFormat.h"

namespace zol {

// The rows pass through three models: model_ holds the dataset's records, proxy_ filters and sorts
// them, and groups_ adds the group rows and is what the table shows. A row number belongs to one
// of these and has to be converted before it is used with another.
GridTableView::GridTableView(const QString& name, QWidget* parent)
    : QWidget(parent),
      model_(new DataSetTableModel(this)),
      proxy_(new GridRowFilter(*this)),
      groups_(new GridGroupModel(this)),
      delegate_(new GridDelegate(*this)),
      table_(new GridTable(*this, this))
{
    setObjectName(name);
    // The filter and the delegate were built with a reference to the view but no parent; this is
    // what makes the view own them.
    proxy_->setParent(this);
    delegate_->setParent(this);
    proxy_->setSourceModel(model_);
    groups_->setSourceModel(proxy_);
    table_->setObjectName(name + QStringLiteral("_tabela"));
    // Both headers are replaced before anything is set on them, as settings made on the earlier
    // ones would be lost with them.
    table_->setVerticalHeader(new GridIndicator(*this));
    table_->setHorizontalHeader(new GridColumnHeader(table_));
    table_->setModel(groups_);
    table_->setItemDelegate(delegate_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setAlternatingRowColors(true);
    table_->horizontalHeader()->setSectionsMovable(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->installEventFilter(this);
    table_->viewport()->installEventFilter(this);

    // The parts are built after the table has its model, since they connect to its selection
    // model, and before the layout, which places their widgets.
    buildGroupByBox();
    buildFindPanel();
    buildFooter();
    buildNavigator();
    buildGroups();
    buildSelection();
    buildDetails();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(groupBox_);
    layout->addWidget(findBar_);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    layout->addWidget(navigatorBar_);

    connect(model_, &DataSetTableModel::currentRecordChanged, this, [this] {
        table_->verticalHeader()->viewport()->update();  // the current row's mark
        syncCurrentFromDataSet();
    });
    // While the rows are made again the view's current cell means nothing: the dataset's
    // current record is where the view goes afterwards, never the other way round.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting_ = true; });
    // The flag is lowered first, because onCurrentChanged does nothing while it is up. The columns
    // are applied before the current record is shown, so that a visible column can be chosen.
    // buildSelection connected to the same signal earlier, so the marks are already cleared by
    // now.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        resetting_ = false;
        applyColumns();
        syncCurrentFromDataSet();
    });
    connect(model_, &DataSetTableModel::stateChanged, this, [this] {
        table_->verticalHeader()->viewport()->update();  // the new-item row's mark
        updateNavigator();
        // A posted record goes to its group (and its place in the order) once the post is
        // over.
        platform::DataSet* ds = dataSet();
        if (isGrouped() && ds && ds->active() && ds->state() == platform::DataSetState::Browse)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Asked again because the call is queued and the grouping may be gone by the
                    // time it runs; with the view as its context, the call is dropped if the view
                    // is destroyed first.
                    if (isGrouped()) {
                        proxy_->resort();
                        syncCurrentFromDataSet();
                    }
                },
                Qt::QueuedConnection);
    });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateFooter(); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { onCurrentChanged(); });
    connectHeader();
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (popupMenu_)
            popupMenu_->popup(table_->viewport()->mapToGlobal(p));
    });
    // Edits refused by the model are reported through the same onError as failures to change
    // record.
    model_->onEditError = [this](const QString& message) { reportError(message); };
    updateNavigator();
}

GridTableView::~GridTableView()
{
    // The model is a child and would live on until QWidget's destructor, after this class's own
    // members are gone; letting go of the source now keeps the dataset's notices from reaching a
    // half-destroyed view.
    model_->setDataSource(nullptr);
}

platform::DataSource* GridTableView::dataSource() const
{
    return model_->dataSource();
}

void GridTableView::setDataSource(platform::DataSource* source)
{
    // The columns are applied against the new dataset before its current record is shown in them.
    model_->setDataSource(source);
    applyColumns();
    syncCurrentFromDataSet();
    updateNavigator();
}

platform::DataSet* GridTableView::dataSet() const
{
    return model_->dataSet();
}

QAbstractItemModel& GridTableView::rows() const
{
    return *groups_;
}

// ---------------------------------------------------------------- options

void GridTableView::applyOptions()
{
    // The empty row for new records needs both options: without appending it would offer something
    // the user may not do.
    model_->setNewItemRow(options_.newItemRowVisible && options_.appending);
    // One permission is enough to make the model editable, as typing into a new record needs it
    // just as changing an old one does.
    model_->setEditable(options_.editing || options_.appending || options_.inserting);
    table_->setSelectionMode(options_.multiSelect ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    // The check boxes live in the indicator, so it has to be visible for them even when the
    // indicator option is off.
    table_->verticalHeader()->setVisible(options_.indicator || options_.checkBoxSelection);
    // Check boxes start unchecked: what the table selected by moving about is not a choice.
    if (options_.checkBoxSelection && !checkBoxesShown_)
        clearSelection();
    // Remembered so that applying the options again with the boxes already shown keeps what the
    // user checked.
    checkBoxesShown_ = options_.checkBoxSelection;
    // The indicator widens for the check boxes.
    QMetaObject::invokeMethod(table_, "updateGeometries");
    table_->verticalHeader()->viewport()->update();
    table_->setWordWrap(options_.cellAutoHeight);
    // A fixed row height goes first, and then the line limit sets no maximum. The maximum includes
    // the detail panel because open details are part of their row's section; without it they would
    // be cut off.
    if (options_.dataRowHeight > 0)
        table_->verticalHeader()->setDefaultSectionSize(options_.dataRowHeight);
    else if (options_.cellAutoHeight && options_.cellTextMaxLineCount > 0)
        table_->verticalHeader()->setMaximumSectionSize(cellsHeightCap() + detailPanelHeight());
    if (options_.cellAutoHeight)
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setTabKeyNavigation(options_.focusCellOnTab);
    updateNavigator();
}

int GridTableView::cellsHeightCap() const
{
    // With a line spacing of 15 and at most 3 lines the cap is 15 * 3 + 8 = 53 pixels. Without a
    // line limit it is the usual row height, but no less than the header's minimum.
    if (options_.cellAutoHeight && options_.cellTextMaxLineCount > 0)
        return table_->fontMetrics().lineSpacing() * options_.cellTextMaxLineCount + 8;
    return std::max(table_->verticalHeader()->defaultSectionSize(),
                    table_->verticalHeader()->minimumSectionSize());
}

// ---------------------------------------------------------------- rows

int GridTableView::rowCount() const
{
    return groups_->rowCount();
}

// From a table row to a row of the filter; negative for a group row, which the callers take to
// mean that there is no record.
int GridTableView::filteredRowOf(int row) const
{
    return groups_->sourceRowOf(row);
}

int GridTableView::recordOfFilteredRow(int filteredRow) const
{
    if (filteredRow < 0 || filteredRow >= proxy_->rowCount())
        return -1;
    // The model's row number is the record's index. The row of a record being inserted has no
    // index yet and is reported as -1, so callers cannot take it for a stored record.
    const int source = proxy_->mapToSource(proxy_->index(filteredRow, 0)).row();
    return model_->isInsertRow(source) ? -1 : source;
}

int GridTableView::filteredRowOfRecord(int record) const
{
    if (record < 0 || record >= model_->rowCount())
        return -1;
    // A record the filter hides has no valid index in the proxy, hence -1; this is how
    // pruneSelection recognises one.
    const QModelIndex shown = proxy_->mapFromSource(model_->index(record, 0));
    return shown.isValid() ? shown.row() : -1;
}

int GridTableView::recordOfRow(int row) const
{
    return recordOfFilteredRow(filteredRowOf(row));
}

int GridTableView::rowOfRecord(int record) const
{
    return groups_->rowOfSource(filteredRowOfRecord(record));
}

int GridTableView::recordCount() const
{
    // The model has more rows than records while it shows a row for a new record. That one is not
    // counted: with 4 records left by the filter and the new row below them, the proxy has 5 rows
    // and the answer is 4.
    const bool insertRow = model_->rowCount() > model_->recordRows();
    return proxy_->rowCount() - (insertRow ? 1 : 0);
}

int GridTableView::focusedRow() const
{
    return table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
}

int GridTableView::focusedRecordIndex() const
{
    return recordOfRow(focusedRow());
}

void GridTableView::focusRow(int row)
{
    if (rowCount() == 0)
        return;
    // Out-of-range rows go to the nearest end, so callers can ask for the row before the first or
    // after the last without checking.
    row = std::clamp(row, 0, rowCount() - 1);
    // Stays in the focused column when it can; with none, or a hidden one, it looks for the first
    // visible column from the left. The search stops at the last column even if that is hidden
    // too.
    int col = table_->currentIndex().isValid() ? table_->currentIndex().column() : -1;
    if (col < 0 || table_->isColumnHidden(col)) {
        col = 0;
        while (col < groups_->columnCount() - 1 && table_->isColumnHidden(col))
            ++col;
    }
    table_->setCurrentIndex(groups_->index(row, std::max(0, col)));
}

void GridTableView::moveToFilteredRow(int filteredRow)
{
    if (recordCount() == 0)
        return;
    // The row for a new record is outside this range, as recordCount leaves it out.
    filteredRow = std::clamp(filteredRow, 0, recordCount() - 1);
    // The group is opened first: a record in a collapsed group has no table row that could be
    // focused.
    groups_->reveal(filteredRow);
    focusRow(groups_->rowOfSource(filteredRow));
}

int GridTableView::currentFilteredRow() const
{
    const int source = model_->currentRow();
    if (source < 0 || source >= model_->rowCount())
        return -1;
    // The dataset's current record may be hidden by the filter, and then there is no filtered row
    // to give.
    const QModelIndex shown = proxy_->mapFromSource(model_->index(source, 0));
    return shown.isValid() ? shown.row() : -1;
}

GridColumn* GridTableView::focusedColumn() const
{
    return table_->currentIndex().isValid() ? column(table_->currentIndex().column()) : nullptr;
}

void GridTableView::setFocusedColumn(GridColumn* c)
{
    const int i = indexOf(c);
    if (i < 0)
        return;
    // Without a focused row the column is focused in the first one.
    const int row = std::max(0, focusedRow());
    if (rowCount() > 0)
        table_->setCurrentIndex(groups_->index(row, i));
}

QString GridTableView::cellText(int row, GridColumn* c) const
{
    return textOfFilteredRow(filteredRowOf(row), c);
}

QString GridTableView::textOfFilteredRow(int filteredRow, const GridColumn* c) const
{
    if (filteredRow < 0 || filteredRow >= proxy_->rowCount())
        return {};
    // The proxy is asked directly and not through recordOfFilteredRow, which would give -1 for the
    // row of a record being inserted and so lose its text.
    return recordText(proxy_->mapToSource(proxy_->index(filteredRow, 0)).row(), c);
}

QString GridTableView::recordText(int record, const GridColumn* c) const
{
    return recordText(record, indexOf(c));
}

QString GridTableView::recordText(int record, int i) const
{
    const GridColumn* c = column(i);
    if (!c || record < 0 || record >= model_->rowCount())
        return {};
    const QModelIndex index = model_->index(record, i);
    if (c->usesEditor(GridEditorKind::CheckBox)) {
        // "Sim" and "Não" appear only for values the column has set as checked or unchecked; any
        // other value, and any column that leaves them empty, shows the field's own text.
        const QString valor = index.data(Qt::DisplayRole).toString();
        if (!c->CheckedValue.isEmpty() && valor == c->CheckedValue)
            return QStringLiteral("Sim");
        if (!c->UncheckedValue.isEmpty() && valor == c->UncheckedValue)
            return QStringLiteral("Não");
        return valor;
    }
    // Columns with neither a list nor a format need no stored value and take the model's text
    // directly.
    if (!c->usesEditor(GridEditorKind::ImageComboBox) && c->DisplayFormat.isEmpty())
        return index.data(Qt::DisplayRole).toString();
    // The list and the format work on the stored value, since the display text may already be
    // rounded or formatted. The list is tried first; a value it does not know falls through to the
    // format.
    const QVariant stored = index.data(DataSetTableModel::StoredValueRole);
    if (const std::optional<QString> texto = c->listText(stored))
        return *texto;
    // A null has no valid stored value and goes to the display text below; formatted as a number
    // it would read like a zero.
    if (const platform::Field* f = model_->fieldAt(i);
        f && stored.isValid() && !c->DisplayFormat.isEmpty())
        return platform::formatFloat(
            c->DisplayFormat, platform::fieldvalue::toExternal(f->dataType(), stored).toDouble());
    return index.data(Qt::DisplayRole).toString();
}

void GridTableView::postEditor()
{
    // Has the delegate write the editor's content to the model without closing the editor.
    if (editor_)
        emit delegate_->commitData(editor_);
}

bool GridTableView::isEditing() const
{
    return !editor_.isNull();
}

void GridTableView::editorOpened(QWidget* editor)
{
    editor_ = editor;
}

void GridTableView::startEditing()
{
    if (table_->currentIndex().isValid())
        table_->edit(table_->currentIndex());
}

void GridTableView::onCurrentChanged()
{
    // syncing_ breaks the circle between the two directions: the table's row moves the dataset
    // here, and the dataset moves the table's row in syncCurrentFromDataSet. Each raises the flag
    // while it works, so the other does not answer.
    if (syncing_ || resetting_)
        return;
    const int row = focusedRow();
    if (row < 0)
        return;
    const int filtered = filteredRowOf(row);
    if (filtered < 0) {  // a group row: the dataset stays where it is
        updateNavigator();
        return;
    }
    const int source = proxy_->mapToSource(proxy_->index(filtered, 0)).row();
    syncing_ = true;
    try {
        platform::DataSet* ds = dataSet();
        // Leaving the row being inserted posts it, as leaving an edited record does.
        if (ds && ds->state() == platform::DataSetState::Insert && !model_->isInsertRow(source))
            ds->checkBrowseMode();
        // The row for a new record is no record to move to, so the dataset stays where it is.
        if (!model_->isInsertRow(source))
            model_->moveTo(source);
    } catch (const platform::SilentAbort&) {
    } catch (const platform::DataSetError& e) {
        // The flag has to come down before the call below, which does nothing while it is up. That
        // call takes the view back to the record the dataset stayed on. A SilentAbort takes
        // neither path: it reports nothing and goes on to the normal end.
        syncing_ = false;
        reportError(e.message());
        syncCurrentFromDataSet();
        return;
    } catch (const std::exception& e) {
        // Same way back as for a dataset's error; this handler comes second because the more
        // specific type must be tried first.
        syncing_ = false;
        reportError(QString::fromUtf8(e.what()));
        syncCurrentFromDataSet();
        return;
    }
    syncing_ = false;
    updateNavigator();
    emit focusedRecordChanged();
}

void GridTableView::syncCurrentFromDataSet()
{
    if (syncing_)
        return;
    const int source = model_->currentRow();
    // With no current record, or one the filter hides, the view's row is left alone and only the
    // navigator is brought up to date.
    if (source < 0 || source >= model_->rowCount()) {
        updateNavigator();
        return;
    }
    const QModelIndex filtered = proxy_->mapFromSource(model_->index(source, 0));
    if (!filtered.isValid()) {
        updateNavigator();
        return;
    }
    // Raised before the group is opened, since new table rows can already change the current one
    // and would move the dataset in turn.
    syncing_ = true;
    groups_->reveal(filtered.row());  // a record inside a collapsed group is shown
    const int shown = groups_->rowOfSource(filtered.row());
    // Keeps the focused column, or moves right to the next visible one if it is hidden.
    int col = table_->currentIndex().isValid() ? table_->currentIndex().column() : 0;
    while (col < groups_->columnCount() - 1 && table_->isColumnHidden(col))
        ++col;
    // The current index is left alone when it is already on the right row, so an update of the
    // dataset does not disturb the cell being worked on.
    if (shown >= 0 && table_->currentIndex().row() != shown)
        table_->setCurrentIndex(groups_->index(shown, col));
    syncing_ = false;
    updateNavigator();
    emit focusedRecordChanged();
}

// ---------------------------------------------------------------- updates, levels, keys

void GridTableView::beginUpdate()
{
    // Calls can be nested; only the outermost pair turns painting off and on.
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void GridTableView::endUpdate()
{
    // An end without a beginning is ignored, which keeps the depth from going below zero. The
    // columns are applied while painting is still off, so the table appears once, in its final
    // shape.
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        applyColumns();
        setUpdatesEnabled(true);
    }
}

void GridTableView::reportError(const QString& message)
{
    if (onError)
        onError(message);
}

bool GridTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::Paint)
            expressions_.clear();  // read again for each painting: fields may have changed
        if (event->type() == QEvent::Resize && detailRecord_ >= 0)
            placeDetailPanel();
        return groupMouseEvent(event) || QWidget::eventFilter(watched, event);
    }
    if (watched == table_->horizontalHeader()->viewport() && headerDragEvent(event))
        return true;
    if (auto* canto = qobject_cast<QAbstractButton*>(watched);
        canto && canto->parent() == table_ && cornerEvent(*this, canto, event))
        return true;
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Key events arrive accepted, so the mark is taken off before the handler runs; if it is
        // back afterwards, the handler took the key and nothing else sees it. Otherwise it is
        // restored for the steps below.
        if (onKeyDown) {
            key->setAccepted(false);
            onKeyDown(*this, key);
            if (key->isAccepted())
                return true;
            key->setAccepted(true);
        }
        // Group keys are tried before those of the details, so a key used by the groups does not
        // reach them.
        if (groupKeyEvent(key))
            return true;
        // The keypad's plus and minus open and close a master row's details.
        if (hasDetailLevels() && (key->modifiers() & Qt::KeypadModifier) &&
            (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus) &&
            recordOfRow(focusedRow()) >= 0) {
            // Plus opens and minus closes whatever the present state, so this is no toggle. The
            // tests above leave out group rows and the row for a new record, which have no
            // details.
            setDetailExpanded(focusedRow(), key->key() == Qt::Key_Plus);
            return true;
        }
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            showFindPanel();
            return true;
        }
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier &&
            options_.inserting) {
            // Goes through the navigator's button so that the key and the button do the same
            // thing.
            clickNavigatorButton(int(NavigatorButton::Insert));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zol
