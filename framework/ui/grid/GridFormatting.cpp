// What the view paints over its cells' values: the formats of its conditional rules and
// the error marks of columns that validate what they show.

#include <QTableView>

#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Expression.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {

void GridTableView::applyFormatRules()
{
    // Drops the compiled conditions, which ruleMatches() compiles again on demand. cellFormat()
    // works out its result at each call, so a repaint is enough to bring in changed rules.
    expressions_.clear();
    table_->viewport()->update();
}

bool GridTableView::ruleMatches(const GridFormatRule& rule, int record) const
{
    platform::DataSet* ds = dataSet();
    if (!ds || !ds->active())
        return false;
    // Binds the record number into four callbacks, so that the free ruleMatches() can read the
    // record without knowing the view or the data set.
    FormatRuleRecord registro;
    registro.stored = [ds, record](const QString& campo) {
        const platform::Field* f = ds->findField(campo);
        return f ? ds->storedValueAt(record, *f) : QVariant();
    };
    registro.type = [ds](const QString& campo) {
        const platform::Field* f = ds->findField(campo);
        return f ? f->dataType() : platform::FieldType::String;
    };
    // Prefers the text of the view's own column; a field without a column falls back to the data
    // set's display text, and an unknown field to an empty string.
    registro.shown = [this, ds, record](const QString& campo) {
        if (const GridColumn* c = columnByField(campo))
            return textOfFilteredRow(filteredRowOfRecord(record), c);
        const platform::Field* f = ds->findField(campo);
        return f ? ds->displayTextAt(record, *f) : QString();
    };
    registro.test = [this, ds, record](const QString& texto) {
        // An expression that cannot be read meets nothing; the rules manager says why when
        // the rule is written.
        try {
            // Conditions are compiled against one data set, so the cache is emptied when the view
            // shows another one.
            if (expressionsOf_ != ds) {
                expressions_.clear();
                expressionsOf_ = ds;
            }
            // A compile that throws leaves this entry empty, so an empty entry means not compiled
            // yet.
            auto& compilada = expressions_[texto];
            if (!compilada)
                compilada = platform::Expression::compile(texto, *ds,
                                                          platform::Expression::Mode::Condition);
            return ds->testAt(record, *compilada);
        } catch (const std::exception&) {
            return false;
        }
    };
    return zol::ruleMatches(rule, registro);
}

CellFormat GridTableView::cellFormat(int row, const GridColumn* column) const
{
    CellFormat formato;
    if (formatRules.empty())
        return formato;
    const int record = recordOfRow(row);
    if (record < 0)
        return formato;
    // Order matters, since merge() adds to what earlier rules gave. A null column can still take
    // whole-row rules.
    for (const GridFormatRule& rule : formatRules) {
        const bool desteCampo =
            column && rule.FieldName.compare(column->FieldName, Qt::CaseInsensitive) == 0;
        if ((rule.WholeRow || desteCampo) && ruleMatches(rule, record))
            formato.merge(rule);
    }
    return formato;
}

std::optional<QString> GridTableView::validationError(int row, const GridColumn* column) const
{
    // An empty optional means no error; an error without a message still returns an empty string,
    // so callers must test the optional and not the text.
    if (!column || !column->ShowsValidationIcon || !column->OnValidateDrawValue)
        return std::nullopt;
    const int record = recordOfRow(row);
    platform::DataSet* ds = dataSet();
    const platform::Field* f = model_->fieldAt(indexOf(column));
    if (record < 0 || !ds || !f)
        return std::nullopt;
    // The handler receives the external form of the value, not the stored one.
    const QVariant valor =
        platform::fieldvalue::toExternal(f->dataType(), ds->storedValueAt(record, *f));
    QString mensagem;
    bool erro = false;
    column->OnValidateDrawValue(valor, mensagem, erro);
    if (!erro)
        return std::nullopt;
    return mensagem;
}

}  // namespace zol
