#include "framework/ui/grid/GridTableView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "framework/ui/grid/GridHeaderMenu.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"
#include "platform/dataset/FloatFormat.h"

namespace zol {
namespace {

struct StandardButton {
    const char* hint;
    const char* glyph;
};

// The standard buttons' hints are what the navigator shows and what click handlers
// recognise a button by ("Apagar registro").
const StandardButton kStandard[kStandardNavigatorButtons] = {
    {"Primeiro registro", "|◀"}, {"Página anterior", "◀◀"},   {"Registro anterior", "◀"},
    {"Próximo registro", "▶"},   {"Próxima página", "▶▶"},    {"Último registro", "▶|"},
    {"Inserir registro", "+"},   {"Adicionar registro", "+"}, {"Apagar registro", "−"},
    {"Editar registro", "✎"},    {"Gravar alterações", "✔"},  {"Cancelar alterações", "✖"},
    {"Atualizar dados", "⟳"},    {"Marcar registro", "☆"},    {"Ir para registro marcado", "★"},
    {"Filtrar dados", "▼"},
};

constexpr int kPageRows = 10;

}  // namespace

// ---------------------------------------------------------------- GridTableView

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

    groupBox_ = new QLabel(
        QStringLiteral("Arraste o cabeçalho de uma coluna aqui para agrupar por ela"), this);
    groupBox_->setObjectName(QStringLiteral("painelAgrupar"));
    groupBox_->setFrameShape(QFrame::StyledPanel);
    groupBox_->setContentsMargins(6, 4, 6, 4);
    groupBox_->setVisible(false);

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

    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("rodape"));
    footer_->setVisible(false);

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
    connect(table_->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) {
                if (GridColumn* c = column(logical); c && c->Visible && !syncing_)
                    c->Width = size;
            });
    connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) {
        GridColumn* c = column(logical);
        if (!c)
            return;
        const bool wasSorted = c->SortIndex >= 0;
        const bool descending = wasSorted && !c->SortDescending;
        if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier))
            for (auto& other : columns_)
                other->SortIndex = -1;
        int next = 0;
        for (auto& other : columns_)
            next = std::max(next, other->SortIndex + 1);
        c->SortIndex = wasSorted && c->SortIndex >= 0 ? c->SortIndex : next;
        c->SortDescending = descending;
        applySort();
    });
    connect(table_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) {
                showHeaderMenu(table_->horizontalHeader()->mapToGlobal(p),
                               table_->horizontalHeader()->logicalIndexAt(p));
            });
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

// ---------------------------------------------------------------- columns

GridColumn* GridTableView::addColumn(const QString& fieldName, const QString& name)
{
    auto c = std::make_unique<GridColumn>();
    c->FieldName = fieldName;
    c->Name = name.isEmpty() ? objectName() + fieldName : name;
    GridColumn* raw = c.get();
    columns_.push_back(std::move(c));
    model_->addColumn(DataSetTableModel::Column{fieldName});
    applyColumns();
    return raw;
}

void GridTableView::removeColumn(GridColumn* column)
{
    const int i = indexOf(column);
    if (i < 0)
        return;
    model_->removeColumn(i);
    columns_.erase(columns_.begin() + i);
    applyColumns();
}

GridColumn* GridTableView::column(int index) const
{
    return index >= 0 && index < int(columns_.size()) ? columns_[index].get() : nullptr;
}

