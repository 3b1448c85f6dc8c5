// The view's core: its table over the dataset, the layout of its parts, options, rows,
// focus and selection, and the current row kept with the dataset's current record.

#include "framework/ui/grid/GridTableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FloatFormat.h"

namespace zol {

GridTableView::GridTableView(const QString& name, QWidget* parent)
    : QWidget(parent),
      model_(new DataSetTableModel(this)),
      proxy_(new GridRowFilter(*this)),
      delegate_(new GridDelegate(*this)),
      table_(new QTableView(this))
{
    setObjectName(name);
    proxy_->setParent(this);
    delegate_->setParent(this);
    proxy_->setSourceModel(model_);
    table_->setObjectName(name + QStringLiteral("_tabela"));
    table_->setModel(proxy_);
    table_->setItemDelegate(delegate_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setAlternatingRowColors(true);
    table_->horizontalHeader()->setSectionsMovable(true);
    table_->horizontalHeader()->setHighlightSections(false);
    table_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->installEventFilter(this);

    buildGroupByBox();
    buildFindPanel();
    buildFooter();
    buildNavigator();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(groupBox_);
    layout->addWidget(findBar_);
    layout->addWidget(table_, 1);
    layout->addWidget(footer_);
    layout->addWidget(navigatorBar_);

    connect(model_, &DataSetTableModel::currentRecordChanged, this,
            [this] { syncCurrentFromDataSet(); });
    // While the rows are made again the view's current cell means nothing: the dataset's
    // current record is where the view goes afterwards, never the other way round.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { resetting_ = true; });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        resetting_ = false;
        applyColumns();
        syncCurrentFromDataSet();
    });
    connect(model_, &DataSetTableModel::stateChanged, this, [this] { updateNavigator(); });
    connect(model_, &QAbstractItemModel::dataChanged, this, [this] { updateFooter(); });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { onCurrentChanged(); });
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateNavigator(); });
    connectHeader();
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (popupMenu_)
            popupMenu_->popup(table_->viewport()->mapToGlobal(p));
    });
    model_->onEditError = [this](const QString& message) { reportError(message); };
    updateNavigator();
}

GridTableView::~GridTableView()
{
    model_->setDataSource(nullptr);
}

platform::DataSource* GridTableView::dataSource() const
{
    return model_->dataSource();
}

void GridTableView::setDataSource(platform::DataSource* source)
{
    model_->setDataSource(source);
    applyColumns();
    syncCurrentFromDataSet();
    updateNavigator();
}

platform::DataSet* GridTableView::dataSet() const
{
    return model_->dataSet();
}

QSortFilterProxyModel& GridTableView::rows() const
{
    return *proxy_;
}

// ---------------------------------------------------------------- options

