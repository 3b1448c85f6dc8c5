/*
 * Turns a grid view into a plain table of columns, rows and footer that can be written out without
 * the view. A snapshot of one view takes its shown columns, then walks the records in the view's
 * order, with a caption row before each group's records. The version with levels starts from the
 * master's snapshot, widens it with the columns of each detail level, and moves the dataset from
 * one master record to the next so that each level can be snapshot in turn. That walk depends on
 * the record rows and the list of records being in the same order, and it ends by going back to
 * the starting bookmark.
 */
#include "framework/ui/grid/GridSnapshot.h"

#include <QScopeGuard>
#include <exception>

#include "framework/ui/grid/GridBandedTableView.h"
#include "framework/ui/grid/GridGrouping.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace zol {
namespace {

// The columns an export writes: the ones shown, in their order.
std::vector<GridColumn*> shownColumns(GridTableView& v)
{
    std::vector<GridColumn*> colunas;
    auto* bandada = qobject_cast<GridBandedTableView*>(&v);
    // A column of a banded view also needs its band shown; a negative BandIndex means it is in no
    // band and depends on Visible alone.
    for (GridColumn* c : v.columnsInDisplayOrder())
        if (c->Visible && (!bandada || c->BandIndex < 0 || bandada->bandShown(c->BandIndex)))
            colunas.push_back(c);
    return colunas;
}

// campos runs parallel to colunas, with null for a column without a field. Each column adds one
// text and one value, so both lists have equal length, which snapshotWithLevels counts on when it
// copies them by position.
TableSnapshot::Row recordRow(GridTableView& v, const std::vector<GridColumn*>& colunas,
                             const std::vector<platform::Field*>& campos, int registro)
{
    platform::DataSet* ds = v.dataSet();
    TableSnapshot::Row row;
    for (std::size_t i = 0; i < colunas.size(); ++i) {
        row.texts << v.recordText(registro, colunas[i]);
        platform::Field* f = campos[i];
        // With a field the value keeps its type through the stored value; without one the shown
        // text stands in for it.
        row.values << (f && ds ? exportValue(f->dataType(), ds->storedValueAt(registro, *f))
                               : QVariant(row.texts.back()));
    }
    return row;
}

}  // namespace

TableSnapshot snapshotOfView(GridTableView& v)
{
    TableSnapshot t;
    t.name = v.name();
    const std::vector<GridColumn*> colunas = shownColumns(v);
    std::vector<platform::Field*> campos;
    for (GridColumn* c : colunas) {
        platform::Field* f = v.model().fieldAt(v.indexOf(c));
        campos.push_back(f);
        // The field's name identifies the column, or the column's own name when it has no field;
        // without a field the type is String, matching the text used as its value.
        t.columns.push_back({c->FieldName.isEmpty() ? c->Name : c->FieldName,
                             v.model().headerData(v.indexOf(c), Qt::Horizontal).toString(),
                             f ? f->dataType() : platform::FieldType::String});
    }
    if (auto* bandada = qobject_cast<GridBandedTableView*>(&v))
        for (const auto& spans : bandada->bandHeaderRows(colunas)) {
            auto& linha = t.spanRows.emplace_back();
            for (const auto& span : spans)
                linha.push_back({span.caption, span.firstColumn, span.columnCount});
        }

    const auto registro = [&](int ordem) {
        // A position without a record gives a negative number and adds no row. snapshotWithLevels
        // makes the same test, which keeps its list of records level with these rows.
        const int r = v.recordInOrder(ordem);
        if (r >= 0)
            t.rows.push_back(recordRow(v, colunas, campos, r));
    };
    const GridGroupModel& grupos = v.groups();
    if (!v.isGrouped()) {
        for (int i = 0; i < v.recordCount(); ++i)
            registro(i);
    } else {
        // The groups are kept parent before child, siblings in the view's order: each
        // group's row, then its records under the last level.
        const int niveis = int(grupos.groupColumns().size());
        for (int g = 0; g < grupos.groupCount(); ++g) {
            const GridGroupModel::Group& grupo = grupos.group(g);
            TableSnapshot::Row linha;
            // A group row holds just its caption, with no values and no cell per column.
            linha.texts << v.groupCaption(g);
            linha.groupLevel = grupo.level;
            t.rows.push_back(linha);
            // An outer group spans the same records as the groups inside it: with an outer group
            // over 0 to 9 and inner ones over 0 to 3 and 4 to 9, writing at both levels would give
            // each record twice.
            if (grupo.level == niveis - 1)
                for (int i = grupo.first; i <= grupo.last; ++i)
                    registro(i);
        }
    }

    if (v.footerShown()) {
        QStringList rodape;
        bool algum = false;
        for (GridColumn* c : colunas) {
            rodape << v.footerText(c);
            algum = algum || !rodape.back().isEmpty();
        }
        // A footer whose cells are all empty is left out, so an empty footer in the snapshot means
        // there is nothing to write.
        if (algum)
            t.footer = rodape;
    }
    return t;
}

