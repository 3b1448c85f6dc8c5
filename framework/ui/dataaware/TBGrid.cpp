/*
 * Shows a dataset as a table and keeps the current cell and the dataset's record on the same row.
 * Data passes through the DataSetTableModel: a record change arrives in aoMudarRegistro, a cell
 * move in currentChanged, and FMovendo keeps one from setting off the other. Columns come from
 * FSelected or, when it is empty, from the visible fields of the open dataset; aplicaColunas
 * builds them, then adds read-only flags, rich-text delegates and widths. ControlType turns single
 * columns into check boxes or rich text. Keys lead to search, append, delete and export.
 */
#include "framework/ui/dataaware/TBGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QUrl>
#include <typeinfo>

#include "framework/data/table/TTB.h"
#include "framework/library/DictionaryTypes.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/library/RichText.h"
#include "framework/library/Style.h"
#include "framework/library/TextRoutines.h"
#include "framework/ui/dataaware/TBGridExport.h"
#include "framework/ui/dataaware/TBGridPesquisa.h"
#include "framework/ui/dataaware/TBRichEdit.h"
#include "framework/ui/dataaware/TBSupport.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/core/Clock.h"
#include "platform/core/DateTimeFormat.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

// Columns whose control type is a check box show one, ticked when the cell holds the
// ticked value, in place of the text.
class CaixaDeMarcacao : public QStyledItemDelegate {
public:
    explicit CaixaDeMarcacao(TTBGrid& grade) : QStyledItemDelegate(&grade), grade_(grade) {}

protected:
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override
    {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        // The base call has filled in the text, which is compared exactly: with a ticked value of
        // "S", a cell showing "S" is ticked, while "s", "N" or an empty cell is not. The text is
        // then cleared so that only the box is drawn.
        const std::optional<QString> marcado = grade_.ValorMarcado(indice.column());
        if (!marcado)
            return;
        opcao->features |= QStyleOptionViewItem::HasCheckIndicator;
        opcao->checkState = opcao->text == *marcado ? Qt::Checked : Qt::Unchecked;
        opcao->text.clear();
        opcao->displayAlignment = Qt::AlignCenter;
    }

private:
    TTBGrid& grade_;
};

TColor corDeEstilo()
{
    // A value of -1 in XCorJanelaEstilo selects the built-in colour; any other value is used as it
    // is.
    return XCorJanelaEstilo == -1 ? TColor(13619151) : XCorJanelaEstilo;
}

bool ehBlob(const platform::Field* f)
{
    if (!f)
        return false;
    const platform::FieldType t = f->dataType();
    return t == platform::FieldType::Memo || t == platform::FieldType::Blob ||
           t == platform::FieldType::Graphic;
}

// A rich-text cell shows its text on one line, without the markup.
class DelegadoTextoRico : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& valor, const QLocale&) const override
    {
        // The pair goes first, so that a line break of two characters becomes one space and leaves
        // no stray \r behind.
        return textoDoRico(valor.toString())
            .replace(QLatin1String("\r\n"), QLatin1String(" "))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
};

}  // namespace

TTBGrid::TTBGrid(QWidget* parent)
    : QTableView(parent), FModelo(std::make_unique<DataSetTableModel>())
{
    setModel(FModelo.get());
    setItemDelegate(new CaixaDeMarcacao(*this));
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // dgAllowDelete is not among the starting options, so Ctrl+Delete does nothing special until a
    // screen turns it on.
    FKeyOptions = KeyOptions(dgEnterToTab) | dgAllowInsert;
    FOptions |= dgShowCellHint;
    FModelo->setEditable(true);
    connect(FModelo.get(), &DataSetTableModel::currentRecordChanged, this,
            &TTBGrid::aoMudarRegistro);
    connect(FModelo.get(), &QAbstractItemModel::modelReset, this, &TTBGrid::aoRecarregar);
    connect(FModelo.get(), &DataSetTableModel::stateChanged, this, &TTBGrid::atualizaEdicao);
    FModelo->onEditError = [](const QString& mensagem) {
        MsgErro(mensagem, QStringLiteral("Erro"));
    };
    set_Aparencia(TAAzul);
    setOptions(FOptions);
}

TTBGrid::~TTBGrid()
{
    // The model is a member and is destroyed before the QTableView base, so the view lets go of it
    // first.
    setModel(nullptr);
}

