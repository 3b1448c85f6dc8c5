// Export of the grid to files in ten formats, PDF and the printed report.

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextDocument>
#include <QUrl>
#include <algorithm>

#include "framework/data/FrameworkConnection.h"
#include "framework/data/routines/SettingsTable.h"
#include "framework/library/Exception.h"
#include "framework/library/Globals.h"
#include "framework/library/Messages.h"
#include "framework/ui/dialogs/StandardDialogs.h"
#include "framework/ui/export/TableWriters.h"
#include "framework/ui/grid/GridPrinting.h"
#include "framework/ui/grid/QEPcxGrid_p.h"
#include "framework/ui/tablemodel/DataSetTableModel.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

// texto holds accented letters and has to be read as UTF-8; mascara is plain ASCII and is compared
// as it stands.
struct Formato {
    const char* texto;
    const char* mascara;
};

// In the order of the chooser's filter: the index is 1-based.
const Formato kFormatos[] = {
    {"Formato XML (*.xml)", "*.xml"},
    {"Documento de Texto (*.txt)", "*.txt"},
    {"Planilha do Excel 97-2003 (*.xls)", "*.xls"},
    {"Planilha do Excel (*.xlsx)", "*.xlsx"},
    {"Página da web (*.html)", "*.html"},
    {"PDF", "*.pdf"},
    {"Dados sem formação para Excel(*.xlsx)", "*.xlsx"},
    {"Dados sem formação para Página da web (*.html)", "*.html"},
    {"Dados sem formação para Documento de Texto (*.txt)", "*.txt"},
    {"Dados sem formação Formato XML (*.xml)", "*.xml"},
};

// The first format written to files of this mask (the formatted one); 0 for none.
int indiceDaMascara(const QString& mascara)
{
    // "*.xlsx" matches the element at offset 3 and returns 4, never the unformatted entry 7,
    // because the search stops at the first match. An unknown mask such as "*.csv" gives 0, which
    // exportaArquivo writes as a web page.
    const auto f = std::find_if(
        std::begin(kFormatos), std::end(kFormatos),
        [&](const Formato& formato) { return mascara == QLatin1String(formato.mascara); });
    return f == std::end(kFormatos) ? 0 : int(f - std::begin(kFormatos)) + 1;
}

// Index 4 is the formatted .xlsx entry and agrees with the default suffix in ExportGridData. These
// indexes are also the cases of exportaArquivo and the values saved in the settings, so moving an
// entry of kFormatos changes all three.
constexpr int kFormatoPadrao = 4;
const QString kSessaoExportacao = QStringLiteral("GRDOPCEXPORT");

// What an export writes of a view: the columns shown, in their order, and every record
// the view shows.
TableSnapshot snapshotOf(GridTableView& v)
{
    // Columns, texts and values are filled from the same list of columns, so position i means the
    // same column in all of them; snapshotsOf depends on this when it widens rows.
    TableSnapshot t;
    t.name = v.name();
    std::vector<GridColumn*> colunas;
    auto* bandada = qobject_cast<GridBandedTableView*>(&v);
    // In a banded view a column under a hidden band is left out even if the column itself is
    // visible. A column with no band is kept.
    for (GridColumn* c : v.columnsInDisplayOrder())
        if (c->Visible && (!bandada || c->BandIndex < 0 || bandada->bandShown(c->BandIndex)))
            colunas.push_back(c);
    std::vector<platform::Field*> campos;
    for (GridColumn* c : colunas) {
        // The field may be null for a column without data behind it; such a column is exported as
        // String, with the text shown as its value.
        platform::Field* f = v.model().fieldAt(v.indexOf(c));
        campos.push_back(f);
        t.columns.push_back({c->FieldName.isEmpty() ? c->Name : c->FieldName,
                             v.model().headerData(v.indexOf(c), Qt::Horizontal).toString(),
                             f ? f->dataType() : platform::FieldType::String});
    }
    // The header spans are worked out from the filtered columns, so that hidden ones take no room
    // in them.
    if (bandada)
        for (const auto& spans : bandada->bandHeaderRows(colunas)) {
            auto& linha = t.spanRows.emplace_back();
            for (const auto& span : spans)
                linha.push_back({span.caption, span.firstColumn, span.columnCount});
        }
    platform::DataSet* ds = v.dataSet();
    for (int linha = 0; linha < v.rowCount(); ++linha) {
        const int registro = v.recordOfRow(linha);
        // Rows that stand for no record are not exported.
        if (registro < 0)
            continue;
        TableSnapshot::Row row;
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            // Each cell is kept twice: the text as the grid shows it and the stored value with its
            // type, so that a writer can use either.
            row.texts << v.cellText(linha, colunas[i]);
            platform::Field* f = campos[i];
            row.values << (f && ds ? exportValue(f->dataType(), ds->storedValueAt(registro, *f))
                                   : QVariant(row.texts.back()));
        }
        t.rows.push_back(std::move(row));
    }
    return t;
}

