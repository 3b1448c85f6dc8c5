// Export of the grid to files, PDF and the printed report.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>
#include <map>
#include <optional>
#include <vector>

#include "framework/library/Exception.h"
#include "framework/library/Zip.h"
#include "framework/ui/grid/GridExporter.h"
#include "framework/ui/grid/GridPrinting.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/framework/ui/GridFixture.h"
#include "tests/support/xls/XlsReadBack.h"

using namespace zol;
using testing::ElementsAre;

namespace {

// Runs the grid's exports and printing and judges them by what ends up on disk or in a recorder.
// The fixture puts recorders in place of the report presenter, the save chooser and the shell, and
// turns the grid's before and after events into strings, so a test can check a result and also the
// order in which things happened. Written files are read back as bytes, through an unzipped
// workbook, with freexl or with pdftotext, depending on the format. A test queues the user's
// answers first, then calls the export, then looks at the recorders and the files.
struct RecordingReports : GridReportPresenter {
    void preview(QTextDocument& report, QWidget*) override { texts << report.toPlainText(); }
    bool pdfOptions(GridPdfOptions& options, QWidget*) override
    {
        // The copy is taken before the title is replaced, so pdfs holds what the grid proposed and
        // not what the simulated user typed.
        pdfs.push_back(options);
        // Without a chosen title the proposed one stays as it came.
        options.title = tituloEscolhido.value_or(options.title);
        // False stands for the user giving up; ExportGridToPDF then throws and leaves no file, as
        // the report test checks.
        return aceita;
    }
    QStringList texts;
    std::vector<GridPdfOptions> pdfs;
    std::optional<QString> tituloEscolhido;
    bool aceita = true;
    // Declared last so that the lists and options above are already built when this object is
    // handed to the hook, and are still alive when the installation is destroyed, since members
    // are destroyed in reverse order.
    platform::Hook<GridReportPresenter*>::Installation installed =
        gridReportPresenterHook().install(this);
};

// A PDF's text as pdftotext, a reader independent of ours, reads it.
QString textoDoPdf(const QString& arquivo)
{
    // The "-" argument sends the text to standard output, and -layout keeps the page's columns
    // side by side, so the cells of a row stay on one line of text.
    QProcess leitor;
    leitor.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    // A reader that does not start, takes over 30 seconds or exits with an error gives its message
    // as the document's text, so the caller's search fails and prints the reason.
    if (!leitor.waitForFinished(30000) || leitor.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") +
               QString::fromUtf8(leitor.readAllStandardError());
    return QString::fromUtf8(leitor.readAllStandardOutput());
}

// An .xlsx workbook's first sheet as its rows' texts, in row order (shared strings and
// inline numbers alike).
std::vector<QStringList> linhasDoXlsx(const QString& arquivo, const QString& pasta)
{
    // A file that cannot be unpacked gives no rows, which the callers see as the first expected
    // text missing.
    if (!DescompactarArquivo(arquivo, pasta, false, QString()))
        return {};
    // A part that cannot be opened reads as empty text, so the expressions below find nothing in
    // it.
    const auto le = [](const QString& f) {
        QFile file(f);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    QStringList textos;
    static const QRegularExpression si(QStringLiteral("<si>(.*?)</si>"));
    static const QRegularExpression t(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    // Cells refer to shared strings by position, so the list must get one entry per <si>, even an
    // empty one. A string split into several <t> runs is joined into a single entry.
    for (const auto& m : si.globalMatch(le(pasta + "/xl/sharedStrings.xml"))) {
        QString texto;
        for (const auto& parte : t.globalMatch(m.captured(1)))
            texto += parte.captured(1);
        textos << texto;
    }
    // Keyed by row number, so the rows come out in order however the cells follow each other in
    // the file.
    std::map<int, QStringList> porLinha;
    // Captures the row number, the cell's other attributes and its value, passing over a formula
    // in between. A cell without a <v> does not match and is left out, so a position in the
    // resulting list is not a column number.
    static const QRegularExpression celula(
        QStringLiteral("<c r=\"[A-Z]+(\\d+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v>"));
    for (const auto& m : celula.globalMatch(le(pasta + "/xl/worksheets/sheet1.xml"))) {
        // With t="s" the value is an index into the shared strings, otherwise it is the number
        // itself. For example <c r="B3" t="s"><v>5</v></c> adds the sixth shared string to row 3.
        // An index out of range gives an empty text, as value() checks its bounds.
        const bool compartilhada = m.captured(2).contains(QStringLiteral("t=\"s\""));
        porLinha[m.captured(1).toInt()]
            << (compartilhada ? textos.value(m.captured(3).toInt()) : m.captured(3));
    }
    std::vector<QStringList> linhas;
    for (const auto& [linha, celulas] : porLinha)
        linhas.push_back(celulas);
    return linhas;
}

// Adds to the base grid a temporary folder, the recorders and the event list. The recorders are
// members, so each test starts with its own, empty ones.
class GridExport : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->OnAntesExportar = [this](TQEPcxGrid&, const QString& f) { eventos << "antes " + f; };
        // Both texts go into a single arg() call, which replaces the markers in one pass; a path
        // that happened to contain "%2" would be left alone.
        grid->OnDepoisExportar = [this](TQEPcxGrid&, const QString& f, bool ok) {
            eventos << QString("depois %1 %2").arg(f, ok ? "ok" : "falhou");
        };
        grid->Loaded();
    }
    // A file that cannot be opened reads as empty bytes, so an export that wrote nothing fails the
    // contains() checks.
    QByteArray conteudo(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta;
    RecordingReports relatorios;
    testsupport::RecordingStandardDialogs escolhas;
    testsupport::RecordingShell shell;
    QStringList eventos;
};

}  // namespace

// With no answer queued for the chooser the request is still recorded, which lets the test look at
// what was proposed without anything being written.
TEST_F(GridExport, AGridNeverExportedProposesTheSpreadsheetAndItsDefaultName)
{
    grid->ExportGridData();  // the chooser is cancelled
    ASSERT_EQ(escolhas.saveRequests.size(), 1);
    const SaveFileRequest& pedido = escolhas.saveRequests[0];
    // The filter index counts from 1, so index 4 is the entry at position 3 of the list, the .xlsx
    // one.
    EXPECT_EQ(pedido.filterIndex, 4);
    EXPECT_EQ(pedido.filters.value(3), "Planilha do Excel (*.xlsx)");
    EXPECT_EQ(pedido.filters.value(5), "PDF (*.pdf)");
    EXPECT_EQ(pedido.filters.size(), 10);
    EXPECT_EQ(pedido.fileName, "GradeDeDados");
    EXPECT_EQ(pedido.defaultSuffix, "xlsx");
    // The events belong to an export that goes ahead; cancelling the chooser fires neither.
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_TRUE(TQEPcxGrid::filtroExportacao().startsWith(
        "Formato XML (*.xml)|*.xml|Documento de Texto (*.txt)|*.txt|"));
    EXPECT_TRUE(
        TQEPcxGrid::filtroExportacao().endsWith("|Dados sem formação Formato XML (*.xml)|*.xml"));
}

TEST_F(GridExport, EachFormatWritesTheRowsShown)
{
    // The index is the chooser's own numbering from 1 to 10; 0 is outside it and is used here for
    // the .csv name.
    struct Caso {
        int indice;
        const char* arquivo;
        QByteArrayList contem;
    };
    // The formatted texts show the balance with a comma, as 1234,56, and the unformatted ones, 8
    // to 10, with a point, as 1234.56. For the spreadsheets and the PDF the table only asks for a
    // signature; the workbooks are opened further down, and the PDF's text is read in the test of
    // the record order.
    const Caso casos[] = {
        {1, "g.xml", {"<Grade>", "titulo=\"NOME\"", ">1234,56<"}},
        {2, "g.txt", {"CODIGO\tNOME\tATIVO", "3\tCaio\tS\tF\t1234,56"}},
        {3, "g.xls", {"\xD0\xCF\x11\xE0"}},
        {4, "g.xlsx", {"PK\x03\x04"}},
        {5, "g.html", {"<table", "<td align=\"right\">1234,56</td>"}},
        {6, "g.pdf", {"%PDF"}},
        {7, "d.xlsx", {"PK\x03\x04"}},
        {8, "d.html", {"<th>NOME</th>", ">1234.56<"}},
        {9, "d.txt", {"3\tCaio\tS\tF\t1234.56"}},
        {10, "d.xml", {"nome=\"SALDO\">1234.56<"}},
        {0, "g.csv", {"<table"}},
    };
    view->setFindText("ca");  // Caio alone: what the view shows
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QString arquivo = pasta.filePath(c.arquivo);
        grid->exportaArquivo(arquivo, c.indice);
        const QByteArray bytes = conteudo(arquivo);
        for (const QByteArray& trecho : c.contem)
            EXPECT_TRUE(bytes.contains(trecho)) << trecho.toStdString();
        // Each workbook is unpacked into a folder of its own, x4 or x7, so that the parts of one
        // cannot answer for the other.
        if (c.indice == 4 || c.indice == 7) {
            // A real workbook: its strings and numbers are inside.
            const QString dentro = pasta.filePath(QString("x%1").arg(c.indice));
            ASSERT_TRUE(DescompactarArquivo(arquivo, dentro, false, QString()));
            const QByteArray textos = conteudo(dentro + "/xl/sharedStrings.xml");
            EXPECT_TRUE(textos.contains("Caio"));
            EXPECT_TRUE(textos.contains(c.indice == 4 ? "ATIVO" : "SALDO"));
            EXPECT_FALSE(textos.contains("Duda"));
            // The balance has to be stored as a number. Written as formatted text it would sit
            // among the shared strings as 1234,56 and this search would fail.
            EXPECT_TRUE(conteudo(dentro + "/xl/worksheets/sheet1.xml").contains("<v>1234.56</v>"));
        } else if (c.indice == 3) {
            // A real Excel 97-2003 workbook, as another reader sees it.
            const testsupport::FreexlWorkbook lido = testsupport::readWithFreexl(arquivo);
            ASSERT_EQ(lido.error, 0);
            const auto& linhas = lido.sheets.at(0).rows;
            // The heading and Caio's row, as the find text hides the other three records.
            ASSERT_EQ(linhas.size(), 2u);
            // The reader marks a text cell with "t:" and a number with "n:", so these checks cover
            // the cell's type as well as its content.
            EXPECT_EQ(linhas[0].value(1), "t:NOME");
            EXPECT_EQ(linhas[1].value(1), "t:Caio");
            EXPECT_TRUE(linhas[1].contains("n:1234.56")) << linhas[1].join('|').toStdString();
        } else if (c.indice != 6) {
            // Reached by the text formats, 0, 1, 2, 5, 8, 9 and 10. A PDF's bytes need not hold
            // its words in readable form, so format 6 is left out of this search.
            EXPECT_TRUE(bytes.contains("Caio"));
            EXPECT_FALSE(bytes.contains("Duda"));
        }
    }
}

// Exporting a master with a level means walking the master dataset, because the details follow its
// current record. The test therefore checks the file's order and also that the dataset is back
// where it started.
TEST_F(GridExport, WithDetailLevelsEachMasterRowIsFollowedByAllOfItsDetails)
{
    // The items of each customer, following the customer the grid is on.
    auto itens = std::make_unique<platform::DataSet>(QStringLiteral("itens"));
    itens->fieldDefs().add(QStringLiteral("CLIENTE"), platform::FieldType::Integer);
    itens->fieldDefs().add(QStringLiteral("PRODUTO"), platform::FieldType::String, 20);
    itens->open();
    // Ana's two items, both with client 1, are kept apart by Caio's, so they come out together
    // only if the filter is applied for each master.
    for (const auto& [cliente, produto] :
         {std::pair{1, "Caneta"}, std::pair{3, "Caderno"}, std::pair{1, "Lapis"}}) {
        itens->append();
        itens->fieldByName("CLIENTE").setValue(cliente);
        itens->fieldByName("PRODUTO").setAsString(QString::fromLatin1(produto));
        itens->post();
    }
    itens->setFiltered(true);
    // Each move of the master rewrites the filter of the items; the locate on Bia below already
    // runs it and leaves no item showing, as she has none.
    ds->afterScroll = [&](platform::DataSet& clientes) {
        itens->setFilter("CLIENTE = " + clientes.fieldByName("CODIGO").asString());
    };
    platform::DataSource fonteItens{itens.get()};
    GridTableView* detalhe = grid->addView(QStringLiteral("Itens"), view);
    detalhe->setDataSource(&fonteItens);
    detalhe->addColumn(QStringLiteral("PRODUTO"));
    ds->locate("NOME", "Bia");

    const QString arquivo = pasta.filePath("niveis.txt");
    grid->exportaArquivo(arquivo, 2);
    const QString texto = QString::fromUtf8(conteudo(arquivo));
    // Holds where each text first appears; the list is ascending when the level's heading comes
    // first and each customer is followed by their own items.
    QList<qsizetype> posicoes;
    for (const char* parte :
         {"Itens: PRODUTO", "Ana", "Caneta", "Lapis", "Bia", "Caio", "Caderno", "Duda"})
        posicoes << texto.indexOf(QString::fromLatin1(parte));
    // Checked apart from the order, because a missing first text would give -1 and still sort
    // before the rest.
    EXPECT_FALSE(posicoes.contains(-1)) << texto.toStdString();
    EXPECT_TRUE(std::is_sorted(posicoes.begin(), posicoes.end())) << texto.toStdString();
    // The grid is left on the customer it was on.
    EXPECT_EQ(ds->fieldByName("NOME").asString(), "Bia");
    // The handler holds the local items by reference while ds belongs to the fixture and outlives
    // this body, so it must be taken off before the items are destroyed.
    ds->afterScroll = nullptr;
}

// The first half writes to a name that does not exist yet, the second to the same name with a file
// already there, so the overwrite question comes up only in the second.
TEST_F(GridExport, WithoutTheChooserTheExtensionPicksTheFormat)
{
    grid->_NaoAbreSaveDialog = true;
    grid->_NomeArquivoExportacao = pasta.filePath("relatorio.csv");
    grid->ExportGridData();
    EXPECT_TRUE(escolhas.saveRequests.isEmpty());
    // A .csv name gets an HTML table, the same content that format 0 gives in the other tests.
    EXPECT_TRUE(conteudo(grid->_NomeArquivoExportacao).contains("<table"));
    const QString f = grid->_NomeArquivoExportacao;
    EXPECT_THAT(eventos, ElementsAre("antes " + f, "depois " + f + " ok"));
    // A finished export is handed to the shell to be opened, once.
    EXPECT_THAT(shell.opened, ElementsAre(QUrl::fromLocalFile(f)));

    // An existing file is written only when the user agrees.
    eventos.clear();
    // The exported file is replaced by one with known text, so that any writing after the refusal
    // would show.
    QFile(f).remove();
    QFile velho(f);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("velho");
    velho.close();
    // Answer 2 refuses. It has to be queued before the export, which asks while it runs.
    presenter.answer(2);
    grid->ExportGridData();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "O arquivo \"" + f + "\" já existe, deseja sobreeescrever?");
    EXPECT_EQ(conteudo(f), "velho");
    // The question comes before the export proper, so a refusal fires not even the "antes" event.
    EXPECT_TRUE(eventos.isEmpty());
}

