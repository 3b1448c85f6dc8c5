/*
 * Turns a grid's first view into an exported file, a PDF or a print preview. Both interactive
 * paths ask their questions, let the grid's "before" event run, take a snapshot of the view, hand
 * it to a writer and collapse the view's details again on the way out. A 1-based format index ties
 * the export steps together: it picks the extension, the writer and the levels included, and is
 * stored for the next export. Failures travel as exceptions up to exportInteractively, which shows
 * them. The PDF options and the preview go through a presenter reached by a hook.
 */
#include "framework/ui/grid/GridExporter.h"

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
#include "framework/ui/grid/GridSnapshot.h"
#include "framework/ui/grid/QEPcxGrid.h"
#include "platform/shell/Shell.h"

namespace zol {
namespace {

// The text holds accented letters and is read as UTF-8; the mask is plain ASCII, and its leading
// "*." is cut off where the bare extension is needed.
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
// Valid indexes run from 1 to this count. It follows the table by itself, but writeFile names its
// cases by number, so inserting or moving an entry means renumbering those too.
constexpr int kQuantosFormatos = int(std::size(kFormatos));

// The first format written to files of this mask (the formatted one); 0 for none.
int indiceDaMascara(const QString& mascara)
{
    // The comparison is case-sensitive, so callers pass the mask in lower case. Two entries share
    // "*.xlsx"; the search stops at the one in position 3 and gives 4, so the unformatted variant
    // (7) can't be reached from a file name.
    const auto f = std::find_if(
        std::begin(kFormatos), std::end(kFormatos),
        [&](const Formato& formato) { return mascara == QLatin1String(formato.mascara); });
    return f == std::end(kFormatos) ? 0 : int(f - std::begin(kFormatos)) + 1;
}

// Position of the formatted "*.xlsx" entry in kFormatos; it has to move along with that entry.
constexpr int kFormatoPadrao = 4;
const QString kSessaoExportacao = QStringLiteral("GRDOPCEXPORT");

// saveFile answers with an error text, empty on success. Turning it into an exception lets
// writeFile go without checks of its own and brings the reason to the user's message.
void grava(const QString& arquivo, const QByteArray& conteudo)
{
    if (const QString erro = saveFile(arquivo, conteudo); !erro.isEmpty())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo +
                        QStringLiteral(": ") + erro);
}

// The printed report of a grid: the title in 12 points over the view's table.
std::unique_ptr<QTextDocument> relatorio(const QString& titulo, const TableSnapshot& tabela)
{
    // The report is built as HTML and laid out by QTextDocument, so the preview and the PDF share
    // one rendering. The title is free text and is escaped, or a "<" in it would be read as
    // markup.
    QString html = QStringLiteral("<html><body>");
    if (!titulo.isEmpty())
        html += QStringLiteral("<p style=\"font-size:12pt; font-weight:bold\">") +
                titulo.toHtmlEscaped() + QStringLiteral("</p>");
    html += htmlTable(tabela, HtmlOptions());
    html += QStringLiteral("</body></html>");
    auto documento = std::make_unique<QTextDocument>();
    documento->setHtml(html);
    // The document has no QObject parent: the caller owns it and must keep it alive until printing
    // or the preview has ended.
    return documento;
}

}  // namespace

// ---------------------------------------------------------------- where reports go

void GridReportPresenter::preview(QTextDocument& report, QWidget* parent)
{
    // paintRequested can come several times, as when the user changes the page setup, and the
    // report is printed afresh for each. The lambda holds the report by reference, which works
    // because exec() doesn't return before the dialog is closed.
    QPrintPreviewDialog dialogo(parent);
    QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested, &dialogo,
                     [&report](QPrinter* printer) { report.print(printer); });
    dialogo.exec();
}