// The first view and, when asked, its detail levels expanded: one table whose columns are
// the master's followed by each level's, and whose rows are each master row followed by
// all of its detail rows (the details of every master row, not of the current one only).
// The master's current record is where it was afterwards.
std::vector<TableSnapshot> snapshotsOf(GridTableView& primeira, bool comNiveis)
{
    // Taken before the master moves. If there are no levels, none are wanted or the dataset is
    // closed, this is the whole answer.
    TableSnapshot mestre = snapshotOf(primeira);
    std::vector<GridTableView*> niveis;
    for (const auto& filho : primeira.childLevels())
        if (filho)
            niveis.push_back(filho);
    platform::DataSet* ds = primeira.dataSet();
    if (!comNiveis || niveis.empty() || !ds || !ds->active())
        return {mestre};

    TableSnapshot tabela;
    tabela.name = mestre.name;
    tabela.columns = mestre.columns;
    tabela.spanRows = mestre.spanRows;
    std::vector<int> inicioDoNivel;
    for (GridTableView* nivel : niveis) {
        // Each level starts where the columns so far end: with 5 master columns and levels of 3
        // and 2, the starts are 5 and 8 and the table is 10 wide.
        inicioDoNivel.push_back(tabela.columnCount());
        for (TableSnapshot::Column c : snapshotOf(*nivel).columns) {
            // The level's name goes before the caption, so that equal captions in master and
            // detail can be told apart.
            c.caption = nivel->name() + QStringLiteral(": ") + c.caption;
            tabela.columns.push_back(c);
        }
    }
    // A row of the whole width with the part's cells at their place.
    const auto linhaLarga = [&](const TableSnapshot::Row& parte, int inicio) {
        TableSnapshot::Row row;
        for (int i = 0; i < tabela.columnCount(); ++i) {
            // For a part of 3 cells starting at 5, column 6 takes its cell 1, while columns 4 and
            // 8 give j = -1 and j = 3 and stay empty. Every row thus has the full width.
            const int j = i - inicio;
            const bool dela = j >= 0 && j < parte.texts.size();
            row.texts << (dela ? parte.texts[j] : QString());
            row.values << (dela ? parte.values[j] : QVariant());
        }
        return row;
    };
    const platform::Bookmark onde = ds->bookmark();
    // Counts only rows that have a record, just as snapshotOf does, to stay in step with
    // mestre.rows. If row 0 has no record, rows 1 and 2 take entries 0 and 1. The two skip tests
    // must therefore stay the same.
    int linhaMestre = 0;
    for (int linha = 0; linha < primeira.rowCount(); ++linha) {
        const int registro = primeira.recordOfRow(linha);
        if (registro < 0)
            continue;
        tabela.rows.push_back(linhaLarga(mestre.rows[std::size_t(linhaMestre++)], 0));
        primeira.model().moveTo(registro);  // the details follow their master
        // The levels are read again for each master row, since their contents change with it. All
        // rows of the first level come before those of the second.
        for (std::size_t n = 0; n < niveis.size(); ++n)
            for (const TableSnapshot::Row& detalhe : snapshotOf(*niveis[n]).rows)
                tabela.rows.push_back(linhaLarga(detalhe, inicioDoNivel[n]));
    }
    ds->gotoBookmark(onde);
    return {tabela};
}