GridColumn* GridTableView::columnByName(const QString& name) const
{
    for (const auto& c : columns_)
        if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

GridColumn* GridTableView::columnByField(const QString& fieldName) const
{
    for (const auto& c : columns_)
        if (!c->FieldName.isEmpty() && c->FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

int GridTableView::indexOf(const GridColumn* column) const
{
    for (int i = 0; i < int(columns_.size()); ++i)
        if (columns_[i].get() == column)
            return i;
    return -1;
}

std::vector<GridColumn*> GridTableView::columnsInDisplayOrder() const
{
    std::vector<GridColumn*> ordem;
    const QHeaderView* header = table_->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual)
        if (GridColumn* c = column(header->logicalIndex(visual)))
            ordem.push_back(c);
    for (const auto& c : columns_)  // columns the header does not know yet
        if (std::find(ordem.begin(), ordem.end(), c.get()) == ordem.end())
            ordem.push_back(c.get());
    return ordem;
}

void GridTableView::moveColumn(GridColumn* column, int displayPosition)
{
    const int logical = indexOf(column);
    QHeaderView* header = table_->horizontalHeader();
    if (logical < 0 || logical >= header->count())
        return;
    header->moveSection(header->visualIndex(logical),
                        std::clamp(displayPosition, 0, header->count() - 1));
}

void GridTableView::applyColumns()
{
    syncing_ = true;
    // Bounded by the model's own list: while it is empty the model shows every field, and a
    // grid whose columns are being rebuilt may briefly hold more columns than it does.
    const int count = int(std::min(columns_.size(), model_->columns().size()));
    for (int i = 0; i < count; ++i) {
        GridColumn& c = *columns_[i];
        DataSetTableModel::Column mc = model_->columns().at(i);
        mc.fieldName = c.FieldName;
        mc.caption = c.Caption;
        mc.hint = c.HeaderHint;
        mc.readOnly = (c.HasEditor && c.ReadOnly) || !c.CanFocus;
        mc.alignment = c.HasEditor && c.Editor == GridEditorKind::CheckBox ? Qt::AlignHCenter
                                                                           : Qt::Alignment();
        const auto& current = model_->columns().at(i);
        if (current.fieldName != mc.fieldName || current.caption != mc.caption ||
            current.hint != mc.hint || current.readOnly != mc.readOnly ||
            current.alignment != mc.alignment)
            model_->setColumn(i, mc);
        table_->setColumnHidden(i, !c.Visible);
        if (c.Visible && c.Width > 0)
            table_->setColumnWidth(i, c.Width);
    }
    syncing_ = false;
    proxy_->refilter();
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

// ---------------------------------------------------------------- navigator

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
    for (int i = 0; i < kStandardNavigatorButtons; ++i) {
        NavigatorButtonState state;
        state.hint = QString::fromUtf8(kStandard[i].hint);
        buttons_.push_back(state);
        auto* b = new QToolButton(navigatorBar_);
        b->setText(QString::fromUtf8(kStandard[i].glyph));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, i] { clickNavigatorButton(i); });
        navigatorButtons_.push_back(b);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    infoLabel_->setVisible(false);
}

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
    if (icon.isNull())
        b->setText(text.isEmpty() ? hint.left(1) : text);
    else
        b->setIcon(icon);
    connect(b, &QToolButton::clicked, this, [this, index] { clickNavigatorButton(index); });
    navigatorButtons_.push_back(b);
    auto* layout = static_cast<QHBoxLayout*>(navigatorBar_->layout());
    layout->insertWidget(layout->count() - 1, b);
    updateNavigator();
    return index;
}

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

