// The grid's columns from the data dictionary: captions, hints, read-only flags, editors
// and masks by the dictionary's control and field types; columns added and removed by field.

#include <QRegularExpression>
#include <optional>

#include "framework/data/QEPConnection.h"
#include "framework/data/table/DecimalMasks.h"
#include "framework/data/table/TTB.h"
#include "framework/library/DictionaryVocabulary.h"
#include "framework/library/Globals.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/FieldValue.h"

namespace zol {
namespace {

// The display format of a numeric column: the decimal kind's mask, or the grid's own format
// of the type; empty leaves the platform's.
QString mascaraDoTipo(const QString& tipo)
{
    // A type that tipoDecimal recognises takes the mask of its decimal kind; the rest go to
    // formatoNaGrade. aplicaEditor tests the result and writes DisplayFormat only when it is not
    // empty.
    const std::optional<TipoDecimal> decimal = tipoDecimal(tipo, true);
    return decimal ? MascaraDecimal(*decimal) : formatoNaGrade(tipo);
}

}  // namespace

// A view over a TTB whose table is in the dictionary answers with that one table and
// deControleCases false. Otherwise the names come from FTabelasControleCases and the flag is true.
// The flag is written on both paths, so the caller's value does not matter. A view without a
// dataset also takes the second path, because dynamic_cast of null gives null; v itself must not
// be null.
QStringList TQEPcxGrid::tabelasDicionarioDaView(GridTableView* v, bool& deControleCases) const
{
    deControleCases = false;
    if (const auto* tb = dynamic_cast<const TTB*>(v->dataSet());
        tb && TQEPConnection::PosTabela(tb->TabelaSemDB()) >= 0)
        return {tb->TabelaSemDB()};
    deControleCases = true;
    QStringList tabelas;
    // Comma and semicolon both separate, and blank pieces are dropped: "CLI; ;PROD," gives CLI and
    // PROD, the lone space falling to the trimmed test and the end piece to SkipEmptyParts.
    for (const QString& t : FTabelasControleCases.split(QRegularExpression(QStringLiteral("[,;]")),
                                                        Qt::SkipEmptyParts))
        if (!t.trimmed().isEmpty())
            tabelas << t.trimmed();
    return tabelas;
}

// Each column with a field name is matched to its dictionary entry, which then sets caption, hint,
// focus and editor. pForcarDisplay matters only for a view on its own dictionary table, whose
// captions are otherwise kept. A missing view or an empty table list changes nothing.
void TQEPcxGrid::CarregarPropriedadeCases(int pView, bool pForcarDisplay)
{
    GridTableView* v = view(pView);
    if (!v)
        return;
    bool deControleCases = false;
    const QStringList tabelas = tabelasDicionarioDaView(v, deControleCases);
    if (tabelas.isEmpty())
        return;
    UpdateGuard<TQEPcxGrid> update(*this);
    UpdateGuard<GridTableView> updateView(*v);
    // Kept so that the loop does not take CanFocus from the column that holds the focus at this
    // moment.
    GridColumn* focada = v->focusedColumn();
    for (int i = 0; i < v->columnCount(); ++i) {
        GridColumn& c = *v->column(i);
        if (c.FieldName.isEmpty())
            continue;
        const TSatrib* campo = nullptr;
        // The first table that has the field wins, so the order of names in FTabelasControleCases
        // decides when two tables share a field name.
        for (const QString& tabela : tabelas) {
            int indiceTabela = -1;
            const int indiceCampo = TQEPConnection::PosCampo(tabela, c.FieldName, indiceTabela);
            if (indiceCampo >= 0) {
                campo =
                    &XTabelasSistema[std::size_t(indiceTabela)].Campos[std::size_t(indiceCampo)];
                break;
            }
        }
        // A column with no dictionary entry keeps its caption, editor and flags as they are.
        if (!campo)
            continue;
        // The abbreviated list comes first, whatever the source of the tables. After it, Descricao
        // replaces the caption only for tables from FTabelasControleCases or when forced.
        if (FCamposDisplayAbreviado.contains(c.FieldName, Qt::CaseInsensitive))
            c.Caption = campo->DisplayAbreviado;
        else if (deControleCases || pForcarDisplay)
            c.Caption = campo->Descricao;
        c.HeaderHint = campo->hint;
        // This can only switch CanFocus off: a column that already refuses focus is skipped, even
        // if its field is writable.
        if (c.CanFocus && &c != focada)
            c.CanFocus = !campo->SomenteLeitura;
        // The field is looked up only in an open dataset; with null, aplicaEditor judges the
        // column by the dictionary's type instead.
        platform::DataSet* ds = v->dataSet();
        aplicaEditor(c, *campo, ds && ds->active() ? ds->findField(c.FieldName) : nullptr);
    }
}

// Works in three steps: a calculator for numeric fields without a control type, then the editor of
// the control type, then the text editor for a column still without one. field may be null.
void TQEPcxGrid::aplicaEditor(GridColumn& c, const TSatrib& campo, platform::Field* field)
{
    const std::optional<TipoControle> tipo = tipoControleExato(campo.TipoControle);
    // The control type must be empty, not just unknown: an unrecognised name skips the calculator
    // and ends at the last step. When the field is there its real type decides alone, so an open
    // field that is neither Float nor Currency gets no calculator, even if the dictionary calls it
    // numeric.
    if (!tipo && campo.TipoControle.isEmpty() &&
        (field ? field->dataType() == platform::FieldType::Float ||
                     field->dataType() == platform::FieldType::Currency
               : tipoNumericoNaGrade(campo.Tipo))) {
        c.setEditor(GridEditorKind::Calc);
        c.ReadOnly = campo.SomenteLeitura;
        if (const QString mascara = mascaraDoTipo(campo.Tipo); !mascara.isEmpty())
            c.DisplayFormat = mascara;
    }
    if (tipo)
        switch (*tipo) {
            case TipoControle::CheckBox: {
                c.setEditor(GridEditorKind::CheckBox);
                // "S;N" makes S the checked value and N the unchecked one. value() gives an empty
                // string for a missing part, so "S" alone leaves UncheckedValue empty instead of
                // failing.
                const QStringList valores = campo.PropriedadeControle.split(QLatin1Char(';'));
                c.CheckedValue = valores.value(0);
                c.UncheckedValue = valores.value(1);
                c.ReadOnly = campo.SomenteLeitura;
                break;
            }
            case TipoControle::LookupComboBox:
                // No items are set here: inicioEdicao calls carregaLookup each time a cell of this
                // column opens its combo.
                c.setEditor(GridEditorKind::ComboBox);
                break;
            case TipoControle::Pesquisa:
                c.setEditor(GridEditorKind::ButtonEdit);
                // Columns of this kind share the one action, so inicioEdicao sets its enabled
                // state again for the cell being opened.
                c.ButtonAction = xActionPesquisa;
                c.ReadOnly = campo.SomenteLeitura;
                break;
            case TipoControle::Memo:
                c.setEditor(GridEditorKind::Memo);
                c.ReadOnly = campo.SomenteLeitura;
                break;
            case TipoControle::Data:
                c.setEditor(GridEditorKind::Date);
                break;
            case TipoControle::DataHora:
                c.setEditor(GridEditorKind::DateTime);
                break;
            case TipoControle::Hora:
                c.setEditor(GridEditorKind::Time);
                break;
            case TipoControle::RTF:
                c.setEditor(GridEditorKind::RichEdit);
                c.ButtonAction = xAcRTF;
                c.ReadOnly = campo.SomenteLeitura;
                break;
            case TipoControle::Lista:
                c.setEditor(GridEditorKind::ImageComboBox);
                c.ListItems = campo.ValoresLista;
                c.ReadOnly = campo.SomenteLeitura;
                break;
            case TipoControle::Imagem:
                c.setEditor(GridEditorKind::Image);
                c.ImageFitMode = campo.PropriedadeControle;
                break;
            case TipoControle::SpinEdit:  // grids have none: the text editor below
                break;
        }
    // Reached by control types without a case of their own and by SpinEdit. A column that already
    // had an editor keeps it here.
    if (!c.HasEditor) {
        c.setEditor(GridEditorKind::Text);
        c.ReadOnly = campo.SomenteLeitura;
    } else if (c.Editor == GridEditorKind::Text && campo.SomenteLeitura) {
        // A column the set-up gave the plain editor before the data arrived still follows
        // the dictionary's read-only flag.
        c.ReadOnly = true;
    }
}

// The text is kept as given and its names are trimmed into the list that CarregarPropriedadeCases
// searches without regard to case. Each view is then reloaded with the captions forced: listed
// fields show DisplayAbreviado and the others Descricao, also where the view reads its own table.
void TQEPcxGrid::set_CamposDisplayAbreviado(const QString& campos)
{
    FCamposDisplayAbreviadoTexto = campos;
    for (const QString& campo : campos.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!campo.trimmed().isEmpty())
            FCamposDisplayAbreviado << campo.trimmed();
    for (int i = 0; i < viewCount(); ++i)
        CarregarPropriedadeCases(i, true);
}

// The column is found by the grid's object name plus the field name, so grid "grdItens" and field
// "CODIGO" give "grdItensCODIGO". An existing column is reused, not doubled. Returns null when
// there is no such view.
GridColumn* TQEPcxGrid::CriaCampo(const QString& pNomeCampo, bool pCarregarPropriedades, int pView,
                                  bool pBeginEndUpdate)
{
    GridTableView* v = view(pView);
    if (!v)
        return nullptr;
    // The guard is optional so that a caller adding many columns can hold its own. When present it
    // lasts to the return and covers applyColumns too.
    std::optional<UpdateGuard<GridTableView>> update;
    if (pBeginEndUpdate)
        update.emplace(*v);
    const QString nome = objectName() + pNomeCampo;
    GridColumn* c = v->columnByName(nome);
    if (!c) {
        c = v->addColumn(pNomeCampo, nome);
    } else {
        c->FieldName = pNomeCampo;
        c->Name = nome;
    }
    // In a banded view a column shows only under a band: a new one joins the first.
    if (auto* banded = qobject_cast<GridBandedTableView*>(v); banded && c->BandIndex < 0)
        banded->setColumnBand(c, banded->firstLeafBand());
    // Must come before the dictionary load, which may replace the text editor. Until setUpDone_
    // the column is left without one, and aplicaEditor makes the choice.
    if (!c->HasEditor && setUpDone_)
        c->setEditor(GridEditorKind::Text);
    if (pCarregarPropriedades)
        CarregarPropriedadeCases(pView, false);
    v->applyColumns();
    return c;
}

// The column is hidden, also from customization, but not deleted: pointers to it stay valid and
// CriaCampo still finds it by name. An unknown field is ignored.
void TQEPcxGrid::RemoverCampo(const QString& pNomeCampo, int pView)
{
    GridTableView* v = view(pView);
    if (!v)
        return;
    UpdateGuard<GridTableView> update(*v);
    if (GridColumn* c = v->columnByName(objectName() + pNomeCampo)) {
        c->Visible = false;
        c->VisibleForCustomization = false;
    }
}

int TQEPcxGrid::SelectedRecordCount() const
{
    // -1 tells a grid without a first view apart from a count of records.
    GridTableView* v = view(0);
    return v ? v->selectedRecordCount() : -1;
}

// pPosicaoRegistro counts within the selection, not within the data: with records 4 and 9
// selected, position 1 reads record 9 and position 2 gives an invalid QVariant. The column is the
// first whose FieldName matches exactly, case included.
QVariant TQEPcxGrid::GetValueField(int pPosicaoRegistro, const QString& pNomeColuna) const
{
    GridTableView* v = view(0);
    if (!v)
        return {};
    GridColumn* c = nullptr;
    for (int i = 0; i < v->columnCount() && !c; ++i)
        if (v->column(i)->FieldName == pNomeColuna)
            c = v->column(i);
    const QList<int> registros = v->selectedRecords();
    platform::DataSet* ds = v->dataSet();
    if (!c || !ds || pPosicaoRegistro < 0 || pPosicaoRegistro >= registros.size())
        return {};
    platform::Field* f = v->model().fieldAt(v->indexOf(c));
    if (!f)
        return {};
    return platform::fieldvalue::toExternal(f->dataType(),
                                            ds->storedValueAt(registros[pPosicaoRegistro], *f));
}

}  // namespace zol