// Turns the error text of saveFile into an exception, so that a failed write reaches
// ExportGridData in the same way as other errors. An empty text means success.
void grava(const QString& arquivo, const QByteArray& conteudo)
{
    if (const QString erro = saveFile(arquivo, conteudo); !erro.isEmpty())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo +
                        QStringLiteral(": ") + erro);
}

}  // namespace

void GridReportPresenter::preview(QTextDocument& report, QWidget* parent)
{
    // The dialog asks for painting whenever it needs the pages again, for instance after a change
    // of paper, so the report is printed from the document each time. The captured reference holds
    // because exec does not return before the dialog closes.
    QPrintPreviewDialog dialogo(parent);
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&report](QPrinter* printer) { report.print(printer); });
    dialogo.exec();
}

// options gives the starting texts and receives the result. On cancel it returns false and leaves
// options untouched.
bool GridReportPresenter::pdfOptions(GridPdfOptions& options, QWidget* parent)
{
    QDialog dialogo(parent);
    dialogo.setObjectName(QStringLiteral("opcoesPdf"));
    dialogo.setWindowTitle(QStringLiteral("Opções do PDF"));
    auto* autor = new QLineEdit(options.author, &dialogo);
    auto* titulo = new QLineEdit(options.title, &dialogo);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialogo);
    botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&OK"));
    botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    auto* form = new QFormLayout(&dialogo);
    form->addRow(QStringLiteral("Autor"), autor);
    form->addRow(QStringLiteral("Título"), titulo);
    form->addRow(botoes);
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dialogo, &QDialog::accept);
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dialogo, &QDialog::reject);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    options.author = autor->text();
    options.title = titulo->text();
    return true;
}

platform::Hook<GridReportPresenter*>& gridReportPresenterHook()
{
    // real is declared before the hook that keeps its address. Both are built at the first call
    // and last to the end of the program.
    static GridReportPresenter real;
    static platform::Hook<GridReportPresenter*> hook(&real);
    return hook;
}

GridReportPresenter& gridReportPresenter()
{
    // The pointer is used without a test, so the hook must always hold a presenter.
    return *gridReportPresenterHook().get();
}

// Builds pairs of text and mask, all joined by bars: "Formato XML (*.xml)|*.xml|Documento de Texto
// (*.txt)|*.txt" and so on, in the order of the 1-based indexes.
QString TQEPcxGrid::filtroExportacao()
{
    QStringList pares;
    for (const Formato& f : kFormatos)
        pares << QString::fromUtf8(f.texto) + QLatin1Char('|') + QString::fromLatin1(f.mascara);
    return pares.join(QLatin1Char('|'));
}

// The last format is kept under the session name of the first view. With nothing saved the default
// 4 is read, and a saved text that is not a number also gives 4.
int TQEPcxGrid::indiceExportacaoSalvo()
{
    bool ok = false;
    const int indice = INILeStringBanco(kSessaoExportacao, NomeSessaoVisao(view(0)),
                                        QString::number(kFormatoPadrao), XConexao)
                           .toInt(&ok);
    return ok ? indice : kFormatoPadrao;
}

