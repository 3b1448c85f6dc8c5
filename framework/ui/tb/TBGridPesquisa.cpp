/*
 * Runs a dialog that browses a data source's records in a read-only grid, with navigation buttons,
 * a search by prefix and an export. The dataset's current record is the shared state: buttons and
 * search move the dataset, selecting a row does too, and the model's signals bring the grid and
 * the info label back in step. CarregaDados sets up columns and their editors from a TTBGrid and
 * freezes painting; showing the window then queues AplicaBestFit, which thaws it. Cell texts for
 * painting and searching both come from textoDaCelula, so the search matches what the column's
 * editor stands for.
 */
#include "framework/ui/tb/TBGridPesquisa.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "framework/ui/tb/TBComboBox.h"
#include "framework/ui/tb/TBGrid.h"
#include "framework/ui/tb/TBGridExport.h"
#include "framework/ui/tb/TBSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/shell/Shell.h"

namespace zol {

TFMTBGridPesquisa* FMTBGridPesquisa = nullptr;

// Shows check-box and image-combo columns as their editors would.
class TFMTBGridPesquisa::Delegate : public QStyledItemDelegate {
public:
    // The window is also the QObject parent and deletes the delegate, since a view doesn't take
    // ownership of the one it is given.
    explicit Delegate(TFMTBGridPesquisa& janela) : QStyledItemDelegate(&janela), janela_(janela) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option from the model first; the text is then replaced, so the
        // order can't be swapped.
        QStyledItemDelegate::initStyleOption(option, index);
        const Editor& e = janela_.editorDaColuna(index.column());
        if (e.classe == QLatin1String("TcxCheckBoxProperties")) {
            option->features |= QStyleOptionViewItem::HasCheckIndicator;
            // For check-box columns textoDaCelula returns "1" or "0", a flag meant for this test;
            // the text is cleared so the digit isn't painted beside the box.
            option->checkState = janela_.textoDaCelula(index.row(), index.column()) == QLatin1String("1")
                ? Qt::Checked
                : Qt::Unchecked;
            option->text.clear();
        } else {
            option->text = janela_.textoDaCelula(index.row(), index.column());
        }
    }

private:
    TFMTBGridPesquisa& janela_;
};

