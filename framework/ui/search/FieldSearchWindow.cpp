/*
 * Runs a modal search over a table's own records, with the searched field as first column, and
 * installs that search in the hook the table layer calls. The result tells whether the dialog was
 * accepted.
 */
#include "framework/ui/search/FieldSearchWindow.h"

#include <QApplication>

#include "framework/data/table/TTB.h"
#include "framework/ui/dataaware/TBGridPesquisa.h"
#include "framework/ui/grid/GridTableView.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"

namespace zol {

bool MostraPesquisaCampo(TTB& tabela, const QString& titulo, const QString& campo)
{
    TFMTBGridPesquisa janela(QApplication::activeWindow());
    janela.setObjectName(QStringLiteral("FMPesquisaCampo"));
    janela.setWindowTitle(titulo);
    platform::DataSource fonte(&tabela);
    janela.setDataSource(&fonte);

    QStringList campos{campo};
    QStringList visiveis = tabela._CamposVisiveis();
    if (visiveis.isEmpty())
        for (const platform::Field* f : tabela.fields())
            visiveis << f->fieldName();
    // Skips the searched field, already first, whatever its case, and names the table has no field
    // for.
    for (const QString& nome : visiveis)
        if (!campos.contains(nome, Qt::CaseInsensitive) && tabela.findField(nome))
            campos << nome;
    GridTableView& view = *janela.tvGrid();
    view.beginUpdate();
    for (const QString& nome : campos)
        if (const platform::Field* f = tabela.findField(nome))
            view.addColumn(f->fieldName())->Caption = f->displayLabel();
    view.applyColumns();
    if (GridColumn* pesquisado = view.columnByField(campo))
        view.setFocusedColumn(pesquisado);

    const bool ok = janela.exec() == QDialog::Accepted;
    // fonte is declared after janela and so is destroyed before it; the view must let go of it
    // first.
    view.setDataSource(nullptr);
    return ok;
}

platform::Hook<TDialogoPesquisaCampo>::Installation registraPesquisaCampo()
{
    return dialogoPesquisaCampoHook().install(MostraPesquisaCampo);
}

}  // namespace zol