void TQEPcxGrid::exportaArquivo(const QString& arquivo, int indiceFiltro)
{
    GridTableView* primeira = view(0);
    if (!primeira)
        return;
    // An index outside 1 to 10, such as the 0 from indiceDaMascara, writes the formatted page and
    // includes the detail levels whatever the user's answer was.
    const bool todosNiveis = indiceFiltro < 1 || indiceFiltro > 10;
    const std::vector<TableSnapshot> tabelas =
        snapshotsOf(*primeira, todosNiveis || xExpandirNiveisAoExportar);
    // Used by the two web page formats only; the PDF takes its heading from _TituloImpressao.
    const QString titulo = _NomeArquivoExportacao.trimmed().isEmpty()
                               ? objectName()
                               : _NomeArquivoExportacao.trimmed();
    switch (indiceFiltro) {
        case 1:
            grava(arquivo, toXmlRecords(tabelas, true));
            break;
        case 2:
            grava(arquivo, toText(tabelas, {}));
            break;
        case 3:
            writeXls(arquivo, tabelas, true);
            break;
        case 4:
            writeXlsx(arquivo, tabelas, true);
            break;
        case 6:
            // This case does not use tabelas: ExportGridToPDF takes its own snapshot after asking
            // for the options. It throws if the user cancels them, which ExportGridData then
            // reports as a failed export.
            ExportGridToPDF(arquivo, xExpandirNiveisAoExportar);
            break;
        case 7:
            writeXlsx(arquivo, tabelas, false);
            break;
        case 8:
            grava(arquivo, toHtml(tabelas, titulo, {.formatted = false}));
            break;
        case 9:
            grava(arquivo, toText(tabelas, {.formatted = false}));
            break;
        case 10:
            grava(arquivo, toXmlRecords(tabelas, false));
            break;
        default:  // 5 and any other: the page
            grava(arquivo, toHtml(tabelas, titulo, {}));
            break;
    }
}

