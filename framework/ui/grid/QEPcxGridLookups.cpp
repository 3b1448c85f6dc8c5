// Search and lookup columns: the search window a column's button opens, and the lookup
// combo's list and the fields its choice fills.

#include <QComboBox>
#include <QRegularExpression>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/QEPConnection.h"
#include "framework/data/ZOLQuery.h"
#include "framework/data/table/TTB.h"
#include "framework/library/Globals.h"
#include "framework/ui/fields/DictionarySearch.h"
#include "framework/ui/fields/LookupSupport.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "platform/core/ErrorMessage.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {

// The handler in OnAntesInicarPesquisa runs before the data set is checked, so it fires even when
// the table is not a TTB and no search follows.
void TQEPcxGrid::executaPesquisa()
{
    GridTableView* v = activeView();
    GridColumn* c = v ? v->focusedColumn() : nullptr;
    if (!c)
        return;
    const QString campo = c->FieldName;
    QString filtro;
    if (OnAntesInicarPesquisa)
        OnAntesInicarPesquisa(c, campo, filtro);
    // Only a framework table knows its dictionary fields.
    auto* tabela = dynamic_cast<TTB*>(v->dataSet());
    if (!tabela)
        return;
    // The lambda holds the locals by reference, so it must be called before this method returns.
    ExecutaPesquisaDoCampo(*tabela, campo, filtro, [&](const QString& valor) {
        if (OnDepoisPesquisa)
            OnDepoisPesquisa(c, campo, valor);
    });
}

// ================================================================ lookup columns

void TQEPcxGrid::carregaLookup(GridTableView* v, QWidget* editor)
{
    GridColumn* c = v->focusedColumn();
    XLookupColuna = c;
    auto* tabela = dynamic_cast<TTB*>(v->dataSet());
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!c || !tabela || !combo)
        return;
    int indiceTabela = -1;
    const int indiceCampo =
        TQEPConnection::PosCampo(tabela->TabelaSemDB(), c->FieldName.toUpper(), indiceTabela);
    if (indiceCampo < 0)
        return;
    // indiceTabela is an output of PosCampo and is used as an index only once indiceCampo is known
    // not to be negative.
    const QString propriedade = XTabelasSistema[std::size_t(indiceTabela)]
                                    .Campos[std::size_t(indiceCampo)]
                                    .PropriedadeControle;
    if (propriedade.trimmed().isEmpty())
        return;
    // Clearing the combo also clears what the user has typed, so the text is kept and put back
    // after the list is filled.
    const QString texto = combo->currentText();
    combo->clear();
    c->ComboItems.clear();
    const QStringList partes = propriedade.split(QLatin1Char('|'));
    if (partes.size() < 3)
        return;
    xLookupCampoPesquisa = partes[0].trimmed();
    XLookupQuery = partes[1];
    XLookupCamposRetorno = partes[2];
    // One query serves the lookups of the grid and is left in place, as validaLookup finds the
    // chosen row in it.
    if (!fdQueryLookup)
        fdQueryLookup = std::make_unique<TZOLQuery>(XConexao, QStringLiteral("fdQueryLookup"));
    const QStringList itens =
        AbreListaLookup(*fdQueryLookup, XLookupQuery, *tabela, xLookupCampoPesquisa);
    c->ComboItems = itens;
    combo->addItems(itens);
    combo->setEditText(texto);
}

// Returns the text that was accepted, or an empty one. A text counts only if it is in ComboItems
// and a row of the lookup query has it; otherwise the return fields and the column's own field are
// emptied.
QString TQEPcxGrid::validaLookup(GridTableView* v, GridColumn* c, const QString& editado)
{
    platform::DataSet* ds = v->dataSet();
    if (!ds || !c)
        return {};
    QString texto = c->ComboItems.contains(editado) ? editado : QString();
    const bool consulta =
        fdQueryLookup && fdQueryLookup->active() && !xLookupCampoPesquisa.isEmpty();
    // locate() does more than test: it puts the query on the chosen row, from which the loop below
    // reads its values.
    if (!texto.isEmpty() && (!consulta || !fdQueryLookup->locate(xLookupCampoPesquisa, texto)))
        texto.clear();
    try {
        // Only a data set in Browse changes state here; one already in edit or insert goes on with
        // its record. A negative focused index means no record has the focus, so a new one is
        // appended.
        if (v->focusedRecordIndex() < 0 && ds->state() == platform::DataSetState::Browse)
            ds->append();
        else if (ds->state() == platform::DataSetState::Browse)
            ds->edit();
        const auto retorno =
            ParesDeCampos(XLookupCamposRetorno, QRegularExpression(QStringLiteral("[,;]")));
        for (const auto& [campoGrade, campoConsulta] : retorno) {
            platform::Field& destino = ds->fieldByName(campoGrade);
            if (!texto.isEmpty()) {
                const QVariant valor = fdQueryLookup->fieldByName(campoConsulta).value();
                // An equal value is not written again, so setValue runs only for a real change.
                if (destino.value() != valor)
                    destino.setValue(valor);
            } else {
                destino.clear();
            }
        }
        // The column's own field comes last, so it ends with the accepted text even if the return
        // list names it too.
        ds->fieldByName(c->FieldName).setAsString(texto);
    } catch (const platform::SilentAbort&) {
    } catch (const std::exception& e) {
        // The error goes to the view's handler, when there is one, and the text is returned all
        // the same. A SilentAbort is dropped without a word.
        if (v->onError)
            v->onError(platform::errorMessage(e));
    }
    return texto;
}

}  // namespace zol