platform::DataSource* TTBGrid::DataSource() const
{
    return FModelo->dataSource();
}

void TTBGrid::setDataSource(platform::DataSource* source)
{
    FModelo->setDataSource(source);
    atualizaEdicao();
    // Columns come before the current row, because aoMudarRegistro builds an index that needs a
    // column to point at.
    SetColumnAttributes();
    aoMudarRegistro(FModelo->currentRow());
}

platform::DataSet* TTBGrid::DataSet() const
{
    return FModelo->dataSet();
}

void TTBGrid::setSelected(const QStringList& colunas)
{
    FSelected = colunas;
    SetColumnAttributes();
}

void TTBGrid::atualizaEdicao()
{
    const platform::DataSource* fonte = DataSource();
    const platform::DataSet* ds = DataSet();
    const bool editando = ds && (ds->state() == platform::DataSetState::Edit ||
                                 ds->state() == platform::DataSetState::Insert);
    // Without dgEditing nothing is editable. With it, a source whose autoEdit is off keeps the
    // cells locked until the dataset is in Edit or Insert; stateChanged brings control back here
    // when that changes. Having no source counts as editable.
    FModelo->setEditable(FOptions.testFlag(dgEditing) && (!fonte || fonte->autoEdit() || editando));
}

void TTBGrid::setOptions(Options opcoes)
{
    FOptions = opcoes;
    atualizaEdicao();
    setSelectionBehavior(FOptions.testFlag(dgRowSelect) ? QAbstractItemView::SelectRows
                                                        : QAbstractItemView::SelectItems);
    setEditTriggers(FOptions.testFlag(dgEditing)
                        ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed
                        : QAbstractItemView::NoEditTriggers);
}

void TTBGrid::set_Aparencia(TAparencia aparencia)
{
    F_Aparencia = aparencia;
    FColor = 0xFFFFFF;
    if (aparencia == TAClassico) {
        FTitleColor = clBtnFace;
        FFooterColor = clBtnFace;
    } else {
        FTitleColor = 14408667;
        FFooterColor = 0xC08000;
    }
    // Choosing an appearance also resets the stripe colour, so a colour given to
    // setAlternatingRowColor must be set after it.
    FCorAlternada = corDeEstilo();
    aplicaCores();
}

void TTBGrid::setAlternatingRowColor(TColor cor)
{
    FCorAlternada = cor;
    aplicaCores();
}

void TTBGrid::aplicaCores()
{
    QPalette p = palette();
    p.setColor(QPalette::Base, toQColor(FColor));
    p.setColor(QPalette::AlternateBase, toQColor(FCorAlternada));
    setPalette(p);
    QPalette t = horizontalHeader()->palette();
    t.setColor(QPalette::Button, toQColor(FTitleColor));
    t.setColor(QPalette::Window, toQColor(FTitleColor));
    horizontalHeader()->setPalette(t);
}

