// The view's footer: the summaries of its columns over the records shown, each under its
// column.

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"

namespace zol {

GridFooterBar::GridFooterBar(GridTableView& view) : QWidget(&view), view_(view)
{
    setObjectName(QStringLiteral("rodape"));
    setVisible(false);
}

// A line for each summary of the column that has most.
QSize GridFooterBar::sizeHint() const
{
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
    QTableView* table = view_.tableView();
    const QHeaderView* header = table->horizontalHeader();
    // The columns' places in the table's viewport, in this widget's coordinates.
    const QRect area(table->viewport()->mapTo(&view_, QPoint(0, 0)).x() - x(), 0,
                     table->viewport()->width(), height());
    p.setClipRect(area);
    p.setPen(palette().color(QPalette::WindowText));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const QString texto = view_.footerText(view_.column(logical));
        if (texto.isEmpty())
            continue;
        const QRect celula(area.left() + header->sectionViewportPosition(logical) + 3, 0,
                           header->sectionSize(logical) - 6, height());
        QStringList linhas = texto.split(QLatin1Char('\n'));
        // A narrow column keeps the values and lets the captions go.
        for (QString& linha : linhas)
            if (fontMetrics().horizontalAdvance(linha) > celula.width())
                linha = fontMetrics().elidedText(linha.section(QStringLiteral(": "), 1),
                                                 Qt::ElideLeft, celula.width());
        p.drawText(celula, Qt::AlignVCenter | Qt::AlignRight, linhas.join(QLatin1Char('\n')));
    }
}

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

void GridTableView::updateFooter()
{
    groupTexts_.clear();
    footer_->setVisible(!footerSummaries.empty());
    footer_->updateGeometry();
    footer_->update();
    if (isGrouped())
        table_->viewport()->update();
}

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

QString GridTableView::summaryOfRecords(SummaryKind kind, const GridColumn* c, int first,
                                        int last) const
{
    if (!c && kind != SummaryKind::Count)
        return {};
    return summaryText(kind, summarySource(c), first, last,
                       [this](int r) { return recordOfFilteredRow(r) >= 0; });
}

QString GridTableView::footerText(const GridColumn* column) const
{
    if (!column)
        return {};
    // A count of the rows themselves goes under the first column shown.
    const std::vector<GridColumn*> ordem = columnsInDisplayOrder();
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