// Runs in a fixed order: choose the file, confirm overwriting, ask about details, OnAntesExportar,
// write, OnDepoisExportar, remember the format and open the file. Leaving at one of the first
// questions calls neither handler.
void TQEPcxGrid::ExportGridData()
{
    UpdateGuard<TQEPcxGrid> update(*this);
    SaveFileRequest pedido;
    for (const Formato& f : kFormatos) {
        const QString texto = QString::fromUtf8(f.texto);
        // The chooser's text must show the mask; only "PDF" lacks it and becomes "PDF (*.pdf)".
        pedido.filters << (texto.contains(QLatin1Char('('))
                               ? texto
                               : texto + QStringLiteral(" (") + QLatin1String(f.mascara) +
                                     QLatin1Char(')'));
    }
    // Proposes the format of the last export; the same member is read back after the dialog as the
    // user's choice.
    pedido.filterIndex = indiceExportacaoSalvo();
    pedido.defaultSuffix = QStringLiteral("xlsx");
    pedido.fileName = _NomeArquivoExportacao.trimmed().isEmpty() ? QStringLiteral("GradeDeDados")
                                                                 : _NomeArquivoExportacao.trimmed();
    pedido.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    pedido.overwritePrompt = false;  // the question below asks it

    QString arquivo;
    int indice = 0;
    // The dialog is skipped only when a file name is set as well. The suffix then picks the
    // format: "Vendas.XLSX" becomes "*.xlsx" and index 4.
    if (_NaoAbreSaveDialog && !_NomeArquivoExportacao.trimmed().isEmpty()) {
        arquivo = _NomeArquivoExportacao;
        const QString mascara = QStringLiteral("*.") + QFileInfo(arquivo).suffix().toLower();
        indice = indiceDaMascara(mascara);
    } else {
        arquivo = standardDialogs().saveFileName(this, pedido);
        if (arquivo.isEmpty())
            return;
        indice = pedido.filterIndex;
    }
    // Asked here for both paths, since a preset name never passes through the dialog.
    if (QFile::exists(arquivo) &&
        !MsgConfirmacao(QStringLiteral("O arquivo \"") + arquivo +
                        QStringLiteral("\" já existe, deseja sobreeescrever?")))
        return;
    // The answer stays in a member that ExportGridToPDF receives through exportaArquivo and that
    // ImprimirGrid also sets.
    if (PossuiNiveis())
        xExpandirNiveisAoExportar = MsgConfirmacao(QStringLiteral("Deseja exportar detalhamento?"));
    if (OnAntesExportar)
        OnAntesExportar(*this, arquivo);
    try {
        exportaArquivo(arquivo, indice);
    } catch (const std::exception& e) {
        // The framework's own exception carries a QString message; for others what() is read as
        // UTF-8. After a failure OnDepoisExportar gets false, the format is not saved and no file
        // is opened.
        const auto* z = dynamic_cast<const Exception*>(&e);
        MsgErro(z ? z->message() : QString::fromUtf8(e.what()), QStringLiteral("Erro!"));
        if (OnDepoisExportar)
            OnDepoisExportar(*this, arquivo, false);
        return;
    }
    if (OnDepoisExportar)
        OnDepoisExportar(*this, arquivo, true);
    INIGravaStringBanco(kSessaoExportacao, NomeSessaoVisao(view(0)), QString::number(indice),
                        XConexao);
    // The path is made absolute because a bare file name would not give a URL that another program
    // can resolve.
    platform::shell().openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

namespace {

// The printed report of a grid: the title in 12 points over the view's table (and its
// levels when they are expanded).
std::unique_ptr<QTextDocument> relatorio(const QString& titulo,
                                         const std::vector<TableSnapshot>& tabelas)
{
    QString html = QStringLiteral("<html><body>");
    // The title is escaped so that text such as "A < B & C" prints as written and is not read as
    // markup. An empty title leaves no paragraph.
    if (!titulo.isEmpty())
        html += QStringLiteral("<p style=\"font-size:12pt; font-weight:bold\">") +
                titulo.toHtmlEscaped() + QStringLiteral("</p>");
    for (const TableSnapshot& t : tabelas)
        html += htmlTable(t, HtmlOptions());
    html += QStringLiteral("</body></html>");
    auto documento = std::make_unique<QTextDocument>();
    documento->setHtml(html);
    return documento;
}

}  // namespace

// Reports trouble by throwing, both for cancelled options and for a missing file, so the caller
// must catch. Without a first view it returns quietly and writes nothing.
void TQEPcxGrid::ExportGridToPDF(const QString& pFileName, bool pExpandir)
{
    GridTableView* primeira = view(0);
    if (!primeira)
        return;
    // The options go by the user before anything is written.
    GridPdfOptions opcoes{QStringLiteral("QEP-ZOL Software"), _NomeArquivoExportacao};
    // Asked before the snapshot, so that cancelling costs no reading of the detail levels.
    if (!gridReportPresenter().pdfOptions(opcoes, this))
        throw Exception(QStringLiteral("Exportação para PDF cancelada."));
    auto documento = relatorio(_TituloImpressao, snapshotsOf(*primeira, pExpandir));
    QPdfWriter pdf(pFileName);
    pdf.setCreator(opcoes.author);
    pdf.setTitle(opcoes.title);
    pdf.setPageOrientation(QPageLayout::Landscape);
    // The document is laid out to the printable area in the writer's own pixels. The orientation
    // has to be set before, because paintRectPixels measures the page as it is at this moment.
    documento->setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    documento->print(&pdf);
    // print() returns no result, so the existence of the file is what is tested.
    if (!QFile::exists(pFileName))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + pFileName);
}

// Prints the same snapshot as the export, but through the presenter's preview. OnAntesImprimir
// runs before the data is read, so what it changes in the grid shows in the report.
void TQEPcxGrid::ImprimirGrid()
{
    GridTableView* primeira = view(0);
    if (!primeira)
        return;
    if (PossuiNiveis())
        xExpandirNiveisAoExportar = MsgConfirmacao(QStringLiteral("Deseja imprimir detalhamento?"));
    if (OnAntesImprimir)
        OnAntesImprimir(*this);
    // The destructor calls OnDepoisImprimir on every way out from here, also when the report or
    // the preview throws, so each OnAntesImprimir is followed by its counterpart. Being declared
    // before documento, it runs after the document is freed.
    struct Depois {
        TQEPcxGrid& grid;
        ~Depois()
        {
            if (grid.OnDepoisImprimir)
                grid.OnDepoisImprimir(grid);
        }
    } depois{*this};
    auto documento = relatorio(_TituloImpressao, snapshotsOf(*primeira, xExpandirNiveisAoExportar));
    gridReportPresenter().preview(*documento, this);
}

}  // namespace zol