void GridTableView::updateNavigator()
{
    platform::DataSet* ds = dataSet();
    const bool active = ds && ds->active();
    const bool browse = active && ds->state() == platform::DataSetState::Browse;
    const bool editing = active && !browse;
    const int row = focusedRow();
    const int rows = rowCount() - (model_->newItemRow() && active ? 1 : 0);
    for (int i = 0; i < int(buttons_.size()) && i < int(navigatorButtons_.size()); ++i) {
        NavigatorButtonState& s = buttons_[i];
        bool enabled = s.enabled;
        if (i < kStandardNavigatorButtons) {
            switch (NavigatorButton(i)) {
                case NavigatorButton::First:
                case NavigatorButton::PriorPage:
                case NavigatorButton::Prior:
                    enabled = enabled && active && row > 0;
                    break;
                case NavigatorButton::Next:
                case NavigatorButton::NextPage:
                case NavigatorButton::Last:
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
        infoLabel_->setText(QStringLiteral("Registro %1 de %2")
                                .arg(row >= 0 && row < shown ? row + 1 : 0)
                                .arg(shown));
    }
}

void GridTableView::focusFirstCellOfNewRecord()
{
    if (!options_.focusFirstCellOnNewRecord || model_->currentRow() < 0)
        return;
    const QModelIndex shown = proxy_->mapFromSource(model_->index(model_->currentRow(), 0));
    if (!shown.isValid())
        return;
    for (GridColumn* c : columnsInDisplayOrder()) {
        if (!c->Visible || !c->CanFocus)
            continue;
        syncing_ = true;
        table_->setCurrentIndex(proxy_->index(shown.row(), indexOf(c)));
        syncing_ = false;
        return;
    }
}

void GridTableView::clickNavigatorButton(int index)
{
    if (index < 0 || index >= int(buttons_.size()))
        return;
    bool done = false;
    try {
        if (onNavigatorClick)
            onNavigatorClick(*this, index, done);
        if (!done && index < kStandardNavigatorButtons)
            runStandardButton(index);
    } catch (const platform::SilentAbort&) {
    } catch (const platform::DataSetError& e) {
        reportError(e.message());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
    updateNavigator();
}

void GridTableView::runStandardButton(int index)
{
    platform::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return;
    const int row = focusedRow();
    switch (NavigatorButton(index)) {
        case NavigatorButton::First:
            focusRow(0);
            break;
        case NavigatorButton::PriorPage:
            focusRow(std::max(0, row - kPageRows));
            break;
        case NavigatorButton::Prior:
            focusRow(std::max(0, row - 1));
            break;
        case NavigatorButton::Next:
            focusRow(row + 1);
            break;
        case NavigatorButton::NextPage:
            focusRow(row + kPageRows);
            break;
        case NavigatorButton::Last:
            focusRow(rowCount() - (model_->newItemRow() ? 2 : 1));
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
            if (records.size() <= 1) {
                ds->deleteRecord();
                break;
            }
            // Bookmarks survive the deletions before them.
            std::vector<platform::Bookmark> marks;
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

// ---------------------------------------------------------------- find panel, group box, filters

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

void GridTableView::setFilters(const std::vector<ColumnFilter>& filters)
{
    filters_ = filters;
    proxy_->refilter();
    updateNavigator();
    updateFooter();
}

void GridTableView::applySort()
{
    std::vector<GridColumn*> ordered;
    for (const auto& c : columns_)
        if (c->GroupIndex >= 0)
            ordered.push_back(c.get());
    std::sort(ordered.begin(), ordered.end(),
              [](auto* a, auto* b) { return a->GroupIndex < b->GroupIndex; });
    std::vector<GridColumn*> sorted;
    for (const auto& c : columns_)
        if (c->SortIndex >= 0 && c->GroupIndex < 0)
            sorted.push_back(c.get());
    std::sort(sorted.begin(), sorted.end(),
              [](auto* a, auto* b) { return a->SortIndex < b->SortIndex; });
    ordered.insert(ordered.end(), sorted.begin(), sorted.end());
    std::vector<std::pair<int, bool>> keys;
    for (GridColumn* c : ordered)
        keys.emplace_back(indexOf(c), c->SortDescending);
    proxy_->setSortKeys(keys);
    QStringList grupos;
    for (GridColumn* c : ordered)
        if (c->GroupIndex >= 0)
            grupos << model_->headerData(indexOf(c), Qt::Horizontal).toString();
    groupBox_->setText(
        grupos.isEmpty()
            ? QStringLiteral("Arraste o cabeçalho de uma coluna aqui para agrupar por ela")
            : QStringLiteral("Agrupado por: ") + grupos.join(QStringLiteral(" › ")));
    syncCurrentFromDataSet();
}

// ---------------------------------------------------------------- footer

void GridTableView::updateFooter()
{
    const QString text = footerText();
    footer_->setText(text);
    footer_->setVisible(!text.isEmpty());
}

QString GridTableView::footerText() const
{
    QStringList partes;
    for (const GridSummary& s : footerSummaries) {
        GridColumn* c = columnByField(s.FieldName);
        const int mc = c ? indexOf(c) : -1;
        const QString kind = s.Kind.toUpper();
        int count = 0;
        double sum = 0, min = 0, max = 0;
        for (int r = 0; r < rowCount(); ++r) {
            if (recordOfRow(r) < 0)
                continue;
            const QVariant v = mc >= 0
                                   ? proxy_->index(r, mc).data(DataSetTableModel::StoredValueRole)
                                   : QVariant(1);
            if (!v.isValid())
                continue;
            double d = v.toDouble();
            if (platform::Field* f = mc >= 0 ? model_->fieldAt(mc) : nullptr;
                f && f->dataType() == platform::FieldType::Currency)
                d /= double(platform::fieldvalue::kCurrencyScale);
            min = count == 0 ? d : std::min(min, d);
            max = count == 0 ? d : std::max(max, d);
            sum += d;
            ++count;
        }
        const QString caption = c ? model_->headerData(mc, Qt::Horizontal).toString() : s.FieldName;
        double value = kind == QLatin1String("COUNT") ? count
                       : kind == QLatin1String("SUM") ? sum
                       : kind == QLatin1String("MIN") ? min
                       : kind == QLatin1String("MAX") ? max
                       : count                        ? sum / count
                                                      : 0;
        partes << QStringLiteral("%1 %2: %3")
                      .arg(kind.toLower(), caption, platform::fieldvalue::floatToString(value));
    }
    return partes.join(QStringLiteral("   "));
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
    if (c->HasEditor && c->Editor == GridEditorKind::CheckBox) {
        const QString valor = index.data(Qt::DisplayRole).toString();
        if (!c->CheckedValue.isEmpty() && valor == c->CheckedValue)
            return QStringLiteral("Sim");
        if (!c->UncheckedValue.isEmpty() && valor == c->UncheckedValue)
            return QStringLiteral("Não");
        return valor;
    }
    if (c->HasEditor && c->Editor == GridEditorKind::ImageComboBox) {
        const QString valor = index.data(DataSetTableModel::StoredValueRole).toString();
        for (const TSListaLookup& item : c->ListItems)
            if (item.Valor == valor)
                return item.Texto;
    }
    if (!c->DisplayFormat.isEmpty()) {
        const QVariant stored = index.data(DataSetTableModel::StoredValueRole);
        platform::Field* f = model_->fieldAt(i);
        if (stored.isValid() && f) {
            double valor = stored.toDouble();
            if (f->dataType() == platform::FieldType::Currency)
                valor /= double(platform::fieldvalue::kCurrencyScale);
            return platform::formatFloat(c->DisplayFormat, valor);
        }
    }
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

bool GridTableView::hasCheckBoxColumn() const
{
    return std::any_of(columns_.begin(), columns_.end(), [](const auto& c) {
        return c->HasEditor && c->Editor == GridEditorKind::CheckBox;
    });
}

void GridTableView::showHeaderMenu(const QPoint& globalPos, int logicalColumn)
{
    QMenu* menu = buildHeaderMenu(*this, logicalColumn);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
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

// ---------------------------------------------------------------- GridRowFilter

GridRowFilter::GridRowFilter(GridTableView& view) : view_(view)
{
    setDynamicSortFilter(false);
}

void GridRowFilter::setFindText(const QString& text)
{
    find_ = text;
    invalidateFilter();
}

void GridRowFilter::setSortKeys(const std::vector<std::pair<int, bool>>& keys)
{
    keys_ = keys;
    if (keys_.empty())
        sort(-1);
    else {
        invalidate();
        sort(0);
    }
}

bool GridRowFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(sourceRow))
        return true;
    auto texto = [&](int column) {
        GridColumn* c = view_.column(column);
        const QModelIndex index = model.index(sourceRow, column);
        if (c && c->HasEditor && c->Editor == GridEditorKind::ImageComboBox) {
            const QString valor = index.data(DataSetTableModel::StoredValueRole).toString();
            for (const TSListaLookup& item : c->ListItems)
                if (item.Valor == valor)
                    return item.Texto;
        }
        return index.data(Qt::DisplayRole).toString();
    };
    for (const GridTableView::ColumnFilter& f : view_.filters()) {
        const int c = model.columnOfField(f.FieldName);
        if (c >= 0 && !texto(c).contains(f.Text, Qt::CaseInsensitive))
            return false;
    }
    const QString find = find_.trimmed();
    if (find.isEmpty())
        return true;
    // Every word must be found in some visible column.
    const QStringList words = find.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words) {
        bool found = false;
        for (int c = 0; c < model.columnCount() && !found; ++c) {
            GridColumn* col = view_.column(c);
            if (col && col->Visible)
                found = texto(c).contains(word, Qt::CaseInsensitive);
        }
        if (!found)
            return false;
    }
    return true;
}

bool GridRowFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const DataSetTableModel& model = view_.model();
    if (model.isInsertRow(left.row()) || model.isInsertRow(right.row()))
        return model.isInsertRow(right.row()) && !model.isInsertRow(left.row());
    for (const auto& [column, descending] : keys_) {
        platform::Field* f = model.fieldAt(column);
        const QVariant a = model.index(left.row(), column).data(DataSetTableModel::StoredValueRole);
        const QVariant b =
            model.index(right.row(), column).data(DataSetTableModel::StoredValueRole);
        const int c = f ? platform::fieldvalue::compare(f->dataType(), a, b, true)
                        : QString::localeAwareCompare(a.toString(), b.toString());
        if (c != 0)
            return descending ? c > 0 : c < 0;
    }
    return left.row() < right.row();
}

}  // namespace zol