TEST_F(GridExport, AFailedExportIsShownAndReportedAndNothingOpens)
{
    // The folder does not exist, so the file cannot be created and the export fails on writing,
    // after the chooser has accepted the name.
    escolhas.chooseSaveFile(pasta.filePath("nao/existe/g.txt"), 2);
    presenter.answer(1);
    grid->ExportGridData();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro!");
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("g.txt"));
    // The second event: "antes" was already sent when the failure came, and the grid still closes
    // the pair with ok false.
    EXPECT_EQ(eventos.value(1), "depois " + pasta.filePath("nao/existe/g.txt") + " falhou");
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(GridExport, CtrlShiftEExportsAndTheDetailQuestionComesOnlyWithLevels)
{
    // The shortcut is sent as a key press to the table, so the form is shown and the table focused
    // first.
    show();
    escolhas.chooseSaveFile(pasta.filePath("a.txt"), 2);
    view->tableView()->setFocus();
    QTest::keyClick(view->tableView(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(escolhas.saveRequests.size(), 1);
    EXPECT_TRUE(QFile::exists(pasta.filePath("a.txt")));
    // A view without levels has nothing to ask about, and the flag stays true.
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_TRUE(grid->expandirNiveisAoExportar());

    // Giving view as the parent is what makes this a detail level; from here on the grid has
    // levels and the question is due.
    GridTableView* detalhe = grid->addView("detalhe", view);
    Q_UNUSED(detalhe);
    ASSERT_TRUE(grid->PossuiNiveis());
    escolhas.chooseSaveFile(pasta.filePath("b.txt"), 2);
    presenter.answer(2);
    grid->ExportGridData();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Deseja exportar detalhamento?");
    // Answering 2 turns the expansion off, while the export itself still goes through the chooser
    // as before.
    EXPECT_FALSE(grid->expandirNiveisAoExportar());
}

TEST_F(GridExport, ThePrintedReportCarriesTheTitleAndTheRows)
{
    QStringList impressao;
    grid->OnAntesImprimir = [&](TQEPcxGrid&) { impressao << "antes"; };
    grid->OnDepoisImprimir = [&](TQEPcxGrid&) { impressao << "depois"; };
    grid->_TituloImpressao = "Clientes ativos";
    // Printing starts from the navigator's button, found by its hint, so the button's wiring is
    // tested together with the report.
    view->clickNavigatorButton(view->navigatorButtonByHint("Imprimir (Ctrl+Shift+P)"));
    ASSERT_EQ(relatorios.texts.size(), 1);
    EXPECT_TRUE(relatorios.texts[0].startsWith("Clientes ativos"));
    EXPECT_TRUE(relatorios.texts[0].contains("Duda"));
    EXPECT_THAT(impressao, ElementsAre("antes", "depois"));

    const QString pdf = pasta.filePath("r.pdf");
    // The title proposed for the PDF comes from this name and not from the path passed in, r.pdf.
    grid->_NomeArquivoExportacao = "Relatório de clientes";
    grid->ExportGridToPDF(pdf, false);
    EXPECT_TRUE(conteudo(pdf).startsWith("%PDF"));
    // The user saw the options, with the maker as the author and the file name as the title.
    ASSERT_EQ(relatorios.pdfs.size(), 1u);
    EXPECT_EQ(relatorios.pdfs[0].author, "QEP-ZOL Software");
    EXPECT_EQ(relatorios.pdfs[0].title, "Relatório de clientes");
    // What the user typed goes into the file; giving up writes nothing.
    relatorios.tituloEscolhido = "Clientes de abril";
    const QString outro = pasta.filePath("s.pdf");
    grid->ExportGridToPDF(outro, false);
    QByteArray tituloNoPdf;  // the document's information holds its texts in UTF-16
    // Builds the title as UTF-16 with the high byte first, so "C" (0x43) becomes the bytes 00 43.
    // The check below also accepts the title written as plain bytes.
    for (QChar letra : QStringLiteral("Clientes de abril"))
        tituloNoPdf.append(char(letra.unicode() >> 8)).append(char(letra.unicode() & 0xFF));
    const QByteArray bytes = conteudo(outro);
    EXPECT_TRUE(bytes.contains(tituloNoPdf) || bytes.contains("Clientes de abril"));
    relatorios.aceita = false;
    const QString desistido = pasta.filePath("t.pdf");
    // Giving up in the options reaches the caller as an exception, not as a silent return.
    EXPECT_THROW(grid->ExportGridToPDF(desistido, false), Exception);
    EXPECT_FALSE(QFile::exists(desistido));
}

// Group rows, descending names and a collapsed group are set up together so that the screen and
// the full record order differ. An export that walked the visible rows would lose Caio and Ana.
TEST_F(GridExport, EveryFormatWritesEveryRecordInTheViewsOrderWhateverIsCollapsed)
{
    // Grouped by TIPO (F: Ana, Caio; J: Bia, Duda), names descending, the first group
    // collapsed: the screen shows its row alone.
    GridColumn* nome = view->columnByField("NOME");
    nome->SortIndex = 0;
    nome->SortDescending = true;
    view->groupBy(view->columnByField("TIPO"));
    ASSERT_TRUE(view->isGroupRow(0));
    view->setRowExpanded(0, false);
    ASSERT_FALSE(view->isRowExpanded(0));
    int registrosNaTela = 0;
    // recordOfRow() is negative on a group row, so only rows holding a record are counted.
    for (int linha = 0; linha < view->rowCount(); ++linha)
        registrosNaTela += view->recordOfRow(linha) >= 0 ? 1 : 0;
    ASSERT_EQ(registrosNaTela, 2);  // F (collapsed), J, Duda, Bia
    // Read while the first group is collapsed: its row is 0 and the second group's is 1. Expanded,
    // Caio and Ana would come between them.
    const QString grupoF = view->groupRowText(0), grupoJ = view->groupRowText(1);
    ASSERT_TRUE(grupoF.startsWith("TIPO: F")) << grupoF.toStdString();

    // Every record in the view's order; group rows where the format holds them.
    const QStringList registros = {"Caio", "Ana", "Duda", "Bia"};
    const QStringList comGrupos = {grupoF, "Caio", "Ana", grupoJ, "Duda", "Bia"};
    // Looks for each part after the start of the one before, so texts that are all present but out
    // of order fail too. The failure names the missing part and prints the whole text.
    const auto emOrdem = [](const QString& texto, const QStringList& partes) {
        qsizetype antes = -1;
        for (const QString& parte : partes) {
            const qsizetype onde = texto.indexOf(parte, antes + 1);
            if (onde < 0)
                return ::testing::AssertionFailure()
                       << parte.toStdString() << " missing after " << antes << " in\n"
                       << texto.toStdString();
            antes = onde;
        }
        return ::testing::AssertionSuccess();
    };
    struct Caso {
        int indice;
        const char* arquivo;
        bool grupos;
    };
    // Formats 1 and 7 to 10 hold records without group rows; the others, the .csv included, carry
    // the group texts in their place among the records.
    const Caso casos[] = {
        {1, "g.xml", false}, {2, "g.txt", true},   {3, "g.xls", true},   {4, "g.xlsx", true},
        {5, "g.html", true}, {6, "g.pdf", true},   {7, "d.xlsx", false}, {8, "d.html", false},
        {9, "d.txt", false}, {10, "d.xml", false}, {0, "g.csv", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.arquivo);
        const QString arquivo = pasta.filePath(c.arquivo);
        grid->exportaArquivo(arquivo, c.indice);
        QString lido;
        if (c.indice == 3) {
            const testsupport::FreexlWorkbook livro = testsupport::readWithFreexl(arquivo);
            ASSERT_EQ(livro.error, 0);
            // Cells and rows are joined into one text, so that one search serves the workbooks and
            // the text formats alike.
            for (const QStringList& linha : livro.sheets.at(0).rows)
                lido += linha.join('|') + '\n';
        } else if (c.indice == 4 || c.indice == 7) {
            for (const QStringList& linha :
                 linhasDoXlsx(arquivo, pasta.filePath(QString("x%1").arg(c.indice))))
                lido += linha.join('|') + '\n';
        } else if (c.indice == 6) {
            // The layout option pads columns with runs of blanks; simplified() brings them down to
            // one, so a group's text can be found as the view gives it.
            lido = textoDoPdf(arquivo).simplified();
        } else {
            lido = QString::fromUtf8(conteudo(arquivo));
        }
        EXPECT_TRUE(emOrdem(lido, c.grupos ? comGrupos : registros));
        if (!c.grupos) {
            // The colon matters: a plain TIPO may still appear as a column's name, while "TIPO: "
            // belongs to a group row.
            EXPECT_FALSE(lido.contains("TIPO: ")) << lido.toStdString();
        }
    }

    // The printed report, the same.
    grid->ImprimirGrid();
    ASSERT_EQ(relatorios.texts.size(), 1);
    EXPECT_TRUE(emOrdem(relatorios.texts[0], comGrupos));
    // The screen is left as it was.
    EXPECT_FALSE(view->isRowExpanded(0));
}

// The name typed and the format chosen may disagree. The table pairs each such case with the name
// that must reach the disk, the events and the shell.
TEST_F(GridExport, TheFileTakesTheChosenFormatsExtension)
{
    struct Caso {
        const char* escolhido;
        int formato;
        const char* gravado;
    };
    // An extension that belongs to another format is replaced, as in dados.pdf to dados.xml; one
    // that is no export format is kept and added to, as in vendas.jan.html; and one that already
    // fits is accepted in any case, as in clientes.HTML.
    const Caso casos[] = {
        {"GradeDeDados.xlsx", 2, "GradeDeDados.txt"},  // the chooser's default, text chosen
        {"GradeDeDados", 6, "GradeDeDados.pdf"},       // typed without one
        {"vendas.jan", 5, "vendas.jan.html"},          // a dot of the name's own stays
        {"clientes.HTML", 5, "clientes.HTML"},        {"dados.pdf", 10, "dados.xml"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.escolhido);
        // The recorders are emptied for each case, as the checks below expect exactly one pair of
        // events and one opened file.
        eventos.clear();
        shell.opened.clear();
        const QString escolhido = pasta.filePath(c.escolhido);
        const QString gravado = pasta.filePath(c.gravado);
        EXPECT_EQ(GridExporter::fileNameFor(escolhido, c.formato), gravado);
        escolhas.chooseSaveFile(escolhido, c.formato);
        grid->ExportGridData();
        EXPECT_TRUE(QFile::exists(gravado));
        // Where the two names are equal the file must exist, so its absence is checked only when
        // the extension changed.
        if (escolhido != gravado) {
            EXPECT_FALSE(QFile::exists(escolhido));
        }
        EXPECT_THAT(eventos, ElementsAre("antes " + gravado, "depois " + gravado + " ok"));
        EXPECT_THAT(shell.opened, ElementsAre(QUrl::fromLocalFile(gravado)));
    }
    // The content follows the chosen format as well: this file was asked for as GradeDeDados.xlsx.
    EXPECT_TRUE(conteudo(pasta.filePath("GradeDeDados.txt")).startsWith("CODIGO\tNOME"));
    EXPECT_TRUE(conteudo(pasta.filePath("GradeDeDados.pdf")).startsWith("%PDF"));
    // The name the other formats leave alone.
    EXPECT_EQ(GridExporter::fileNameFor(pasta.filePath("a.csv"), 0), pasta.filePath("a.csv"));
}

// The expected footer is the text the view itself shows, so the test follows the view's formatting
// instead of repeating it.
TEST_F(GridExport, FormattedExportsShowTheFooterAsTheViewDoes)
{
    GridColumn* saldo = view->columnByField("SALDO");
    view->setFooterSummaryOf(saldo, SummaryKind::Sum);
    const QString rodape = view->footerText(saldo);
    ASSERT_TRUE(rodape.startsWith("Soma: ")) << rodape.toStdString();
    for (int indice : {2, 5, 0}) {
        const QString arquivo = pasta.filePath(QString("f%1.txt").arg(indice));
        grid->exportaArquivo(arquivo, indice);
        EXPECT_TRUE(QString::fromUtf8(conteudo(arquivo)).contains(rodape)) << indice;
    }
    // The lambda is called on the spot, which keeps the export and its reading together and lets
    // the result be const.
    const testsupport::FreexlWorkbook livro = [&] {
        grid->exportaArquivo(pasta.filePath("f.xls"), 3);
        return testsupport::readWithFreexl(pasta.filePath("f.xls"));
    }();
    ASSERT_EQ(livro.error, 0);
    // The footer is the sheet's last row, after the records, and is stored as text.
    EXPECT_TRUE(livro.sheets.at(0).rows.back().contains("t:" + rodape));
    // Unformatted data holds the records alone.
    for (int indice : {8, 9, 10}) {
        const QString arquivo = pasta.filePath(QString("u%1.txt").arg(indice));
        grid->exportaArquivo(arquivo, indice);
        EXPECT_FALSE(QString::fromUtf8(conteudo(arquivo)).contains("Soma")) << indice;
    }
    // No footer shown, none written.
    view->setFooterSummaryOf(saldo, std::nullopt);
    // The summary is removed and the footer hidden before the last export, so neither can bring
    // the sum back.
    view->setFooterShown(false);
    grid->exportaArquivo(pasta.filePath("sem.txt"), 2);
    EXPECT_FALSE(QString::fromUtf8(conteudo(pasta.filePath("sem.txt"))).contains("Soma"));
}

// The failure is raised in the before event, the earliest point at which printing can stop. The
// after event must come all the same, the exception must reach the caller, and no report may have
// been shown.
TEST_F(GridExport, TheGridHearsThatPrintingIsOverWhateverHappenedBefore)
{
    QStringList impressao;
    grid->OnAntesImprimir = [&](TQEPcxGrid&) {
        impressao << "antes";
        throw Exception(QStringLiteral("sem impressora"));
    };
    grid->OnDepoisImprimir = [&](TQEPcxGrid&) { impressao << "depois"; };
    EXPECT_THROW(grid->ImprimirGrid(), Exception);
    EXPECT_THAT(impressao, ElementsAre("antes", "depois"));
    EXPECT_TRUE(relatorios.texts.isEmpty());
}