void TTBGrid::setHint(const QString& dica)
{
    FHint = dica;
    // Hints separate their lines with \r, as Loaded does, while the tooltip needs \n. FHint keeps
    // the original form.
    setToolTip(QString(dica).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TTBGrid::Loaded()
{
    FCorAlternada = corDeEstilo();
    aplicaCores();
    if (FOptions.testFlag(dgRowSelect)) {
        FOptions |= dgAlwaysShowSelection;
        FPadding = pcsPlain;
    }
    FOptions &= ~Options(dgAlwaysShowEditor);
    // The options were changed directly above, so they go through setOptions again to reach the
    // selection behaviour, the edit triggers and the model.
    setOptions(FOptions);

    QString dica = FHint;
    // The search text is taken out first and put back at the end, so a hint that already holds it
    // does not show it twice. Other text comes before it, parted by \r; a blank hint becomes the
    // search text alone.
    dica.remove(textoCtrlF());
    dica = TiraEnter(dica.toUpper()).trimmed();
    if (!dica.contains(textoCtrlF()))
        dica = (dica.trimmed().isEmpty() ? QString() : dica + QLatin1Char('\r')) + textoCtrlF();
    setHint(dica);
    SetColumnAttributes();
}

// ---------------------------------------------------------------- columns

void TTBGrid::SetColumnAttributes()
{
    aplicaColunas();
}

void TTBGrid::aplicaColunas()
{
    // If setting the columns resets the model, aoRecarregar calls back into this method; the flag
    // turns that inner call away while the list is still being applied.
    if (FAplicandoColunas)
        return;
    FAplicandoColunas = true;
    std::vector<DataSetTableModel::Column> colunas;
    if (!FSelected.isEmpty()) {
        for (const QString& item : FSelected) {
            // An item is field name, width and caption, parted by tabs, with ~ for a line break in
            // the caption. "NOME\t30\tNome~completo" gives the field NOME, 30 characters wide,
            // under a two-line title. Missing parts come out empty.
            const QStringList partes = item.split(QLatin1Char('\t'));
            DataSetTableModel::Column c;
            c.fieldName = partes.value(0).trimmed();
            c.caption = QString(partes.value(2)).replace(QLatin1Char('~'), QLatin1Char('\n'));
            colunas.push_back(c);
        }
    } else if (const platform::DataSet* ds = DataSet(); ds && ds->active()) {
        for (const platform::Field* f : ds->fields())
            if (f->visible())
                colunas.push_back({.fieldName = f->fieldName()});
    }
    const std::vector<DataSetTableModel::Column>& atuais = FModelo->columns();
    bool iguais = atuais.size() == colunas.size();
    for (size_t i = 0; iguais && i < colunas.size(); ++i)
        iguais =
            atuais[i].fieldName == colunas[i].fieldName && atuais[i].caption == colunas[i].caption;
    // aoRecarregar gets here after every model reset while FSelected is empty, so an unchanged
    // list is not set again. Only name and caption are compared; the read-only flags already in
    // the model are left alone.
    if (!iguais)
        FModelo->setColumns(colunas);
    SetReadOnly();
    for (int i = 0; i < FModelo->columnCount(); ++i) {
        QAbstractItemDelegate* atual = itemDelegateForColumn(i);
        if (editorRicoDaColuna(i)) {
            if (!atual)
                setItemDelegateForColumn(i, new DelegadoTextoRico(this));
        } else if (atual) {
            // The view does not own its column delegates, so one that is no longer needed is
            // detached and then deleted once control is back in the event loop. This applies to
            // any delegate found on a column that is not rich text, whoever set it.
            setItemDelegateForColumn(i, nullptr);
            atual->deleteLater();
        }
    }
    for (int i = 0; i < FSelected.size(); ++i) {
        bool ok = false;
        // The width is in characters. With an average of 7 pixels, 10 characters give 10 * 7 + 8 =
        // 78 pixels, or more if the title needs it. A missing, zero or unreadable width leaves the
        // column as it is.
        const int largura = FSelected.at(i).section(QLatin1Char('\t'), 1, 1).toInt(&ok);
        if (ok && largura > 0)
            setColumnWidth(i, qMax(largura * fontMetrics().averageCharWidth() + 8,
                                   horizontalHeader()->sectionSizeHint(i)));
    }
    FAplicandoColunas = false;
}

void TTBGrid::SetReadOnly()
{
    const platform::DataSet* ds = DataSet();
    // The type must be TTB itself: a dataset of a class derived from it is passed over too.
    if (!ds || typeid(*ds) != typeid(TTB))
        return;
    const auto* tabela = static_cast<const TTB*>(ds);
    for (int i = 0; i < int(FModelo->columns().size()); ++i) {
        DataSetTableModel::Column c = FModelo->columns().at(size_t(i));
        if (c.fieldName.isEmpty())
            continue;
        const TSatrib* campo = campoDoDicionario(tabela->TableName(), c.fieldName);
        // A field with a lookup table is locked just like one marked read-only. The flag is only
        // switched on here, so a column that is already read-only stays so even if the dictionary
        // does not know its field.
        const bool somenteLeitura =
            campo && (!campo->TabelaLookup.trimmed().isEmpty() || campo->SomenteLeitura);
        if (somenteLeitura && !c.readOnly) {
            c.readOnly = true;
            FModelo->setColumn(i, c);
        }
    }
}

// Looks for a ControlType entry such as "OBS;RichEdit;EditorObs", whose third part is the object
// name of a TTBRichEdit somewhere in the grid's window. The first matching entry decides. Null,
// also when no such editor exists, makes the column behave as plain text.
TTBRichEdit* TTBGrid::editorRicoDaColuna(int coluna) const
{
    const QString campo = FModelo->fieldNameAt(coluna);
    if (campo.isEmpty())
        return nullptr;
    for (const QString& item : ControlType) {
        const QStringList partes = item.split(QLatin1Char(';'));
        if (partes.size() >= 3 && partes.at(0).trimmed().compare(campo, Qt::CaseInsensitive) == 0 &&
            partes.at(1).trimmed().compare(QLatin1String("RichEdit"), Qt::CaseInsensitive) == 0)
            return window()->findChild<TTBRichEdit*>(partes.at(2).trimmed());
    }
    return nullptr;
}

int TTBGrid::colunaDoCampo(const QString& campo) const
{
    return FModelo->columnOfField(campo.trimmed());
}

// Reads entries such as "ATIVO;CheckBox;S;N", where the third part, "S", is the ticked value.
// Field and type are compared without case or outer spaces, but the value is returned untrimmed,
// so spaces in it count. No value means the column is not a check box.
std::optional<QString> TTBGrid::ValorMarcado(int coluna) const
{
    const QString campo = FModelo->fieldNameAt(coluna);
    for (const QString& entrada : ControlType) {
        const QStringList partes = entrada.split(QLatin1Char(';'));
        if (partes.size() >= 3 &&
            partes.at(1).trimmed().compare(QLatin1String("CheckBox"), Qt::CaseInsensitive) == 0 &&
            partes.at(0).trimmed().compare(campo, Qt::CaseInsensitive) == 0)
            return partes.at(2);
    }
    return std::nullopt;
}

void TTBGrid::aoRecarregar()
{
    // Without a chosen list the columns follow the dataset's fields, which may differ after a
    // reset. The reset also clears the view's current cell, so it is set again from the model's
    // row.
    if (FSelected.isEmpty())
        aplicaColunas();
    aoMudarRegistro(FModelo->currentRow());
}

// ---------------------------------------------------------------- current record

void TTBGrid::aoMudarRegistro(int linha)
{
    if (FMovendo || linha < 0)
        return;
    // setCurrentIndex calls currentChanged at once; the flag tells it that the dataset is already
    // on this row. The column is kept, or is the first when there was no current cell.
    FMovendo = true;
    const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(FModelo->index(linha, coluna));
    FMovendo = false;
}

void TTBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (FMovendo || !current.isValid() || current.row() == FModelo->currentRow())
        return;
    FMovendo = true;
    executaOuAvisa([&] {
        platform::DataSet* ds = DataSet();
        // A pending edit or insert is settled before the dataset leaves the record.
        if (ds && (ds->state() == platform::DataSetState::Edit ||
                   ds->state() == platform::DataSetState::Insert))
            ds->checkBrowseMode();
        FModelo->moveTo(current.row());
    });
    FMovendo = false;
    // If the dataset did not reach the chosen row, the current cell goes back to the row it is
    // really on. FMovendo has to be off by now, or aoMudarRegistro would return without doing
    // anything.
    if (FModelo->currentRow() != current.row())
        aoMudarRegistro(FModelo->currentRow());
}

int TTBGrid::TotalLinhas() const
{
    const platform::DataSet* ds = DataSet();
    return ds && ds->active() ? ds->recordCount() : 0;
}

void TTBGrid::FocoCelula(const QString& pColuna, int pLinha)
{
    platform::DataSet* ds = DataSet();
    // pLinha counts from 1, and zero or less leaves the record alone. Asking for row 50 of 20
    // shows the message, but the column is still looked up and focused.
    if (pLinha > 0 && ds && ds->active()) {
        if (ds->recordCount() < pLinha)
            MsgInfo(QStringLiteral("Linha \"%1\" não encontrada.").arg(pLinha), 396, 860);
        else
            ds->setRecNo(pLinha);
    }
    if (pColuna.trimmed().isEmpty())
        return;
    const int coluna = colunaDoCampo(pColuna);
    if (coluna < 0) {
        MsgInfo(QStringLiteral("Coluna \"%1\" não encontrada.").arg(pColuna), 396, 860);
        return;
    }
    setFocus();
    const int linha = FModelo->currentRow();
    setCurrentIndex(FModelo->index(linha < 0 ? 0 : linha, coluna));
}

// ---------------------------------------------------------------- events

void TTBGrid::focusInEvent(QFocusEvent* event)
{
    // The source may be shared with other controls, so the grid puts its own setting in force each
    // time it gets the focus, and then works out the cells' editability from it.
    if (platform::DataSource* fonte = DataSource())
        fonte->setAutoEdit(_AutoEdit);
    atualizaEdicao();
    QTableView::focusInEvent(event);
}

bool TTBGrid::podeAcrescentar() const
{
    const platform::DataSet* ds = DataSet();
    const platform::DataSource* fonte = DataSource();
    // The Down key adds a record only from the last row, or in an empty dataset: with 20 record
    // rows, currentRow must be 19. An edit in progress rules it out, since the state must be
    // Browse.
    return FKeyOptions.testFlag(dgAllowInsert) && FOptions.testFlag(dgEditing) && ds && fonte &&
           ds->state() == platform::DataSetState::Browse && fonte->autoEdit() && ds->canModify() &&
           (ds->isEmpty() || FModelo->currentRow() == FModelo->recordRows() - 1);
}

bool TTBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    TTBRichEdit* rico = index.isValid() ? editorRicoDaColuna(index.column()) : nullptr;
    if (!rico)
        return QTableView::edit(index, trigger, event);
    // A call to edit(index) from code arrives with AllEditTriggers and is let through whatever the
    // grid's triggers are. The text is edited outside the cell, so the result is false: no cell
    // editor was opened.
    if (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger))
        executaOuAvisa([&] { editaTextoRico(index.row(), *rico); });
    return false;
}

