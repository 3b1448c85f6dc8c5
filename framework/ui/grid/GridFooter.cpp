// The view's footer: the summaries of its columns over the records shown, each under its
// column.

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "framework/ui/export/TableSnapshot.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"

namespace zol {

GridFooterBar::GridFooterBar(GridTableView& view) : QWidget(&view), view_(view)
{
    setObjectName(QStringLiteral("rodape"));
    // Hidden explicitly, so showing the view does not bring it up; updateFooter decides when it
    // appears.
    setVisible(false);
}

// A line for each summary of the column that has most.
QSize GridFooterBar::sizeHint() const
{
    // Starts at 1, so a view without columns or summaries still gets the height of one line. A
    // column with three summaries has two line breaks, hence 3 lines: with a font 16 pixels high
    // the bar asks for 3 * 16 + 8 = 56.
    qsizetype linhas = 1;
    for (int i = 0; i < view_.columnCount(); ++i)
        linhas = std::max(linhas, view_.footerText(view_.column(i)).count(QLatin1Char('\n')) + 1);
    return {QWidget::sizeHint().width(), int(linhas) * fontMetrics().height() + 8};
}

void GridFooterBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window).darker(104));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(rect().topLeft(), rect().topRight());
    const QHeaderView* header = view_.tableView()->horizontalHeader();
    // The scrolling columns pass under the ones that stay (a banded view's fixed bands).
    const auto [inicio, fim] = view_.scrollingExtent();
    // Two passes over the same sections: first the scrolling columns, clipped to the strip they
    // scroll in, then the ones that stay, over the whole bar. Without the clip, a scrolled
    // column's text would run under a fixed column's.
    for (bool fixas : {false, true}) {
        p.setClipRect(fixas ? rect() : QRect(inicio - x(), 0, fim - inicio, height()));
        p.setPen(palette().color(QPalette::WindowText));
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical) || view_.columnStays(logical) != fixas)
                continue;
            const QString texto = view_.footerText(view_.column(logical));
            if (texto.isEmpty())
                continue;
            const auto [esquerda, largura] = view_.columnExtent(logical);
            // Column extents are in the view's coordinates, so the bar's own x is taken off. The
            // text keeps 3 pixels free on each side: a column at 100, 80 wide, in a bar at x 0
            // gives a cell from 103, 74 wide.
            const QRect celula(esquerda - x() + 3, 0, largura - 6, height());
            QStringList linhas = texto.split(QLatin1Char('\n'));
            // A narrow column keeps the values and lets the captions go.
            for (QString& linha : linhas)
                if (fontMetrics().horizontalAdvance(linha) > celula.width())
                    linha = fontMetrics().elidedText(linha.section(QStringLiteral(": "), 1),
                                                     Qt::ElideLeft, celula.width());
            p.drawText(celula, Qt::AlignVCenter | Qt::AlignRight, linhas.join(QLatin1Char('\n')));
        }
    }
}

void GridFooterBar::contextMenuEvent(QContextMenuEvent* event)
{
    GridColumn* c = view_.footerColumnAt(event->pos().x());
    if (!c)
        return;
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each one
    // would stay as a child of the view until the view goes.
    QMenu* menu = view_.footerMenu(c);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// Needs table_ to exist already. The footer paints from the header's live positions and keeps none
// of its own, so whatever moves a section has to repaint it: resizing, reordering, a new header
// layout or sideways scrolling. With footer_ as context, the connections end with it.
void GridTableView::buildFooter()
{
    footer_ = new GridFooterBar(*this);
    QHeaderView* header = table_->horizontalHeader();
    auto redesenha = [this] { footer_->update(); };
    connect(header, &QHeaderView::sectionResized, footer_, redesenha);
    connect(header, &QHeaderView::sectionMoved, footer_, redesenha);
    connect(header, &QHeaderView::geometriesChanged, footer_, redesenha);
    connect(table_->horizontalScrollBar(), &QScrollBar::valueChanged, footer_, redesenha);
}

QWidget* GridTableView::footer() const
{
    return footer_;
}

// Takes an x inside the footer and answers the column drawn there, or null past the last one. It
// tests in the reverse order of painting, so where a staying column covers a scrolling one, the
// one on top is found.
GridColumn* GridTableView::footerColumnAt(int x) const
{
    const int emView = x + footer_->x();
    const auto [inicio, fim] = scrollingExtent();
    const QHeaderView* header = table_->horizontalHeader();
    // The columns that stay lie over the scrolling ones.
    for (bool fixas : {true, false})
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical) || columnStays(logical) != fixas)
                continue;
            const auto [esquerda, largura] = columnExtent(logical);
            // The right edge is exclusive, so neighbours never both claim a pixel: a column at
            // 100, 80 wide, takes 100 to 179. A scrolling column also has to be hit inside the
            // scrolling strip, as it is clipped to it when painted.
            if (emView >= esquerda && emView < esquerda + largura &&
                (fixas || (emView >= inicio && emView < fim)))
                return column(logical);
        }
    return nullptr;
}

