/*
 * Builds a search dialog around a data grid that shares the caller's data source, so moving in it
 * moves the same records. setDataSource prepares the view for browsing, and CarregaDados then
 * copies the columns and opens an update on the view. That update stays open until AplicaBestFit,
 * queued by showEvent, closes it and sizes the columns. Typing in the search box moves the focused
 * row through PesquisaIncremental.
 */
#include "framework/ui/dataaware/TBGridPesquisa.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/ui/dataaware/TBComboBox.h"
#include "framework/ui/dataaware/TBGrid.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/grid/GridTableView.h"
#include "framework/ui/grid/QEPcxGrid.h"

namespace zol {

TFMTBGridPesquisa* FMTBGridPesquisa = nullptr;

TFMTBGridPesquisa::TFMTBGridPesquisa(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FMTBGridPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa de Grade"));
    setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    auto* topo = new QHBoxLayout();
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    FBusca = new QLineEdit(this);
    FBusca->setObjectName(QStringLiteral("edPesquisa"));
    FBusca->setClearButtonEnabled(true);
    // textEdited reports the user's edits but not setText(), so filling the box from code starts
    // no search.
    connect(FBusca, &QLineEdit::textEdited, this,
            [this](const QString& t) { PesquisaIncremental(t); });
    topo->addWidget(FBusca);
    raiz->addLayout(topo);

    FGrid = new TQEPcxGrid(this);
    FGrid->setObjectName(QStringLiteral("cxGrid"));
    // These three are switched off before setDataSource calls Loaded() on the grid.
    FGrid->_CarregarMenuVisoesLayout = false;
    FGrid->_CarregarPropriedadeCamposCases = false;
    FGrid->_SalvarAutomaticamenteUltimoLayout = false;
    FGrid->set_NavegadorBotoes(nbNavegacao);
    FView = FGrid->addView(QStringLiteral("tvGrid"));
    raiz->addWidget(FGrid, 1);
    connect(FView->tableView(), &QTableView::doubleClicked, this, &QDialog::accept);

    auto* rodape = new QHBoxLayout();
    botaoExportar = new QPushButton(QStringLiteral("Exportar dados..."), this);
    connect(botaoExportar, &QPushButton::clicked, this, &TFMTBGridPesquisa::Button3Click);
    rodape->addWidget(botaoExportar);
    rodape->addStretch();
    botaoOK = new QPushButton(QStringLiteral("OK"), this);
    botaoOK->setDefault(true);
    connect(botaoOK, &QPushButton::clicked, this, &QDialog::accept);
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(botaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
    rodape->addWidget(botaoOK);
    rodape->addWidget(botaoCancelar);
    raiz->addLayout(rodape);

    // Nearly the whole screen, in its centre.
    if (const QScreen* tela = QApplication::primaryScreen()) {
        const QRect area = tela->geometry();
        // A 1920 by 1080 screen gives a window of 1840 by 930; 400 by 300 is the least on a small
        // one. The resize comes before the move because rect().center() depends on the new size.
        resize(qMax(400, area.width() - 80), qMax(300, area.height() - 150));
        move(area.center() - rect().center());
    }
    FMTBGridPesquisa = this;
}

TFMTBGridPesquisa::~TFMTBGridPesquisa()
{
    // Cleared only if it still points here: a second window created meanwhile has taken the
    // pointer over and must keep it.
    if (FMTBGridPesquisa == this)
        FMTBGridPesquisa = nullptr;
}

void TFMTBGridPesquisa::setDataSource(platform::DataSource* fonte)
{
    FView->setDataSource(fonte);
    FGrid->Loaded();
    GridTableView::Options& o = FView->options();
    // All four ways of changing data are turned off, together with the new-item row. They take
    // effect with applyOptions().
    o.appending = o.inserting = o.deleting = o.editing = false;
    o.newItemRowVisible = false;
    FView->applyOptions();
    // Walks the standard navigator buttons and leaves just the four that move between records; the
    // rest could change data or do something else.
    for (int b = 0; b < kStandardNavigatorButtons; ++b) {
        const auto botao = NavigatorButton(b);
        FView->navigatorButton(b).visible =
            botao == NavigatorButton::First || botao == NavigatorButton::Prior ||
            botao == NavigatorButton::Next || botao == NavigatorButton::Last;
    }
    FView->setNavigatorInfoPanelVisible(true);
    FView->updateNavigator();
}

void TFMTBGridPesquisa::CarregaDados(TTBGrid& pGrid)
{
    // No endUpdate follows in this method. AplicaBestFit ends the update, so code that calls this
    // on a window already shown must call that too.
    FView->beginUpdate();
    // Removing the first column until none is left lets a second call replace the columns instead
    // of adding to them.
    while (FView->columnCount() > 0)
        FView->removeColumn(FView->column(0));
    for (const QString& item : pGrid.Selected()) {
        const QStringList partes = item.split(QLatin1Char('\t'));
        GridColumn* c = FView->addColumn(partes.value(0).trimmed());
        // The line-break mark becomes a space: "Data~Base" is shown as "Data Base".
        c->Caption = QString(partes.value(2)).replace(QLatin1Char('~'), QLatin1Char(' '));
    }

    for (const QString& entrada : pGrid.ControlType) {
        if (entrada.trimmed().isEmpty())
            continue;
        const QStringList partes = entrada.split(QLatin1Char(';'));
        // A control type may name a field that is not among the selected columns; such an entry is
        // ignored.
        GridColumn* c = FView->columnByField(partes.value(0).trimmed());
        if (!c)
            continue;
        // Text is the fallback. It stays for an unknown type, and for a CustomEdit whose combo is
        // not found or has unsuitable items.
        c->setEditor(GridEditorKind::Text);
        const QString tipo = partes.value(1).trimmed();
        if (tipo.compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) == 0) {
            c->setEditor(GridEditorKind::CheckBox);
            c->CheckedValue = partes.value(2);
            c->UncheckedValue = partes.value(3);
        } else if (tipo.compare(QLatin1String("CustomEdit"), Qt::CaseInsensitive) == 0) {
            const QWidget* formulario = pGrid.window();
            const auto* combo =
                formulario ? formulario->findChild<const TTBComboBox*>(partes.value(2).trimmed())
                           : nullptr;
            // Only the first item is tested for the tab that separates two parts. "Ativo<TAB>A"
            // yields the pair "Ativo" and "A"; an item such as "Ativo" alone leaves the column as
            // text.
            if (combo && !combo->Items().isEmpty() &&
                combo->Items().first().split(QLatin1Char('\t')).size() >= 2) {
                c->setEditor(GridEditorKind::ImageComboBox);
                c->ListItems.clear();
                for (const QString& item : combo->Items()) {
                    const QStringList dv = item.split(QLatin1Char('\t'));
                    c->ListItems.push_back({dv.value(0), dv.value(1)});
                }
            }
        }
    }
    FView->applyColumns();
}

void TFMTBGridPesquisa::AplicaBestFit()
{
    // The window can be shown more than once, but only the first showing after CarregaDados finds
    // an update to end.
    if (FView->isUpdating())
        FView->endUpdate();
    FView->tableView()->resizeColumnsToContents();
}

void TFMTBGridPesquisa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Queued for the event loop, so the sizing runs after the show event has been handled. With
    // this as context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, this, &TFMTBGridPesquisa::AplicaBestFit);
}

bool TFMTBGridPesquisa::PesquisaIncremental(const QString& texto)
{
    const int linhas = FView->rowCount();
    GridColumn* coluna = FView->focusedColumn() ? FView->focusedColumn() : FView->column(0);
    if (texto.isEmpty() || linhas == 0 || !coluna)
        return false;
    // The focused row is tested first, so typing further letters keeps the current match while it
    // still fits. With no focused row the search starts at row 0.
    const int inicio = qMax(0, FView->focusedRow());
    for (int passo = 0; passo < linhas; ++passo) {
        // The search wraps round the end: with 5 rows and the focus on row 3 the order is 3, 4, 0,
        // 1, 2.
        const int linha = (inicio + passo) % linhas;
        if (FView->cellText(linha, coluna).startsWith(texto, Qt::CaseInsensitive)) {
            executaOuAvisa([&] { FView->focusRow(linha); });
            return true;
        }
    }
    return false;
}

void TFMTBGridPesquisa::Button3Click()
{
    FGrid->ExportGridData();
}

}  // namespace zol