TFMTBGridPesquisa::TFMTBGridPesquisa(QWidget* parent) : QDialog(parent), FModelo(std::make_unique<DataSetTableModel>())
{
    setObjectName(QStringLiteral("FMTBGridPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisa de Grade"));
    setFont(QFont(QStringLiteral("Tahoma"), font().pointSize()));
    FModelo->setEditable(false);

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(8, 8, 8, 8);
    auto* topo = new QHBoxLayout();
    const auto botaoNavegacao = [&](const QString& texto, const QString& dica, auto acao) {
        auto* b = new QToolButton(this);
        b->setText(texto);
        b->setToolTip(dica);
        // acao is captured by value because the helper's parameter is gone by the time of a click.
        // The dataset is looked up on each click, so a changed, missing or closed one is handled
        // then.
        connect(b, &QToolButton::clicked, this, [this, acao] {
            if (platform::DataSet* ds = FModelo->dataSet(); ds && ds->active())
                executaOuAvisa([&] { acao(*ds); });
        });
        topo->addWidget(b);
    };
    botaoNavegacao(QStringLiteral("|<"), QStringLiteral("Primeiro"), [](platform::DataSet& d) { d.first(); });
    botaoNavegacao(QStringLiteral("<"), QStringLiteral("Anterior"), [](platform::DataSet& d) { d.prior(); });
    botaoNavegacao(QStringLiteral(">"), QStringLiteral("Próximo"), [](platform::DataSet& d) { d.next(); });
    botaoNavegacao(QStringLiteral(">|"), QStringLiteral("Último"), [](platform::DataSet& d) { d.last(); });
    FInfo = new QLabel(this);
    topo->addWidget(FInfo);
    topo->addStretch();
    topo->addWidget(new QLabel(QStringLiteral("Pesquisar:"), this));
    FBusca = new QLineEdit(this);
    FBusca->setObjectName(QStringLiteral("edPesquisa"));
    FBusca->setClearButtonEnabled(true);
    // textEdited fires for the user's edits but not for setText(), so filling the box from code
    // starts no search.
    connect(FBusca, &QLineEdit::textEdited, this, [this](const QString& t) { PesquisaIncremental(t); });
    topo->addWidget(FBusca);
    raiz->addLayout(topo);

    FGrade = new QTableView(this);
    FGrade->setObjectName(QStringLiteral("cxGrid"));
    FGrade->setModel(FModelo.get());
    FGrade->setItemDelegate(new Delegate(*this));
    FGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrade->setAlternatingRowColors(true);
    FGrade->setSortingEnabled(false);
    raiz->addWidget(FGrade, 1);
    // Grid to dataset: selecting a row moves the dataset at once, before OK is pressed. The row
    // comparison stops the loop with the handler below, which sets the grid's current index after
    // the dataset has moved.
    connect(FGrade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                if (atual.isValid() && atual.row() != FModelo->currentRow())
                    executaOuAvisa([&] { FModelo->moveTo(atual.row()); });
            });
    // Dataset to grid: follows moves made by the buttons or from outside the window. The column is
    // kept because the search works on it; qMax turns the -1 of a grid without a current cell into
    // column 0.
    connect(FModelo.get(), &DataSetTableModel::currentRecordChanged, this, [this](int linha) {
        if (linha >= 0 && FGrade->currentIndex().row() != linha)
            FGrade->setCurrentIndex(FModelo->index(linha, qMax(0, FGrade->currentIndex().column())));
        atualizaInfo();
    });
    // A reset may change the number of records without raising currentRecordChanged, so the label
    // is refreshed here too.
    connect(FModelo.get(), &QAbstractItemModel::modelReset, this, &TFMTBGridPesquisa::atualizaInfo);
    connect(FGrade, &QTableView::doubleClicked, this, &QDialog::accept);

    auto* rodape = new QHBoxLayout();
    botaoExportar = new QPushButton(QStringLiteral("Exportar dados..."), this);
    connect(botaoExportar, &QPushButton::clicked, this, &TFMTBGridPesquisa::Button3Click);
    rodape->addWidget(botaoExportar);
    rodape->addStretch();
    botaoOK = new QPushButton(QStringLiteral("OK"), this);
    // As the default button, OK also answers Enter typed in the search box.
    botaoOK->setDefault(true);
    connect(botaoOK, &QPushButton::clicked, this, &QDialog::accept);
    botaoCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    // Cancelar only ends the dialog with a rejected result; the dataset isn't moved back here.
    connect(botaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
    rodape->addWidget(botaoOK);
    rodape->addWidget(botaoCancelar);
    raiz->addLayout(rodape);

    // FormCreate: nearly the whole screen, in its centre.
    if (const QScreen* tela = QApplication::primaryScreen()) {
        // A 1920 x 1080 screen gives a window of 1840 x 930; the qMax floors keep it at 400 x 300
        // or more on small screens. The resize comes first because the centring uses the new
        // rect().
        const QRect area = tela->geometry();
        resize(qMax(400, area.width() - 80), qMax(300, area.height() - 150));
        move(area.center() - rect().center());
    }
    FMTBGridPesquisa = this;
}

TFMTBGridPesquisa::~TFMTBGridPesquisa()
{
    // A window created later may have taken over the global pointer, so it is cleared only if it
    // still refers to this one.
    if (FMTBGridPesquisa == this)
        FMTBGridPesquisa = nullptr;
    // FModelo is a member and is destroyed before the base class deletes the child widgets, so the
    // view is detached while the model still exists.
    FGrade->setModel(nullptr);
}

void TFMTBGridPesquisa::setDataSource(platform::DataSource* fonte)
{
    FModelo->setDataSource(fonte);
    // Puts the grid on the record the dataset is already on; without a current record the row is
    // -1 and the selection is left alone.
    if (const int linha = FModelo->currentRow(); linha >= 0)
        FGrade->setCurrentIndex(FModelo->index(linha, 0));
    atualizaInfo();
}

const TFMTBGridPesquisa::Editor& TFMTBGridPesquisa::editorDaColuna(int coluna) const
{
    // Columns without an entry, such as all of them before CarregaDados runs, get this default
    // text editor. It is static so that the returned reference stays valid.
    static const Editor texto;
    return coluna >= 0 && coluna < int(FEditores.size()) ? FEditores[size_t(coluna)] : texto;
}

