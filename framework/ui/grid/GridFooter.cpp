// The view's footer: the totals of its columns over the records shown.

#include <QLabel>
#include <algorithm>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/GridTableView_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {

void GridTableView::buildFooter()
{
    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("rodape"));
    footer_->setVisible(false);
}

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
            const platform::Field* f = mc >= 0 ? model_->fieldAt(mc) : nullptr;
            const double d =
                (f ? platform::fieldvalue::toExternal(f->dataType(), v) : v).toDouble();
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

}  // namespace zol