bool GridReportPresenter::pdfOptions(GridPdfOptions& options, QWidget* parent)
{
    // The widgets are children of a dialog on the stack and go away with it, so their texts are
    // read before the method returns. The options are written after "OK" alone; on cancel the
    // caller's values stay as they were and the result is false.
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
    // Both statics are created on the first call, the presenter first because the hook starts out
    // pointing at it.
    static GridReportPresenter real;
    static platform::Hook<GridReportPresenter*> hook(&real);
    return hook;
}

GridReportPresenter& gridReportPresenter()
{
    // The hook is asked on each call, so a presenter put in it later is used from the next call
    // on.
    return *gridReportPresenterHook().get();
}

// ---------------------------------------------------------------- the exporter

GridExporter::GridExporter(TQEPcxGrid& grid) : grid_(grid) {}

QString GridExporter::filterText()
{
    // Text and mask alternate in one flat list, giving "Formato XML (*.xml)|*.xml|Documento de
    // Texto (*.txt)|*.txt" and so on.
    QStringList pares;
    for (const Formato& f : kFormatos)
        pares << QString::fromUtf8(f.texto) + QLatin1Char('|') + QString::fromLatin1(f.mascara);
    return pares.join(QLatin1Char('|'));
}

QString GridExporter::fileNameFor(const QString& chosen, int filterIndex)
{
    if (filterIndex < 1 || filterIndex > kQuantosFormatos)
        return chosen;
    // mid(2) drops the "*.". For "Vendas.xls" and index 4 the extension is "xlsx"; the old suffix
    // is a known one, so left(10 - 3 - 1) keeps "Vendas" and the result is "Vendas.xlsx".
    // "Vendas.norte" with index 6 keeps its ending and becomes "Vendas.norte.pdf". A suffix that
    // matches in another case, such as ".XLSX", is left as typed.
    const QString extensao = QString::fromLatin1(kFormatos[filterIndex - 1].mascara).mid(2);
    const QFileInfo arquivo(chosen);
    const QString atual = arquivo.suffix();
    if (atual.compare(extensao, Qt::CaseInsensitive) == 0)
        return chosen;
    // The extension of another export format (the chooser's own, or the one proposed)
    // gives way; any other part of the name stays.
    static const QStringList deExportacao = {QStringLiteral("xml"),  QStringLiteral("txt"),
                                             QStringLiteral("xls"),  QStringLiteral("xlsx"),
                                             QStringLiteral("html"), QStringLiteral("htm"),
                                             QStringLiteral("pdf")};
    const QString base = deExportacao.contains(atual.toLower())
                             ? chosen.left(chosen.size() - atual.size() - 1)
                             : chosen;
    return base + QLatin1Char('.') + extensao;
}

int GridExporter::storedFilterIndex() const
{
    // The default goes in as text for a view with nothing stored, and is used again when the
    // stored text isn't a number.
    bool ok = false;
    const int indice = INILeStringBanco(kSessaoExportacao, grid_.NomeSessaoVisao(grid_.view(0)),
                                        QString::number(kFormatoPadrao), XConexao)
                           .toInt(&ok);
    return ok ? indice : kFormatoPadrao;
}

TableSnapshot GridExporter::snapshot(bool withLevels) const
{
    // A grid without a view yields an empty table rather than an error.
    GridTableView* primeira = grid_.view(0);
    return primeira ? snapshotWithLevels(*primeira, withLevels) : TableSnapshot();
}

void GridExporter::collapseDetails()
{
    if (GridTableView* primeira = grid_.view(0))
        primeira->collapseDetails();
}