// Left edge and width in the view's coordinates, which painting and footerColumnAt both rely on.
// The left edge falls before the viewport's when the column is partly scrolled out. A hidden or
// unknown column has zero width, so no x ever hits it.
std::pair<int, int> GridTableView::columnExtent(int logical) const
{
    const QHeaderView* header = table_->horizontalHeader();
    if (logical < 0 || logical >= header->count() || header->isSectionHidden(logical))
        return {0, 0};
    return {table_->x() + table_->viewport()->x() + header->sectionViewportPosition(logical),
            header->sectionSize(logical)};
}

// The second value is one past the last pixel, so the difference of the two is the width.
std::pair<int, int> GridTableView::scrollingExtent() const
{
    const int x0 = table_->x() + table_->viewport()->x();
    return {x0, x0 + table_->viewport()->width()};
}

// Turning this off does not hide a footer that has summaries; it only stops an empty one from
// being kept open.
void GridTableView::setFooterShown(bool on)
{
    footerShown_ = on;
    updateFooter();
}

// The first summary of the field whose kind can be read; entries of unknown kind are passed over.
// A field may have several, but the menu can check only this one.
std::optional<SummaryKind> GridTableView::footerSummaryOf(const GridColumn* c) const
{
    if (!c || c->FieldName.isEmpty())
        return std::nullopt;
    for (const GridSummary& s : footerSummaries)
        if (s.FieldName.compare(c->FieldName, Qt::CaseInsensitive) == 0)
            if (const std::optional<SummaryKind> kind = summaryKind(s.Kind))
                return kind;
    return std::nullopt;
}

// Replaces every summary of the column's field by at most one, put at the end of the list: with
// SUM and MAX there, choosing Min leaves a single MIN. Other fields' entries, and those with no
// field, keep their order.
void GridTableView::setFooterSummaryOf(const GridColumn* c, std::optional<SummaryKind> kind)
{
    if (!c || c->FieldName.isEmpty())
        return;
    std::vector<GridSummary> resumos;
    for (const GridSummary& s : footerSummaries)
        if (s.FieldName.compare(c->FieldName, Qt::CaseInsensitive) != 0)
            resumos.push_back(s);
    // Indexed by the number of the kind, so the order must follow SummaryKind's declaration, and
    // summaryKind must be able to read each text back.
    static const QString chaves[] = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                     QStringLiteral("AVG"), QStringLiteral("MIN"),
                                     QStringLiteral("MAX")};
    if (kind)
        resumos.push_back({c->FieldName, chaves[int(*kind)]});
    footerSummaries = resumos;
    // The footer stays where the user made a choice in it, also after "Nenhum".
    footerShown_ = true;
    updateFooter();
}

// The menu is a child of the view, but the caller shows it and has it deleted.
QMenu* GridTableView::footerMenu(GridColumn* c)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("menuRodape"));
    auto* grupo = new QActionGroup(menu);
    const platform::Field* f = model_->fieldAt(indexOf(c));
    const bool numeros = f && isNumeric(f->dataType());
    const std::optional<SummaryKind> atual = footerSummaryOf(c);
    QPointer<GridTableView> v(this);
    const auto item = [&](const QString& texto, std::optional<SummaryKind> kind, bool pode) {
        // The menu stays open without blocking, so the column may be gone by the time an item is
        // chosen: it is looked up again before its pointer is used.
        QAction* a = menu->addAction(texto, menu, [v, c, kind] {
            if (v && v->indexOf(c) >= 0)
                v->setFooterSummaryOf(c, kind);
        });
        a->setCheckable(true);
        // Both sides are optional, so "Nenhum" is the checked item when the column has no summary.
        a->setChecked(atual == kind);
        a->setEnabled(pode && !c->FieldName.isEmpty());
        grupo->addAction(a);
    };
    // Sums and averages of numbers only; the least and the greatest of anything that sorts.
    item(summaryKindCaption(SummaryKind::Sum), SummaryKind::Sum, numeros);
    item(summaryKindCaption(SummaryKind::Min), SummaryKind::Min, true);
    item(summaryKindCaption(SummaryKind::Max), SummaryKind::Max, true);
    item(summaryKindCaption(SummaryKind::Count), SummaryKind::Count, true);
    item(summaryKindCaption(SummaryKind::Average), SummaryKind::Average, numeros);
    item(QStringLiteral("Nenhum"), std::nullopt, true);
    return menu;
}

