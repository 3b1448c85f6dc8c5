// Export of the grid to files, PDF and the printed report.

#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>

#include "framework/library/Zip.h"
#include "framework/ui/grid/GridPrinting.h"
#include "tests/support/RecordingShell.h"
#include "tests/support/RecordingStandardDialogs.h"
#include "tests/support/framework/ui/GridFixture.h"
#include "tests/support/xls/XlsReadBack.h"

using namespace zol;
using testing::ElementsAre;

namespace {

struct RecordingReports : GridReportPresenter {
    void preview(QTextDocument& report, QWidget*) override { texts << report.toPlainText(); }
    QStringList texts;
    platform::Hook<GridReportPresenter*>::Installation installed =
        gridReportPresenterHook().install(this);
};

class GridExport : public gridtest::GridTest {
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        grid->OnAntesExportar = [this](TQEPcxGrid&, const QString& f) { eventos << "antes " + f; };
        grid->OnDepoisExportar = [this](TQEPcxGrid&, const QString& f, bool ok) {
            eventos << QString("depois %1 %2").arg(f, ok ? "ok" : "falhou");
        };
        grid->Loaded();
    }
    QByteArray conteudo(const QString& arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir pasta;
    testsupport::RecordingStandardDialogs escolhas;
    testsupport::RecordingShell shell;
    QStringList eventos;
};

}  // namespace

TEST_F(GridExport, AGridNeverExportedProposesTheSpreadsheetAndItsDefaultName)
{
    grid->ExportGridData();  // the chooser is cancelled
    ASSERT_EQ(escolhas.saveRequests.size(), 1);
    const SaveFileRequest& pedido = escolhas.saveRequests[0];
    EXPECT_EQ(pedido.filterIndex, 4);
    EXPECT_EQ(pedido.filters.value(3), "Planilha do Excel (*.xlsx)");
    EXPECT_EQ(pedido.filters.value(5), "PDF (*.pdf)");
    EXPECT_EQ(pedido.filters.size(), 10);
    EXPECT_EQ(pedido.fileName, "GradeDeDados");
    EXPECT_EQ(pedido.defaultSuffix, "xlsx");
    EXPECT_TRUE(eventos.isEmpty());
    EXPECT_TRUE(TQEPcxGrid::filtroExportacao().startsWith(
        "Formato XML (*.xml)|*.xml|Documento de Texto (*.txt)|*.txt|"));
    EXPECT_TRUE(
        TQEPcxGrid::filtroExportacao().endsWith("|Dados sem formação Formato XML (*.xml)|*.xml"));
}

TEST_F(GridExport, EachFormatWritesTheRowsShown)
{
    struct Caso {
        int indice;
        const char* arquivo;
        QByteArrayList contem;
    };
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
        if (c.indice == 4 || c.indice == 7) {
            // A real workbook: its strings and numbers are inside.
            const QString dentro = pasta.filePath(QString("x%1").arg(c.indice));
            ASSERT_TRUE(DescompactarArquivo(arquivo, dentro, false, QString()));
            const QByteArray textos = conteudo(dentro + "/xl/sharedStrings.xml");
            EXPECT_TRUE(textos.contains("Caio"));
            EXPECT_TRUE(textos.contains(c.indice == 4 ? "ATIVO" : "SALDO"));
            EXPECT_FALSE(textos.contains("Duda"));
            EXPECT_TRUE(conteudo(dentro + "/xl/worksheets/sheet1.xml").contains("<v>1234.56</v>"));
        } else if (c.indice == 3) {
            // A real Excel 97-2003 workbook, as another reader sees it.
            const testsupport::FreexlWorkbook lido = testsupport::readWithFreexl(arquivo);
            ASSERT_EQ(lido.error, 0);
            const auto& linhas = lido.sheets.at(0).rows;
            ASSERT_EQ(linhas.size(), 2u);
            EXPECT_EQ(linhas[0].value(1), "t:NOME");
            EXPECT_EQ(linhas[1].value(1), "t:Caio");
            EXPECT_TRUE(linhas[1].contains("n:1234.56")) << linhas[1].join('|').toStdString();
        } else if (c.indice != 6) {
            EXPECT_TRUE(bytes.contains("Caio"));
            EXPECT_FALSE(bytes.contains("Duda"));
        }
    }
}