QString TFMTBGridPesquisa::textoDaCelula(int linha, int coluna) const
{
    const QString texto = FModelo->displayText(linha, coluna);
    const Editor& e = editorDaColuna(coluna);
    if (e.classe == QLatin1String("TcxCheckBoxProperties")) {
        const QString valor = FModelo->data(FModelo->index(linha, coluna), DataSetTableModel::StoredValueRole).toString();
        // With valorMarcado "S", a stored "S" gives "1" and everything else, empty included, gives
        // "0". Searching such a column therefore means typing 1 or 0.
        return valor == e.valorMarcado ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (e.classe == QLatin1String("TcxImageComboBoxProperties")) {
        const QString valor = FModelo->data(FModelo->index(linha, coluna), DataSetTableModel::StoredValueRole).toString();
        // Pairs hold (description, value), and the first matching value wins. A stored value
        // without a pair falls through to the model's display text.
        for (const auto& [descricao, v] : e.itens)
            if (v == valor)
                return descricao;
    }
    return texto;
}

void TFMTBGridPesquisa::CarregaDados(TTBGrid& pGrid)
{
    // Painting stays off from here until AplicaBestFit turns it on again, so the grid isn't drawn
    // with new columns and old editors or widths. A caller that loads a window already on screen
    // must call AplicaBestFit itself.
    FGrade->setUpdatesEnabled(false);
    std::vector<DataSetTableModel::Column> colunas;
    for (const QString& item : pGrid.Selected()) {
        // The parts are separated by tabs: the first is the field name, the third the caption, and
        // the second isn't read. A third part of "Nome~Cliente" shows as "Nome Cliente"; value()
        // yields an empty string for a missing part, and an empty caption makes the model use the
        // field's display label.
        const QStringList partes = item.split(QLatin1Char('\t'));
        DataSetTableModel::Column c;
        c.fieldName = partes.value(0).trimmed();
        c.caption = QString(partes.value(2)).replace(QLatin1Char('~'), QLatin1Char(' '));
        c.readOnly = true;
        colunas.push_back(c);
    }
    FModelo->setColumns(colunas);
    // Editors are matched to columns by index, so the old ones are dropped whenever the column
    // list is replaced.
    FEditores.assign(colunas.size(), Editor());

    for (const QString& entrada : pGrid.ControlType) {
        if (entrada.trimmed().isEmpty())
            continue;
        // Parts are field, type and arguments: "ATIVO;CheckBox;S;N" makes ATIVO a check box that
        // is ticked for "S". Entries for fields that aren't among the columns are skipped.
        const QStringList partes = entrada.split(QLatin1Char(';'));
        const int coluna = FModelo->columnOfField(partes.value(0).trimmed());
        if (coluna < 0)
            continue;
        Editor& e = FEditores[size_t(coluna)];
        // Starting from a blank editor lets a later entry for the same field replace an earlier
        // one whole, instead of adding to its items.
        e = Editor();
        const QString tipo = partes.value(1).trimmed();
        if (tipo.compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) == 0) {
            e.classe = QStringLiteral("TcxCheckBoxProperties");
            e.valorMarcado = partes.value(2);
            e.valorDesmarcado = partes.value(3);
        } else if (tipo.compare(QLatin1String("CustomEdit"), Qt::CaseInsensitive) == 0) {
            const QWidget* formulario = pGrid.window();
            // For CustomEdit the third part is the object name of a combo box, searched for in the
            // window that holds pGrid, so that window's widgets must exist by now.
            const auto* combo = formulario ? formulario->findChild<const TTBComboBox*>(partes.value(2).trimmed()) : nullptr;
            // Only a combo whose first item has a tab-separated value becomes an image combo; with
            // plain items, or no such combo, the column stays a text column. The item "Aberto\tA"
            // makes a stored "A" show as "Aberto".
            if (combo && !combo->Items().isEmpty() && combo->Items().first().split(QLatin1Char('\t')).size() >= 2) {
                e.classe = QStringLiteral("TcxImageComboBoxProperties");
                for (const QString& item : combo->Items()) {
                    const QStringList dv = item.split(QLatin1Char('\t'));
                    e.itens.append({dv.value(0), dv.value(1)});
                }
            }
        }
    }
}

