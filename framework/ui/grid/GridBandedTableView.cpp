// The banded view: bands and the columns under them, the order that follows from both, and
// the fixed parts that stay while the rest scrolls.

#include "framework/ui/grid/GridBandedTableView.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/ui/grid/GridBandHeader.h"
#include "framework/ui/grid/GridFixedColumns.h"

namespace zol {

// Keeps a table's columns in the order, visibility and widths that a tree of bands asks for. Bands
// sit in one list and point to their parent by index; the walks up and down that tree serve the
// layout and the band header alike. Changes take hold through applyBands, which runs applyColumns
// and from there arrangeColumns, so code that edits a band through band() must call it afterwards.
// arranging_ marks the view's own column moves, so that a column changes band on sectionMoved just
// when the user dragged it. columnSpan and scrollingArea then report the resulting geometry.
GridBandedTableView::GridBandedTableView(const QString& name, QWidget* parent)
    : GridTableView(name, parent),
      header_(new GridBandHeader(*this)),
      leftPart_(new GridFixedColumns(*this, GridBandFixedKind::Left)),
      rightPart_(new GridFixedColumns(*this, GridBandFixedKind::Right))
{
    auto* box = static_cast<QVBoxLayout*>(layout());
    box->insertWidget(box->indexOf(tableView()), header_);
    // Per pixel, so that the scrolling columns slide under the fixed ones smoothly.
    tableView()->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* columns = tableView()->horizontalHeader();
    columns->viewport()->installEventFilter(this);
    connect(columns, &QHeaderView::sectionMoved, this, [this](int logical, int, int) {
        // sectionMoved also comes from moves made in code; taking those for a drop would change
        // bands during a layout.
        if (arranging_ || !draggingColumn_)
            return;
        adoptNeighbourBand(logical);
        applyBands();
    });
    const auto refresh = [this] {
        leftPart_->follow();
        rightPart_->follow();
        header_->update();
    };
    connect(columns, &QHeaderView::sectionResized, this, refresh);
    connect(columns, &QHeaderView::geometriesChanged, this, refresh);
    connect(tableView()->horizontalScrollBar(), &QScrollBar::valueChanged, this, refresh);
    connect(tableView()->horizontalScrollBar(), &QScrollBar::rangeChanged, this, refresh);
    // Grouping and ungrouping lay the rows out again and change how the table draws them.
    QAbstractItemModel* linhas = tableView()->model();
    connect(linhas, &QAbstractItemModel::layoutChanged, this, refresh);
    connect(linhas, &QAbstractItemModel::modelReset, this, refresh);
}

GridBandedTableView::~GridBandedTableView() = default;

int GridBandedTableView::addBand(const QString& caption, int parentIndex, const QString& name)
{
    GridBand b;
    b.Caption = caption;
    b.Name = name.isEmpty() ? objectName() + QStringLiteral("Band") + QString::number(bands_.size())
                            : name;
    // An unknown parent puts the band in the top row. Since a parent has to exist already, bands
    // added here can't form a loop.
    b.ParentIndex = parentIndex >= 0 && parentIndex < bandCount() ? parentIndex : -1;
    // Counted before the band is stored, so it lands after its siblings: with two there already it
    // gets position 2.
    b.Position = int(childrenOf(b.ParentIndex).size());
    bands_.push_back(b);
    applyBands();
    return bandCount() - 1;
}

int GridBandedTableView::bandByName(const QString& name) const
{
    for (int i = 0; i < bandCount(); ++i)
        if (bands_[std::size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void GridBandedTableView::setColumnBand(GridColumn* column, int bandIndex)
{
    if (!column || bandIndex < -1 || bandIndex >= bandCount())
        return;
    column->BandIndex = bandIndex;
    // At the end of its new band: after every column shown under it.
    const std::vector<GridColumn*> ordem = columnsInDisplayOrder();
    int destino = -1;
    for (int i = 0; i < int(ordem.size()); ++i)
        if (ordem[std::size_t(i)] != column && ordem[std::size_t(i)]->BandIndex == bandIndex)
            destino = i;
    arranging_ = true;
    if (destino >= 0) {
        const int atual = int(std::find(ordem.begin(), ordem.end(), column) - ordem.begin());
        // Moving right, the columns in between shift one to the left, so the last one's own index
        // is the place after it: from 0 with the last at 2, the target is 2. Moving left, nothing
        // before the target shifts: from 5, the target is 3.
        moveColumn(column, atual < destino ? destino : destino + 1);
    }
    arranging_ = false;
    applyBands();
}

bool GridBandedTableView::bandShown(int index) const
{
    // An index of -1 skips the loop and counts as shown, which suits columns without a band. guard
    // ends the walk if ParentIndex values ever form a loop.
    for (int guard = 0; index >= 0 && index < bandCount() && guard <= bandCount(); ++guard) {
        const GridBand& b = band(index);
        if (!b.Visible)
            return false;
        index = b.ParentIndex;
    }
    return true;
}

GridBandFixedKind GridBandedTableView::fixedKind(int index) const
{
    for (int guard = 0; index >= 0 && index < bandCount() && guard <= bandCount(); ++guard) {
        if (band(index).ParentIndex < 0)
            return band(index).Fixed;
        index = band(index).ParentIndex;
    }
    return GridBandFixedKind::None;
}

int GridBandedTableView::bandLevel(int index) const
{
    int level = 0;
    for (; index >= 0 && index < bandCount() && level <= bandCount(); ++level)
        index = band(index).ParentIndex;
    // The loop counts the steps until it leaves the tree: one for a top band, two for its child,
    // giving 0 and 1. An index of -1 takes no step and also gives 0.
    return std::max(0, level - 1);
}

int GridBandedTableView::bandDepth() const
{
    int depth = 0;
    for (int i = 0; i < bandCount(); ++i)
        if (bandShown(i))
            depth = std::max(depth, bandLevel(i) + 1);
    return depth;
}

std::vector<int> GridBandedTableView::childrenOf(int parent) const
{
    std::vector<int> filhos;
    for (int i = 0; i < bandCount(); ++i)
        if (band(i).ParentIndex == parent)
            filhos.push_back(i);
    std::stable_sort(filhos.begin(), filhos.end(),
                     [this](int a, int b) { return band(a).Position < band(b).Position; });
    return filhos;
}

void GridBandedTableView::collectLeaves(int parent, GridBandFixedKind group,
                                        std::vector<int>& out) const
{
    for (int filho : childrenOf(parent)) {
        // Fixed is compared in the top row alone, since nested bands follow their root. Hidden
        // bands are collected too, which keeps their columns in place for when they show again.
        if (parent < 0 && band(filho).Fixed != group)
            continue;
        if (childrenOf(filho).empty())
            out.push_back(filho);
        else
            collectLeaves(filho, group, out);
    }
}

std::vector<int> GridBandedTableView::leafBandsInDisplayOrder() const
{
    std::vector<int> folhas;
    for (GridBandFixedKind group :
         {GridBandFixedKind::Left, GridBandFixedKind::None, GridBandFixedKind::Right})
        collectLeaves(-1, group, folhas);
    return folhas;
}

int GridBandedTableView::firstLeafBand() const
{
    const std::vector<int> folhas = leafBandsInDisplayOrder();
    return folhas.empty() ? -1 : folhas.front();
}

void GridBandedTableView::moveBand(int index, int position)
{
    if (index < 0 || index >= bandCount())
        return;
    std::vector<int> irmaos = childrenOf(band(index).ParentIndex);
    irmaos.erase(std::find(irmaos.begin(), irmaos.end(), index));
    // position counts among the siblings without the moved band: of a, b, c, moving a to 1 gives
    // b, a, c. A value out of range goes to the nearer end, and renumbering from 0 leaves no gaps
    // or ties.
    position = std::clamp(position, 0, int(irmaos.size()));
    irmaos.insert(irmaos.begin() + position, index);
    for (int i = 0; i < int(irmaos.size()); ++i)
        band(irmaos[std::size_t(i)]).Position = i;
    applyBands();
}

// A column the user dropped among another band's columns joins that band: the band of the
// column on its left, or of the one on its right when it went first.
void GridBandedTableView::adoptNeighbourBand(int logicalColumn)
{
    GridColumn* movido = column(logicalColumn);
    if (!movido)
        return;
    const std::vector<GridColumn*> ordem = columnsInDisplayOrder();
    const auto it = std::find(ordem.begin(), ordem.end(), movido);
    // Hidden columns are passed over: the user can't see them and so didn't drop next to them.
    const auto visivel = [this](GridColumn* c) {
        return c->Visible && (c->BandIndex < 0 || bandShown(c->BandIndex));
    };
    for (auto left = std::make_reverse_iterator(it); left != ordem.rend(); ++left)
        if (visivel(*left)) {
            movido->BandIndex = (*left)->BandIndex;
            return;
        }
    for (auto right = it + 1; right != ordem.end(); ++right)
        if (visivel(*right)) {
            movido->BandIndex = (*right)->BandIndex;
            return;
        }
}

void GridBandedTableView::columnsApplied()
{
    // Stops a second layout from starting inside the first, should moving a column apply the
    // columns again.
    if (!arranging_)
        arrangeColumns();
}

void GridBandedTableView::detailPlaced()
{
    leftPart_->makeRoomForDetails();
    rightPart_->makeRoomForDetails();
}

void GridBandedTableView::applyBands()
{
    applyColumns();  // ends in arrangeColumns
}

// The columns of each band side by side, bands in their order; a column under a hidden band
// hides with it; a band's own width is shared among its columns.
void GridBandedTableView::arrangeColumns()
{
    arranging_ = true;
    // The present order decides the order within a band, so moves made by the user or by
    // setColumnBand survive the regrouping.
    const std::vector<GridColumn*> atual = columnsInDisplayOrder();
    std::vector<GridColumn*> ordem;
    for (int folha : leafBandsInDisplayOrder())
        for (GridColumn* c : atual)
            if (c->BandIndex == folha)
                ordem.push_back(c);
    for (GridColumn* c : atual)  // columns of no band (or of a band gone) close the view
        if (std::find(ordem.begin(), ordem.end(), c) == ordem.end())
            ordem.push_back(c);
    for (int i = 0; i < int(ordem.size()); ++i)
        moveColumn(ordem[std::size_t(i)], i);

    QTableView* table = tableView();
    std::vector<GridColumn*> mostradas;
    for (GridColumn* c : ordem) {
        const bool bandaVisivel = c->BandIndex < 0 || bandShown(c->BandIndex);
        // The column's own Visible is left alone, so it comes back with its band unless it was
        // hidden itself.
        table->setColumnHidden(indexOf(c), !c->Visible || !bandaVisivel);
        if (c->Visible && bandaVisivel)
            mostradas.push_back(c);
    }
    // Bands of the top row first, so that a nested band's own width has the last word.
    std::vector<int> porNivel;
    for (int b = 0; b < bandCount(); ++b)
        if (band(b).Width > 0 && bandShown(b))
            porNivel.push_back(b);
    std::stable_sort(porNivel.begin(), porNivel.end(),
                     [this](int a, int b) { return bandLevel(a) < bandLevel(b); });
    for (int b : porNivel) {
        std::vector<GridColumn*> colunas;
        int soma = 0;
        for (GridColumn* c : mostradas) {
            const std::vector<int> cadeia = bandChain(c->BandIndex);
            if (std::find(cadeia.begin(), cadeia.end(), b) != cadeia.end()) {
                colunas.push_back(c);
                soma += std::max(1, c->Width);
            }
        }
        const int largura = band(b).Width;
        if (colunas.empty() || soma == largura)
            continue;
        // Integer division drops fractions, so the last column takes what is left: 100, 50 and 50
        // under a band of 301 become 150, 75 and 76.
        int resto = largura;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            GridColumn* c = colunas[i];
            const int parte =
                i + 1 == colunas.size() ? resto : std::max(1, c->Width) * largura / soma;
            // No column is set below 8 pixels, so under a very narrow band they may add up to more
            // than its width. The value is kept in the column, where the pass for a nested band
            // reads it.
            c->Width = std::max(8, parte);
            resto -= c->Width;
            table->setColumnWidth(indexOf(c), c->Width);
        }
    }
    arranging_ = false;
    leftPart_->follow();
    rightPart_->follow();
    header_->setVisible(bandCount() > 0);
    // The number of header rows may have changed, and with it the height the layout must give.
    header_->updateGeometry();
    header_->update();
}

std::vector<int> GridBandedTableView::bandChain(int index) const
{
    std::vector<int> cadeia;
    // Parents go in at the front, which puts the top band first. A column without a band has an
    // empty chain, and the size check ends the walk on a loop.
    for (; index >= 0 && index < bandCount() && int(cadeia.size()) <= bandCount();
         index = band(index).ParentIndex)
        cadeia.insert(cadeia.begin(), index);
    return cadeia;
}

std::vector<std::vector<GridBandedTableView::HeaderSpan>> GridBandedTableView::bandHeaderRows(
    const std::vector<GridColumn*>& columns) const
{
    std::vector<std::vector<HeaderSpan>> linhas(static_cast<std::size_t>(bandDepth()));
    for (std::size_t linha = 0; linha < linhas.size(); ++linha) {
        auto& spans = linhas[linha];
        // -1 stands for no band, so the start value has to be another one for the first column to
        // open a span.
        int anterior = -2;
        for (int i = 0; i < int(columns.size()); ++i) {
            const std::vector<int> cadeia = bandChain(columns[std::size_t(i)]->BandIndex);
            // A band of fewer levels reaches down through the rows below it, captioned once.
            const int b = cadeia.empty() ? -1 : cadeia[std::min(linha, cadeia.size() - 1)];
            if (b == anterior) {
                ++spans.back().columnCount;
                continue;
            }
            // For a band A without children beside B holding C and D, one column each, the first
            // row gives A over 1 and B over 2, the second a blank, C and D.
            spans.push_back({b >= 0 && linha < cadeia.size() ? band(b).Caption : QString(), i, 1});
            anterior = b;
        }
    }
    return linhas;
}

std::pair<int, int> GridBandedTableView::scrollingArea() const
{
    const QTableView* table = tableView();
    const int x0 = table->viewport()->geometry().left();
    const int inicio = x0 + leftPart_->fixedWidth();
    const int fim = rightPart_->fixedWidth() > 0 ? rightPart_->geometry().left()
                                                 : x0 + table->viewport()->width();
    // When the fixed parts leave no room between them, the stretch is empty and not negative.
    return {table->x() + inicio, table->x() + std::max(inicio, fim)};
}

std::pair<int, int> GridBandedTableView::columnSpan(int logicalColumn) const
{
    const QTableView* table = tableView();
    const QHeaderView* header = table->horizontalHeader();
    if (logicalColumn < 0 || logicalColumn >= header->count() ||
        header->isSectionHidden(logicalColumn))
        return {0, 0};
    const GridColumn* c = column(logicalColumn);
    const GridBandFixedKind lado = c && c->BandIndex >= 0 && c->BandIndex < bandCount()
                                       ? fixedKind(c->BandIndex)
                                       : GridBandFixedKind::None;
    const int largura = header->sectionSize(logicalColumn);
    // A fixed column is placed by its part, so it doesn't follow the scroll bar. While that part
    // is hidden, the table's own header position is used.
    if (lado != GridBandFixedKind::None) {
        const GridFixedColumns* parte = lado == GridBandFixedKind::Left ? leftPart_ : rightPart_;
        if (parte->isVisible())
            return {table->x() + parte->geometry().left() + parte->columnX(logicalColumn), largura};
    }
    return {table->x() + table->viewport()->geometry().left() +
                header->sectionViewportPosition(logicalColumn),
            largura};
}

bool GridBandedTableView::columnStays(int logical) const
{
    const GridColumn* c = column(logical);
    if (!c || c->BandIndex < 0 || c->BandIndex >= bandCount())
        return false;
    const GridBandFixedKind lado = fixedKind(c->BandIndex);
    return lado != GridBandFixedKind::None && fixedPart(lado) && fixedPart(lado)->isVisible();
}

bool GridBandedTableView::showsGroupCaption(const QWidget* table) const
{
    if (table == rightPart_)
        return false;
    // Between the left part and the table the caption shows once: in the left part when it has
    // width, otherwise in the table.
    if (table == tableView())
        return !fixedPart(GridBandFixedKind::Left);
    return true;
}

QWidget* GridBandedTableView::fixedPart(GridBandFixedKind side) const
{
    GridFixedColumns* parte = side == GridBandFixedKind::Left    ? leftPart_
                              : side == GridBandFixedKind::Right ? rightPart_
                                                                 : nullptr;
    return parte && parte->fixedWidth() > 0 ? parte : nullptr;
}

// Only a column the user drags changes band; the view's own moves keep every column's band.
bool GridBandedTableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == tableView()->horizontalHeader()->viewport()) {
        // The filter sees the release before the header does, and the header moves the section
        // while handling it. Clearing the flag at once would make that move look like one from
        // code, so it waits for the next turn of the event loop.
        if (event->type() == QEvent::MouseButtonPress)
            draggingColumn_ = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            QTimer::singleShot(0, this, [this] { draggingColumn_ = false; });
    }
    return GridTableView::eventFilter(watched, event);
}

void GridBandedTableView::resizeEvent(QResizeEvent* event)
{
    GridTableView::resizeEvent(event);
    leftPart_->follow();
    rightPart_->follow();
}

}  // namespace zol