void TTBGrid::editaTextoRico(int linha, TTBRichEdit& editor)
{
    platform::DataSet* ds = DataSet();
    if (!ds || !ds->active())
        return;
    // The dataset has to be on the clicked record before edit() and the editor run, as both work
    // on the current one.
    if (linha != FModelo->currentRow())
        FModelo->moveTo(linha);
    const platform::DataSource* fonte = DataSource();
    if (ds->state() == platform::DataSetState::Browse && fonte->autoEdit() && ds->canModify() &&
        FOptions.testFlag(dgEditing))
        ds->edit();
    if (editor.Execute() && ds->state() != platform::DataSetState::Browse)
        ds->updateRecord();  // the cell shows the new text before the record is posted
}

void TTBGrid::excluiRegistro()
{
    platform::DataSet* ds = DataSet();
    if (!ds || !ds->active() || !ds->canModify())
        return;
    // A record still being inserted is not stored yet, so it is cancelled, with no question asked.
    if (ds->state() == platform::DataSetState::Insert) {
        ds->cancel();
        return;
    }
    if (ds->isEmpty())
        return;
    if (FOptions.testFlag(dgConfirmDelete) && !MsgConfirmacao(QStringLiteral("Excluir registro?")))
        return;
    ds->deleteRecord();
}