void GridExporter::writeFile(const QString& arquivo, int indiceFiltro)
{
    if (!grid_.view(0))
        return;
    // PDF leaves before the snapshot below, since exportToPdf takes its own after the options have
    // been accepted.
    if (indiceFiltro == 6) {
        exportToPdf(arquivo, expandLevels_);
        return;
    }
    // An index outside the table ignores the user's answer and takes in all levels; inside it,
    // expandLevels_ decides.
    const bool todosNiveis = indiceFiltro < 1 || indiceFiltro > kQuantosFormatos;
    const TableSnapshot tabela = snapshot(todosNiveis || expandLevels_);
    // Unformatted data, and records as XML elements, hold the records alone.
    const std::vector<TableSnapshot> formatada = {tabela};
    // recordsOnly() starts from the snapshot already taken, so both forms come from one walk of
    // the view.
    const std::vector<TableSnapshot> registros = {tabela.recordsOnly()};
    // Used by the HTML formats alone, as the page's title.
    const QString titulo = grid_._NomeArquivoExportacao.trimmed().isEmpty()
                               ? grid_.objectName()
                               : grid_._NomeArquivoExportacao.trimmed();
    switch (indiceFiltro) {
        case 1:
            grava(arquivo, toXmlRecords(registros, true));
            break;
        case 2:
            grava(arquivo, toText(formatada, {}));
            break;
        case 3:
            writeXls(arquivo, formatada, true);
            break;
        case 4:
            writeXlsx(arquivo, formatada, true);
            break;
        case 7:
            writeXlsx(arquivo, registros, false);
            break;
        case 8:
            grava(arquivo, toHtml(registros, titulo, {.formatted = false}));
            break;
        case 9:
            grava(arquivo, toText(registros, {.formatted = false}));
            break;
        case 10:
            grava(arquivo, toXmlRecords(registros, false));
            break;
        default:  // 5 and any other: the page
            grava(arquivo, toHtml(formatada, titulo, {}));
            break;
    }
}

void GridExporter::exportInteractively()
{
    // Guards, because this method has several ways out. They are destroyed in reverse order: the
    // grid's update ends first, then the details are collapsed, so the collapse falls outside the
    // update block.
    struct Fim {
        GridExporter& exporter;
        ~Fim() { exporter.collapseDetails(); }
    } fim{*this};
    grid_.beginUpdate();
    struct FimDaAtualizacao {
        TQEPcxGrid& grid;
        ~FimDaAtualizacao() { grid.endUpdate(); }
    } atualizacao{grid_};

    SaveFileRequest pedido;
    for (const Formato& f : kFormatos) {
        // A file dialog's filter needs its pattern in parentheses. The entry "PDF" has none and
        // becomes "PDF (*.pdf)"; the others already carry theirs.
        const QString texto = QString::fromUtf8(f.texto);
        pedido.filters << (texto.contains(QLatin1Char('('))
                               ? texto
                               : texto + QStringLiteral(" (") + QLatin1String(f.mascara) +
                                     QLatin1Char(')'));
    }
    pedido.filterIndex = storedFilterIndex();
    pedido.defaultSuffix = QStringLiteral("xlsx");
    const QString nome = grid_._NomeArquivoExportacao.trimmed();
    pedido.fileName = nome.isEmpty() ? QStringLiteral("GradeDeDados") : nome;
    pedido.folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    pedido.overwritePrompt = false;  // the question below asks it, for the name written

    QString arquivo;
    int indice = 0;
    // With a preset name and the chooser turned off, the format comes from the name itself:
    // "Vendas.XLSX" gives "*.xlsx" and so 4. A suffix outside the table, such as "htm", gives 0,
    // which writeFile writes as HTML with all levels.
    if (grid_._NaoAbreSaveDialog && !nome.isEmpty()) {
        arquivo = grid_._NomeArquivoExportacao;
        indice = indiceDaMascara(QStringLiteral("*.") + QFileInfo(arquivo).suffix().toLower());
    } else {
        arquivo = standardDialogs().saveFileName(&grid_, pedido);
        if (arquivo.isEmpty())
            return;
        // Read back from the request after the chooser has closed, not from the index stored
        // earlier.
        indice = pedido.filterIndex;
        // The file takes the chosen format's extension, whatever the name typed had.
        arquivo = fileNameFor(arquivo, indice);
    }
    // Asked about the final name, after any change of extension. A "no" leaves before either
    // export event has run.
    if (QFile::exists(arquivo) &&
        !MsgConfirmacao(QStringLiteral("O arquivo \"") + arquivo +
                        QStringLiteral("\" já existe, deseja sobreeescrever?")))
        return;
    // A grid without levels isn't asked, and the earlier answer stays in place.
    if (grid_.PossuiNiveis())
        expandLevels_ = MsgConfirmacao(QStringLiteral("Deseja exportar detalhamento?"));
    if (grid_.OnAntesExportar)
        grid_.OnAntesExportar(grid_, arquivo);
    // A cancelled PDF dialog also arrives here as an exception, so it is shown as a message and
    // reported to OnDepoisExportar as false, like a failed write.
    try {
        writeFile(arquivo, indice);
    } catch (const std::exception& e) {
        const auto* z = dynamic_cast<const Exception*>(&e);
        MsgErro(z ? z->message() : QString::fromUtf8(e.what()), QStringLiteral("Erro!"));
        if (grid_.OnDepoisExportar)
            grid_.OnDepoisExportar(grid_, arquivo, false);
        return;
    }
    if (grid_.OnDepoisExportar)
        grid_.OnDepoisExportar(grid_, arquivo, true);
    // Reached after a successful write alone, so a failed or cancelled export doesn't change the
    // format proposed next time.
    INIGravaStringBanco(kSessaoExportacao, grid_.NomeSessaoVisao(grid_.view(0)),
                        QString::number(indice), XConexao);
    // The path is made absolute because a relative one would give a relative URL, which names no
    // file by itself.
    platform::shell().openUrl(QUrl::fromLocalFile(QFileInfo(arquivo).absoluteFilePath()));
}