// Has to run after any change to the summaries or to the rows shown, as refilterRows does at its
// end.
void GridTableView::updateFooter()
{
    groupTexts_.clear();
    footer_->setVisible(footerShown_ || !footerSummaries.empty());
    // The height depends on how many summaries a column has; the layout asks for sizeHint again
    // only when told to.
    footer_->updateGeometry();
    footer_->update();
    if (isGrouped())
        table_->viewport()->update();
}

// Rows given to these functions are filtered rows, not the model's. The functions hold the view
// and the column by pointer, so the source must not outlive either. Without a column it stays at
// its defaults, which suffices for counting rows; a column without a field is treated as text.
SummarySource GridTableView::summarySource(const GridColumn* c) const
{
    SummarySource fonte;
    if (!c)
        return fonte;
    const int mc = indexOf(c);
    const platform::Field* f = model_->fieldAt(mc);
    fonte.type = f ? f->dataType() : platform::FieldType::String;
    fonte.stored = [this, mc](int r) {
        return proxy_->index(r, mc).data(DataSetTableModel::StoredValueRole);
    };
    fonte.shown = [this, c](int r) { return textOfFilteredRow(r, c); };
    fonte.displayFormat = c->DisplayFormat;
    return fonte;
}

// Both ends are included, so an empty view is asked for 0 to -1. Rows that stand for no record are
// left out by the last function. Without a column only a count makes sense; other kinds give an
// empty text.
QString GridTableView::summaryOfRecords(SummaryKind kind, const GridColumn* c, int first,
                                        int last) const
{
    if (!c && kind != SummaryKind::Count)
        return {};
    return summaryText(kind, summarySource(c), first, last,
                       [this](int r) { return recordOfFilteredRow(r) >= 0; });
}

// One line per summary, in the order of footerSummaries, ready for painting under the column. The
// results are worked out over all shown rows on each call, and both sizeHint and paintEvent call
// this for the columns.
QString GridTableView::footerText(const GridColumn* column) const
{
    if (!column)
        return {};
    // A count of the rows themselves goes under the first column shown.
    const std::vector<GridColumn*> ordem = columnsInDisplayOrder();
    // First in display order, not in logical order, so the count moves when the user drags another
    // column to the front.
    const auto primeira =
        std::find_if(ordem.begin(), ordem.end(), [](GridColumn* c) { return c->Visible; });
    QStringList textos;
    for (const GridSummary& s : footerSummaries) {
        const std::optional<SummaryKind> kind = summaryKind(s.Kind);
        if (!kind)
            continue;
        GridColumn* c = s.FieldName.isEmpty() ? nullptr : columnByField(s.FieldName);
        const bool aqui =
            c ? c == column
              : primeira != ordem.end() && *primeira == column && *kind == SummaryKind::Count;
        if (aqui)
            textos << summaryKindCaption(*kind) + QStringLiteral(": ") +
                          summaryOfRecords(*kind, c, 0, proxy_->rowCount() - 1);
    }
    return textos.join(QLatin1Char('\n'));
}

// The whole footer as a single line, with the column's caption after the kind since no position
// tells them apart here. Visibility is not tested, so a hidden column's summary is included
// although the bar does not paint it.
QString GridTableView::footerText() const
{
    QStringList partes;
    for (const GridSummary& s : footerSummaries) {
        const std::optional<SummaryKind> kind = summaryKind(s.Kind);
        if (!kind)
            continue;
        GridColumn* c = s.FieldName.isEmpty() ? nullptr : columnByField(s.FieldName);
        if (!c && *kind != SummaryKind::Count)
            continue;
        const QString caption =
            c ? QLatin1Char(' ') + model_->headerData(indexOf(c), Qt::Horizontal).toString()
              : QString();
        partes << summaryKindCaption(*kind) + caption + QStringLiteral(": ") +
                      summaryOfRecords(*kind, c, 0, proxy_->rowCount() - 1);
    }
    return partes.join(QStringLiteral("   "));
}

}  // namespace zol