void TTBGrid::mouseDoubleClickEvent(QMouseEvent*)
{
    if (OnDblClick)
        OnDblClick(*this);
}

void TTBGrid::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (ctrl && !event->modifiers().testFlag(Qt::ShiftModifier) && event->key() == Qt::Key_F) {
        executaOuAvisa([this] { PesquisaGrid(); });
        return;
    }
    if (ctrl && event->key() == Qt::Key_Delete && FKeyOptions.testFlag(dgAllowDelete)) {
        executaOuAvisa([this] { excluiRegistro(); });
        return;
    }
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && podeAcrescentar()) {
        executaOuAvisa([this] { DataSet()->append(); });
        return;
    }
    // Enter moves one cell to the right. In the last column, or while a cell editor is open, the
    // key goes on to QTableView.
    if (FKeyOptions.testFlag(dgEnterToTab) &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        state() != QAbstractItemView::EditingState) {
        const QModelIndex atual = currentIndex();
        if (atual.isValid() && atual.column() + 1 < FModelo->columnCount()) {
            setCurrentIndex(atual.sibling(atual.row(), atual.column() + 1));
            return;
        }
    }
    QTableView::keyPressEvent(event);
    if (ctrl && event->modifiers().testFlag(Qt::ShiftModifier) && event->key() == Qt::Key_E &&
        PermiteExportar)
        ExportGridData();
}