// Column widths are measured through the delegate, so the editors must already be loaded for them
// to fit the texts shown.
void TFMTBGridPesquisa::AplicaBestFit()
{
    FGrade->setUpdatesEnabled(true);
    FGrade->resizeColumnsToContents();
}

void TFMTBGridPesquisa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The zero timer runs the fit from the event loop, once the show event has been handled. It is
    // queued on every show, so widths set by hand are lost when the window is shown again.
    QTimer::singleShot(0, this, &TFMTBGridPesquisa::AplicaBestFit);
}

void TFMTBGridPesquisa::atualizaInfo()
{
    const platform::DataSet* ds = FModelo->dataSet();
    const int total = ds && ds->active() ? ds->recordCount() : 0;
    const int atual = FModelo->currentRow();
    // Rows count from 0, so row 2 of 120 reads "Registro 3 de 120".
    FInfo->setText(total == 0 ? QStringLiteral("Nenhum registro")
                              : QStringLiteral("Registro %1 de %2").arg(atual + 1).arg(total));
}

// Scans each stored record at most once, wrapping at the end: with 5 records and row 3 current the
// order is 3, 4, 0, 1, 2. Beginning at the current row keeps the match in place while the user
// types more letters that still fit it. Without a match, or with empty text, the dataset doesn't
// move.
bool TFMTBGridPesquisa::PesquisaIncremental(const QString& texto)
{
    if (texto.isEmpty() || FModelo->recordRows() == 0)
        return false;
    const int coluna = qMax(0, FGrade->currentIndex().column());
    const int inicio = qMax(0, FModelo->currentRow());
    for (int passo = 0; passo < FModelo->recordRows(); ++passo) {
        const int linha = (inicio + passo) % FModelo->recordRows();
        if (textoDaCelula(linha, coluna).startsWith(texto, Qt::CaseInsensitive)) {
            // The dataset moves first, so when the grid's index changes the selection handler
            // finds both on the same row and doesn't move it again.
            FModelo->moveTo(linha);
            FGrade->setCurrentIndex(FModelo->index(linha, coluna));
            return true;
        }
    }
    return false;
}

void TFMTBGridPesquisa::Button3Click()
{
    SaveFileRequest pedido;
    pedido.filters = {QStringLiteral("Formato XML (*.xml)"), QStringLiteral("Documento de Texto (*.txt)"),
                      QStringLiteral("Página da web (*.html)")};
    pedido.defaultSuffix = QStringLiteral("xml");
    pedido.fileName = QStringLiteral("GradeDeDados");
    pedido.filterIndex = 1;
    QString arquivo = standardDialogs().saveFileName(this, pedido);
    if (arquivo.isEmpty())
        return;
    // Must stay in the order of pedido.filters. filterIndex counts from 1, so 2 picks Texto;
    // qBound pulls values outside 1 to 3 to the nearest end, keeping the array access in range.
    static const TFormatoExportacaoGrade formatos[] = {TFormatoExportacaoGrade::Xml, TFormatoExportacaoGrade::Texto,
                                                       TFormatoExportacaoGrade::Html};
    const auto formato = formatos[qBound(1, pedido.filterIndex, 3) - 1];
    // The HTML filter offers *.html while extensaoDe returns ".htm", hence the special case.
    const QString extensao = formato == TFormatoExportacaoGrade::Html ? QStringLiteral(".html") : extensaoDe(formato);
    if (!arquivo.contains(extensao, Qt::CaseInsensitive))
        arquivo += extensao;
    const platform::TDateTime agora = platform::now();
    // If exportaGrade throws, openUrl isn't reached, so a file that couldn't be saved isn't
    // opened. The time of the export serves as the document's title.
    executaOuAvisa([&] {
        exportaGrade(*FModelo, formato, arquivo,
                     QStringLiteral("Data/Hora : ") + platform::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), agora));
        platform::shell().openUrl(QUrl::fromLocalFile(arquivo));
    });
}

}  // namespace zol