TableSnapshot snapshotWithLevels(GridTableView& master, bool withLevels)
{
    // Taken before the dataset is moved; its rows are the frame the details are put into.
    TableSnapshot mestre = snapshotOfView(master);
    std::vector<GridTableView*> niveis;
    for (const auto& filho : master.childLevels())
        if (filho)
            niveis.push_back(filho);
    platform::DataSet* ds = master.dataSet();
    if (!withLevels || niveis.empty() || !ds || !ds->active())
        return mestre;

    TableSnapshot tabela;
    tabela.name = mestre.name;
    tabela.columns = mestre.columns;
    tabela.spanRows = mestre.spanRows;
    std::vector<int> inicioDoNivel;
    for (GridTableView* nivel : niveis) {
        // Noted before the level's columns are added, so it is the level's first column: a master
        // of 4 columns with levels of 3 and 2 gives starts 4 and 7 and a width of 9.
        inicioDoNivel.push_back(tabela.columnCount());
        for (TableSnapshot::Column c : snapshotOfView(*nivel).columns) {
            c.caption = nivel->name() + QStringLiteral(": ") + c.caption;
            tabela.columns.push_back(c);
        }
    }
    // A row of the whole width with the part's cells at their place.
    const auto linhaLarga = [&](const TableSnapshot::Row& parte, int inicio) {
        if (parte.isGroup())
            return parte;
        TableSnapshot::Row row;
        for (int i = 0; i < tabela.columnCount(); ++i) {
            // Position within the part: for a part of 3 cells starting at 4, columns 4 to 6 are
            // filled and the others stay empty. Group rows went back unchanged above, as they have
            // no cells to place.
            const int j = i - inicio;
            const bool dela = j >= 0 && j < parte.texts.size();
            row.texts << (dela ? parte.texts[j] : QString());
            row.values << (dela ? parte.values[j] : QVariant());
        }
        return row;
    };
    // The master's rows as its snapshot has them: records in the order walked, group rows
    // between them.
    std::vector<int> registros;
    // Repeats the walk of snapshotOfView, so the n-th entry here belongs to the n-th record row of
    // mestre; a change to the order there has to be made here as well.
    const auto anota = [&](int ordem) {
        if (const int r = master.recordInOrder(ordem); r >= 0)
            registros.push_back(r);
    };
    if (!master.isGrouped()) {
        for (int i = 0; i < master.recordCount(); ++i)
            anota(i);
    } else {
        const GridGroupModel& grupos = master.groups();
        const int ultimo = int(grupos.groupColumns().size()) - 1;
        for (int g = 0; g < grupos.groupCount(); ++g)
            if (grupos.group(g).level == ultimo)
                for (int i = grupos.group(g).first; i <= grupos.group(g).last; ++i)
                    anota(i);
    }
    // The master goes back to its record also when a level fails part-way; that failure is
    // the one to report, not a second one on the way back.
    const platform::Bookmark onde = ds->bookmark();
    // Exceptions are caught inside because the guard can run while another one is on its way, and
    // one leaving a noexcept function would end the program.
    auto volta = qScopeGuard([&]() noexcept {
        try {
            ds->gotoBookmark(onde);
        } catch (const std::exception&) {
        }
    });
    std::size_t proximo = 0;
    for (const TableSnapshot::Row& linha : mestre.rows) {
        tabela.rows.push_back(linhaLarga(linha, 0));
        // proximo moves on for record rows only, since group rows have no entry in registros.
        if (linha.isGroup() || proximo >= registros.size())
            continue;
        master.model().moveTo(registros[proximo++]);  // the details follow their master
        for (std::size_t n = 0; n < niveis.size(); ++n)
            for (const TableSnapshot::Row& detalhe : snapshotOfView(*niveis[n]).rows)
                tabela.rows.push_back(linhaLarga(detalhe, inicioDoNivel[n]));
    }
    // On the normal way out the guard is put aside and the return made openly, so that a failure
    // in it reaches the caller instead of being swallowed.
    volta.dismiss();
    ds->gotoBookmark(onde);
    if (!mestre.footer.isEmpty()) {
        tabela.footer = mestre.footer;
        // The levels have no totals here; the master's footer is filled up with empty cells to the
        // full width.
        while (tabela.footer.size() < tabela.columnCount())
            tabela.footer << QString();
    }
    return tabela;
}

}  // namespace zol