TEST_F(GridExport, ADetailLevelNamedWithCharactersSheetsRefuseStillGetsItsSheet)
{
    GridTableView* itens = grid->addView(QStringLiteral("Itens/Pedido[1]"));
    itens->setDataSource(&source);
    itens->addColumn(QStringLiteral("NOME"));
    view->addChildLevel(itens);
    const QString arquivo = pasta.filePath("niveis.xlsx");
    grid->exportaArquivo(arquivo, 4);
    const QString dentro = pasta.filePath("niveis");
    ASSERT_TRUE(DescompactarArquivo(arquivo, dentro, false, QString()));
    EXPECT_TRUE(conteudo(dentro + "/xl/workbook.xml").contains("name=\"Itens_Pedido_1_2\""));
    EXPECT_TRUE(QFileInfo::exists(dentro + "/xl/worksheets/sheet2.xml"));
}

TEST_F(GridExport, WithoutTheChooserTheExtensionPicksTheFormat)
{
    grid->_NaoAbreSaveDialog = true;
    grid->_NomeArquivoExportacao = pasta.filePath("relatorio.csv");
    grid->ExportGridData();
    EXPECT_TRUE(escolhas.saveRequests.isEmpty());
    EXPECT_TRUE(conteudo(grid->_NomeArquivoExportacao).contains("<table"));
    const QString f = grid->_NomeArquivoExportacao;
    EXPECT_THAT(eventos, ElementsAre("antes " + f, "depois " + f + " ok"));
    EXPECT_THAT(shell.opened, ElementsAre(QUrl::fromLocalFile(f)));

    // An existing file is written only when the user agrees.
    eventos.clear();
    QFile(f).remove();
    QFile velho(f);
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("velho");
    velho.close();
    presenter.answer(2);
    grid->ExportGridData();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto,
              "O arquivo \"" + f + "\" já existe, deseja sobreeescrever?");
    EXPECT_EQ(conteudo(f), "velho");
    EXPECT_TRUE(eventos.isEmpty());
}

TEST_F(GridExport, AFailedExportIsShownAndReportedAndNothingOpens)
{
    escolhas.chooseSaveFile(pasta.filePath("nao/existe/g.txt"), 2);
    presenter.answer(1);
    grid->ExportGridData();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTituloJanela, "Erro!");
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("g.txt"));
    EXPECT_EQ(eventos.value(1), "depois " + pasta.filePath("nao/existe/g.txt") + " falhou");
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(GridExport, CtrlShiftEExportsAndTheDetailQuestionComesOnlyWithLevels)
{
    show();
    escolhas.chooseSaveFile(pasta.filePath("a.txt"), 2);
    view->tableView()->setFocus();
    QTest::keyClick(view->tableView(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(escolhas.saveRequests.size(), 1);
    EXPECT_TRUE(QFile::exists(pasta.filePath("a.txt")));
    EXPECT_TRUE(presenter.shown.isEmpty());
    EXPECT_TRUE(grid->expandirNiveisAoExportar());

    GridTableView* detalhe = grid->addView("detalhe", view);
    Q_UNUSED(detalhe);
    ASSERT_TRUE(grid->PossuiNiveis());
    escolhas.chooseSaveFile(pasta.filePath("b.txt"), 2);
    presenter.answer(2);
    grid->ExportGridData();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "Deseja exportar detalhamento?");
    EXPECT_FALSE(grid->expandirNiveisAoExportar());
}

TEST_F(GridExport, ThePrintedReportCarriesTheTitleAndTheRows)
{
    RecordingReports relatorios;
    QStringList impressao;
    grid->OnAntesImprimir = [&](TQEPcxGrid&) { impressao << "antes"; };
    grid->OnDepoisImprimir = [&](TQEPcxGrid&) { impressao << "depois"; };
    grid->_TituloImpressao = "Clientes ativos";
    view->clickNavigatorButton(view->navigatorButtonByHint("Imprimir (Ctrl+Shift+P)"));
    ASSERT_EQ(relatorios.texts.size(), 1);
    EXPECT_TRUE(relatorios.texts[0].startsWith("Clientes ativos"));
    EXPECT_TRUE(relatorios.texts[0].contains("Duda"));
    EXPECT_THAT(impressao, ElementsAre("antes", "depois"));

    const QString pdf = pasta.filePath("r.pdf");
    grid->_NomeArquivoExportacao = "Relatório de clientes";
    grid->ExportGridToPDF(pdf, false);
    EXPECT_TRUE(conteudo(pdf).startsWith("%PDF"));
}