bool TTBGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && FOptions.testFlag(dgShowCellHint)) {
        auto* ajuda = static_cast<QHelpEvent*>(event);
        const QModelIndex indice = indexAt(ajuda->pos());
        if (indice.isValid()) {
            const QString texto = FModelo->displayText(indice.row(), indice.column());
            // Returning true for an empty cell keeps the grid's general hint from popping up in
            // place of the cell's.
            if (texto.isEmpty()) {
                QToolTip::hideText();
                return true;
            }
            // Word-wrapped; a blob's hint at most 300 pixels wide, none taller than the screen.
            const int altura = screen() ? screen()->geometry().height() : 768;
            const int largura = ehBlob(FModelo->fieldAt(indice.column())) ? 300 : 600;
            // The text is escaped before the <br> tags go in, so a "<" in the data shows as typed
            // while the tags still work. It is also the last argument, so a "%1" inside a cell is
            // not taken for a placeholder.
            const QString html =
                QStringLiteral("<div style=\"max-width:%1px; max-height:%2px\">%3</div>")
                    .arg(largura)
                    .arg(altura)
                    .arg(texto.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
            QToolTip::showText(ajuda->globalPos(), html, viewport(), visualRect(indice));
            return true;
        }
    }
    return QTableView::viewportEvent(event);
}

// ---------------------------------------------------------------- export

void TTBGrid::ExportGridData()
{
    platform::DataSet* ds = DataSet();
    if (!ds) {
        QApplication::beep();
        MsgErro(QStringLiteral("TTBGrid Error : Grid sem DataSource!"), QStringLiteral("Erro"));
        return;
    }
    if (!ds->active()) {
        QApplication::beep();
        MsgErro(QStringLiteral("TTBGrid Error : Inactive Table!"), QStringLiteral("Erro"));
        return;
    }
    SaveFileRequest pedido;
    pedido.filters = {QStringLiteral("Planilha Eletrônica SYLK (*.slk)"),
                      QStringLiteral("Documento da Web (*.htm)"),
                      QStringLiteral("Documento de Texto (*.txt)"),
                      QStringLiteral("Ficheiro de Dados (*.xml)")};
    pedido.filterIndex = 1;
    QString arquivo = standardDialogs().saveFileName(this, pedido);
    if (arquivo.isEmpty())
        return;
    const platform::TDateTime agora = platform::now();
    const QString titulo = QStringLiteral("Data/Hora : ") +
                           platform::formatDateTime(QStringLiteral("dd/mm/yyyy"), agora) +
                           QLatin1Char(' ') +
                           platform::formatDateTime(QStringLiteral("hh:nn:ss"), agora);
    // The filter's number is cast straight to the format, so the order of the filters above must
    // match the values of TFormatoExportacaoGrade. A number outside 1 to 4, such as 0, falls back
    // to the first filter.
    const int indice = pedido.filterIndex >= 1 && pedido.filterIndex <= 4 ? pedido.filterIndex : 1;
    const auto formato = static_cast<TFormatoExportacaoGrade>(indice);
    const QString extensao = extensaoDe(formato);
    if (!arquivo.contains(extensao, Qt::CaseInsensitive))
        arquivo += extensao;
    try {
        exportaGrade(*FModelo, formato, arquivo, titulo);
        platform::shell().openUrl(QUrl::fromLocalFile(arquivo));
    } catch (const std::exception& e) {
        QApplication::beep();
        MsgErro(QStringLiteral("Erro ao Exportar Dados\r\r") + QString::fromUtf8(e.what()),
                QStringLiteral("Erro"));
    }
}

// ---------------------------------------------------------------- search window

void TTBGrid::PesquisaGrid()
{
    platform::DataSource* fonte = DataSource();
    if (!fonte)
        return;
    platform::DataSet* ds = fonte->dataSet();
    if (!ds || ds->state() != platform::DataSetState::Browse) {
        MsgInfo(QStringLiteral("Não é possivel pesquisar em inserção/edição"), 396, 860);
        return;
    }
    // The search window works on the same data source, so moving in it moves this grid's record
    // too; the bookmark is the way back.
    const platform::Bookmark marca = ds->bookmark();
    // The window's data grid sets the data source up for browsing; the grid's own setting
    // comes back with it.
    const bool autoEdit = fonte->autoEdit();
    int resultado = QDialog::Rejected;
    {
        // The block destroys the window before autoEdit is restored, so nothing it does while
        // closing can undo that.
        TFMTBGridPesquisa janela(window());
        janela.setDataSource(fonte);
        janela.CarregaDados(*this);
        resultado = janela.exec();
    }
    fonte->setAutoEdit(autoEdit);
    // Accepting the window stays on the record it left current. Otherwise the grid returns to the
    // starting record, provided the dataset is still open and the bookmark still valid.
    if (resultado != QDialog::Accepted && ds->active() && ds->bookmarkValid(marca))
        ds->gotoBookmark(marca);
}

}  // namespace zol