void GridTableView::applyOptions()
{
    model_->setNewItemRow(options_.newItemRowVisible && options_.appending);
    model_->setEditable(options_.editing || options_.appending || options_.inserting);
    table_->setSelectionMode(options_.multiSelect ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
    table_->verticalHeader()->setVisible(options_.indicator);
    table_->setWordWrap(options_.cellAutoHeight);
    if (options_.dataRowHeight > 0)
        table_->verticalHeader()->setDefaultSectionSize(options_.dataRowHeight);
    else if (options_.cellAutoHeight && options_.cellTextMaxLineCount > 0)
        table_->verticalHeader()->setMaximumSectionSize(
            table_->fontMetrics().lineSpacing() * options_.cellTextMaxLineCount + 8);
    if (options_.cellAutoHeight)
        table_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->setTabKeyNavigation(options_.focusCellOnTab);
    updateNavigator();
}

// ---------------------------------------------------------------- rows

int GridTableView::rowCount() const
{
    return proxy_->rowCount();
}

int GridTableView::recordOfRow(int row) const
{
    if (row < 0 || row >= proxy_->rowCount())
        return -1;
    const int source = proxy_->mapToSource(proxy_->index(row, 0)).row();
    return model_->isInsertRow(source) ? -1 : source;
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
    row = std::clamp(row, 0, rowCount() - 1);
    int col = table_->currentIndex().isValid() ? table_->currentIndex().column() : -1;
    if (col < 0 || table_->isColumnHidden(col)) {
        col = 0;
        while (col < proxy_->columnCount() - 1 && table_->isColumnHidden(col))
            ++col;
    }
    table_->setCurrentIndex(proxy_->index(row, std::max(0, col)));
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
    const int row = std::max(0, focusedRow());
    if (rowCount() > 0)
        table_->setCurrentIndex(proxy_->index(row, i));
}

QString GridTableView::cellText(int row, GridColumn* c) const
{
    const int i = indexOf(c);
    if (i < 0 || row < 0 || row >= rowCount())
        return {};
    const QModelIndex index = proxy_->index(row, i);
    if (c->usesEditor(GridEditorKind::CheckBox)) {
        const QString valor = index.data(Qt::DisplayRole).toString();
        if (!c->CheckedValue.isEmpty() && valor == c->CheckedValue)
            return QStringLiteral("Sim");
        if (!c->UncheckedValue.isEmpty() && valor == c->UncheckedValue)
            return QStringLiteral("Não");
        return valor;
    }
    const QVariant stored = index.data(DataSetTableModel::StoredValueRole);
    if (const std::optional<QString> texto = c->listText(stored))
        return *texto;
    if (const platform::Field* f = model_->fieldAt(i);
        f && stored.isValid() && !c->DisplayFormat.isEmpty())
        return platform::formatFloat(
            c->DisplayFormat, platform::fieldvalue::toExternal(f->dataType(), stored).toDouble());
    return index.data(Qt::DisplayRole).toString();
}

QList<int> GridTableView::selectedRecords() const
{
    QList<int> records;
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    QList<int> shown;
    for (const QModelIndex& i : rows)
        shown << i.row();
    std::sort(shown.begin(), shown.end());
    for (int r : shown)
        if (const int rec = recordOfRow(r); rec >= 0)
            records << rec;
    return records;
}

int GridTableView::selectedRecordCount() const
{
    return int(selectedRecords().size());
}

void GridTableView::selectAll()
{
    if (table_->selectionMode() == QAbstractItemView::SingleSelection)
        return;
    table_->selectAll();
}

void GridTableView::clearSelection()
{
    table_->clearSelection();
}

void GridTableView::postEditor()
{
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
    if (syncing_ || resetting_)
        return;
    const int row = focusedRow();
    if (row < 0)
        return;
    const int source = proxy_->mapToSource(proxy_->index(row, 0)).row();
    syncing_ = true;
    try {
        platform::DataSet* ds = dataSet();
        // Leaving the row being inserted posts it, as leaving an edited record does.
        if (ds && ds->state() == platform::DataSetState::Insert && !model_->isInsertRow(source))
            ds->checkBrowseMode();
        if (!model_->isInsertRow(source))
            model_->moveTo(source);
    } catch (const platform::SilentAbort&) {
    } catch (const platform::DataSetError& e) {
        syncing_ = false;
        reportError(e.message());
        syncCurrentFromDataSet();
        return;
    } catch (const std::exception& e) {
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
    if (source < 0 || source >= model_->rowCount()) {
        updateNavigator();
        return;
    }
    const QModelIndex shown = proxy_->mapFromSource(model_->index(source, 0));
    if (!shown.isValid()) {
        updateNavigator();
        return;
    }
    syncing_ = true;
    int col = table_->currentIndex().isValid() ? table_->currentIndex().column() : 0;
    while (col < proxy_->columnCount() - 1 && table_->isColumnHidden(col))
        ++col;
    if (table_->currentIndex().row() != shown.row())
        table_->setCurrentIndex(proxy_->index(shown.row(), col));
    syncing_ = false;
    updateNavigator();
    emit focusedRecordChanged();
}

// ---------------------------------------------------------------- updates, levels, keys

void GridTableView::beginUpdate()
{
    if (updateDepth_++ == 0)
        setUpdatesEnabled(false);
}

void GridTableView::endUpdate()
{
    if (updateDepth_ > 0 && --updateDepth_ == 0) {
        applyColumns();
        setUpdatesEnabled(true);
    }
}

void GridTableView::addChildLevel(GridTableView* child)
{
    children_.emplace_back(child);
}

void GridTableView::reportError(const QString& message)
{
    if (onError)
        onError(message);
}

bool GridTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (onKeyDown) {
            key->setAccepted(false);
            onKeyDown(*this, key);
            if (key->isAccepted())
                return true;
            key->setAccepted(true);
        }
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            showFindPanel();
            return true;
        }
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier &&
            options_.inserting) {
            clickNavigatorButton(int(NavigatorButton::Insert));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zol