void GridExporter::exportToPdf(const QString& arquivo, bool expandir)
{
    if (!grid_.view(0))
        return;
    collapseDetails();
    // Covers the exceptions below as well as the normal end.
    struct Fim {
        GridExporter& exporter;
        ~Fim() { exporter.collapseDetails(); }
    } fim{*this};
    // The options go by the user before anything is written.
    GridPdfOptions opcoes{QStringLiteral("QEP-ZOL Software"), grid_._NomeArquivoExportacao};
    // Cancelling throws instead of returning, so that a caller can't take it for a written file.
    if (!gridReportPresenter().pdfOptions(opcoes, &grid_))
        throw Exception(QStringLiteral("Exportação para PDF cancelada."));
    auto documento = relatorio(grid_._TituloImpressao, snapshot(expandir));
    QPdfWriter pdf(arquivo);
    pdf.setCreator(opcoes.author);
    pdf.setTitle(opcoes.title);
    // Set before the page rectangle is read below, because that rectangle follows the orientation.
    pdf.setPageOrientation(QPageLayout::Landscape);
    documento->setPageSize(pdf.pageLayout().paintRectPixels(pdf.resolution()).size());
    documento->print(&pdf);
    if (!QFile::exists(arquivo))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo ") + arquivo);
}

void GridExporter::printPreview()
{
    if (!grid_.view(0))
        return;
    collapseDetails();
    // Whatever happens from here on (a question, the grid's own event, the preview), the
    // grid hears that printing is over.
    const auto depois = [this] {
        // Called by hand on both paths rather than from a destructor as in the export: the grid's
        // handler may throw, and an exception leaving a destructor ends the program.
        collapseDetails();
        if (grid_.OnDepoisImprimir)
            grid_.OnDepoisImprimir(grid_);
    };
    try {
        if (grid_.PossuiNiveis())
            expandLevels_ = MsgConfirmacao(QStringLiteral("Deseja imprimir detalhamento?"));
        if (grid_.OnAntesImprimir)
            grid_.OnAntesImprimir(grid_);
        // Taken after OnAntesImprimir, so changes its handler makes to the view are part of the
        // report.
        auto documento = relatorio(grid_._TituloImpressao, snapshot(expandLevels_));
        gridReportPresenter().preview(*documento, &grid_);
    } catch (...) {
        depois();
        // The error goes on to the caller once the grid has been told; unlike the export, no
        // message is shown here.
        throw;
    }
    depois();
}

}  // namespace zol
