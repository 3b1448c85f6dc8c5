/*
 * These tests check that delimited text, xlsx and xls files become lists of typed rows, and that
 * those rows become records in an in-memory dataset. The fixture writes small files into a
 * temporary folder and keeps an open, empty customer dataset. The tests then run the import
 * through a component's properties, a modal or directly built wizard dialog, or a script. Results
 * are read back as one bar-separated text per record, while refusals are read from the error list,
 * from exceptions or from the messages the presenter recorded. Line numbers in errors count from
 * the top of the file, starting at 1.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "framework/library/Exception.h"
#include "framework/ui/importexport/ImportExportScript.h"
#include "framework/ui/importexport/ImportWizard.h"
#include "framework/ui/importexport/ZOLExport3Dialog.h"
#include "framework/ui/importexport/ZOLExport3XLS.h"
#include "framework/ui/importexport/ZOLImportWizard.h"
#include "framework/ui/importexport/ZOLImportXLS.h"
#include "framework/ui/script/Rtti.h"
#include "framework/ui/script/ScriptLibraries.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/xls/XlsWorkbook.h"
#include "tests/support/Files.h"
#include "tests/support/RecordingPresenter.h"
#include "tests/support/RecordingStandardDialogs.h"

using namespace zol;

namespace {

// Each call gives a new, open dataset without records, so a test that imports twice can compare
// each run by itself. Fields are defined before open().
std::unique_ptr<platform::DataSet> clientes()
{
    auto ds = std::make_unique<platform::DataSet>("clientes");
    ds->fieldDefs().add("CODIGO", platform::FieldType::Integer);
    ds->fieldDefs().add("NOME", platform::FieldType::String, 30);
    ds->fieldDefs().add("SALDO", platform::FieldType::Float);
    ds->fieldDefs().add("NASC", platform::FieldType::Date);
    ds->open();
    return ds;
}

// Walks from the first record to the end and so leaves the cursor at eof. A field the import did
// not fill gives an empty piece: code 3 and name Caio alone read "3|Caio||". The four-argument
// arg() replaces its markers in one pass, so a percent sign in a name cannot be taken for a
// marker.
QStringList linhasDe(platform::DataSet& ds)
{
    QStringList linhas;
    for (ds.first(); !ds.eof(); ds.next())
        linhas << QStringLiteral("%1|%2|%3|%4")
                      .arg(ds.fieldByName("CODIGO").asString(), ds.fieldByName("NOME").asString(),
                           ds.fieldByName("SALDO").asString(), ds.fieldByName("NASC").asString());
    return linhas;
}

// GoogleTest builds a new fixture object for each test, so files, records and recorded messages do
// not carry over from one test to the next.
class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder to write to.
        ASSERT_TRUE(pasta.isValid());
        dados = clientes();
    }

    // Writing under a name used before replaces the old content. The local QFile is closed and
    // flushed when the function returns, so callers can open the path at once.
    QString arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    // A workbook with a first sheet "Resumo" and the customers on "Clientes".
    QString planilha()
    {
        const QString caminho = pasta.filePath("clientes.xlsx");
        lxw_workbook* livro = workbook_new(QFile::encodeName(caminho).constData());
        lxw_worksheet* resumo = workbook_add_worksheet(livro, "Resumo");
        worksheet_write_string(resumo, 0, 0, "Nada aqui", nullptr);
        lxw_worksheet* folha = workbook_add_worksheet(livro, "Clientes");
        lxw_format* data = workbook_add_format(livro);
        // The xlsx cell holds a date as a plain number; this format is what marks it as a date.
        format_set_num_format(data, "dd/mm/yyyy");
        worksheet_write_string(folha, 0, 0, "Relatório de clientes", nullptr);
        const char* titulos[] = {"CODIGO", "NOME", "SALDO", "NASC"};
        for (int c = 0; c < 4; ++c)
            worksheet_write_string(folha, 1, lxw_col_t(c), titulos[c], nullptr);
        worksheet_write_number(folha, 2, 0, 1, nullptr);
        worksheet_write_string(folha, 2, 1, "Ana Conceição", nullptr);
        worksheet_write_number(folha, 2, 2, 10.5, nullptr);
        lxw_datetime nascimento = {1990, 2, 1, 0, 0, 0};
        worksheet_write_datetime(folha, 2, 3, &nascimento, data);
        // Row 4 left empty.
        worksheet_write_string(folha, 4, 0, "dois", nullptr);  // no code: refused
        worksheet_write_string(folha, 4, 1, "Bia", nullptr);
        worksheet_write_number(folha, 5, 0, 3, nullptr);
        worksheet_write_string(folha, 5, 1, "Caio", nullptr);
        worksheet_write_number(folha, 5, 2, -3, nullptr);
        // Closing is what writes the file, and it also frees the workbook with its sheets and
        // formats, so none of these pointers may be used afterwards.
        EXPECT_EQ(workbook_close(livro), LXW_NO_ERROR);
        return caminho;
    }

    // The same workbook in the Excel 97-2003 format, from our own writer.
    QString planilhaXls()
    {
        platform::XlsWorkbook livro;
        const int data = livro.addStyle({.numberFormat = "dd/mm/yyyy"});
        livro.addSheet("Resumo").writeText(0, 0, "Nada aqui");
        platform::XlsSheet& folha = livro.addSheet("Clientes");
        folha.writeText(0, 0, "Relatório de clientes");
        const char* titulos[] = {"CODIGO", "NOME", "SALDO", "NASC"};
        for (int c = 0; c < 4; ++c)
            folha.writeText(1, c, titulos[c]);
        folha.writeNumber(2, 0, 1);
        folha.writeText(2, 1, "Ana Conceição");
        folha.writeNumber(2, 2, 10.5);
        // A null QTime beside a valid date makes QDateTime take midnight, so the cell holds a
        // whole day.
        folha.writeDateTime(2, 3, QDateTime(QDate(1990, 2, 1), QTime()), data);
        folha.writeText(4, 0, "dois");  // no code: refused
        folha.writeText(4, 1, "Bia");
        folha.writeNumber(5, 0, 3);
        folha.writeText(5, 1, "Caio");
        folha.writeNumber(5, 2, -3);
        return arquivo("clientes.xls", livro.toBytes());
    }

    // The folder and the files in it are removed when the fixture is destroyed.
    QTemporaryDir pasta;
    std::unique_ptr<platform::DataSet> dados;
    testsupport::RecordingPresenter presenter;
};

}  // namespace

TEST(DelimitedText, QuotesDelimitersAndLineBreaks)
{
    // The byte order mark is a literal of its own because the "a" after it is a hex digit and
    // would be read as part of the last escape. The reader drops the mark, turns a doubled quote
    // into one and keeps delimiters and line breaks inside quotes. The blank line gives no row,
    // while ";;" gives three empty values.
    const auto linhas = LeTextoDelimitado(
        "\xEF\xBB\xBF"
        "a;\"b;c\";\"diz \"\"oi\"\"\"\r\n"
        "1;\"duas\nlinhas\";\r\n\r\n"
        ";;\n",
        u';');
    ASSERT_EQ(linhas.size(), 3);
    EXPECT_EQ(linhas[0], (QVariantList{"a", "b;c", "diz \"oi\""}));
    EXPECT_EQ(linhas[1], (QVariantList{"1", "duas\nlinhas", ""}));
    EXPECT_EQ(linhas[2], (QVariantList{"", "", ""}));

    // Bytes that are not UTF-8 are Windows-1252.
    EXPECT_EQ(LeTextoDelimitado("Jo\xE3o,S\xE3o Paulo", u',').value(0),
              (QVariantList{"João", "São Paulo"}));
}

TEST_F(ImportExportTest, SpreadsheetImportByMapAndByTitles)
{
    // Both formats must give the same records and errors, so one set of expectations serves the
    // two files.
    for (const QString& livro : {planilha(), planilhaXls()}) {
        SCOPED_TRACE(livro.toStdString());
        auto porMapa = clientes();
        TZOLImportXLS importa;
        importa.DataSet = porMapa.get();
        importa.FileName = livro;
        // The sheet is called "Clientes" and is the second one, so this also checks that names
        // match whatever their case.
        importa.SheetName = "clientes";
        // Skips the report heading and the row of titles, as the map already places the columns.
        importa.SkipFirstRows = 2;
        // A column is given by letter or by number from 1: "NOME=2" is column B. SALDO is not
        // mapped, so its 10.5 is left out and Ana's record reads "1|Ana Conceição||01/02/1990".
        importa.Map = QStringList{"CODIGO=A", "NOME=2", "NASC=D"};
        importa.Execute();
        EXPECT_EQ(linhasDe(*porMapa), (QStringList{"1|Ana Conceição||01/02/1990", "3|Caio||"}));
        ASSERT_EQ(importa.Errors().size(), 1);
        EXPECT_TRUE(importa.Errors()[0].startsWith("Linha 5: "))
            << importa.Errors()[0].toStdString();

        // Without a map the row of titles says where each column goes.
        auto outros = clientes();
        importa.DataSet = outros.get();
        importa.Map.clear();
        // Only the report heading is skipped now, which leaves the titles as the first row read.
        importa.SkipFirstRows = 1;
        importa.Execute();
        // The same component has run before, so 2 rather than 4 shows that the count belongs to
        // the last run.
        EXPECT_EQ(importa.ImportedRecs(), 2);
        EXPECT_EQ(linhasDe(*outros).value(1), "3|Caio|-3|");
    }
}

TEST_F(ImportExportTest, Excel97DatesAndTimesGoIntoDateFieldsAndShowAsDatesElsewhere)
{
    platform::XlsWorkbook livro;
    platform::XlsSheet& folha = livro.addSheet("Datas");
    folha.writeDateTime(0, 0, QDateTime(QDate(1990, 2, 1), QTime()),
                        livro.addStyle({.numberFormat = "dd/mm/yyyy"}));
    folha.writeDateTime(0, 1, QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)),
                        livro.addStyle({.numberFormat = "dd/mm/yyyy hh:mm:ss"}));
    folha.writeTime(0, 2, QTime(7, 8, 9), livro.addStyle({.numberFormat = "hh:mm:ss"}));
    const QList<QVariantList> linhas = LePlanilha(arquivo("datas.xls", livro.toBytes()));
    ASSERT_EQ(linhas.size(), 1);
    // The three cells come back as a date, a date with time and a time, in line with the number
    // format each was written with.
    EXPECT_EQ(linhas[0],
              (QVariantList{QDate(1990, 2, 1), QDateTime(QDate(2024, 5, 6), QTime(10, 20, 30)),
                            QTime(7, 8, 9)}));
    EXPECT_EQ(TextoDoValor(linhas[0][0]), "01/02/1990");
    EXPECT_EQ(TextoDoValor(linhas[0][1]), "06/05/2024 10:20:30");

    // Into a date field the date; into a text field its text.
    auto ds = std::make_unique<platform::DataSet>("datas");
    ds->fieldDefs().add("QUANDO", platform::FieldType::DateTime);
    ds->fieldDefs().add("NOTA", platform::FieldType::String, 30);
    ds->open();
    // The values are passed in swapped order, and each goes to the field name at the same
    // position: the date with time to QUANDO, the plain date to NOTA.
    const ResultadoImportacao feito =
        ImportaLinhas(*ds, {{linhas[0][1], linhas[0][0]}}, {"QUANDO", "NOTA"});
    EXPECT_EQ(feito.Importados, 1);
    EXPECT_EQ(ds->fieldByName("QUANDO").asString(), "06/05/2024 10:20:30");
    EXPECT_EQ(ds->fieldByName("NOTA").asString(), "01/02/1990");
}

TEST_F(ImportExportTest, SpreadsheetsThatCannotBeReadSaySo)
{
    TZOLImportXLS importa;
    importa.DataSet = dados.get();
    // A file, the sheet asked for (empty where the file itself is the problem) and a piece of the
    // message that must come back.
    struct Caso {
        QString arquivo;
        QString planilha;
        QString motivo;
    };
    const QString bom = planilha();
    const Caso casos[] = {
        {pasta.filePath("nao-existe.xlsx"), "", "nao-existe.xlsx"},
        {arquivo("antigo.xls", QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(100, 0)), "",
         "danificado ou não é uma pasta de trabalho do Excel 97-2003 (.xls)"},
        {arquivo("cortado.xls", testsupport::readFile(planilhaXls()).left(1500)), "", "danificado"},
        {arquivo("texto.xls", "CODIGO;NOME\r\n1;Ana\r\n"), "", "não é uma pasta de trabalho"},
        {planilhaXls(), "Vendas", "a planilha \"Vendas\" não existe"},
        {arquivo("lixo.xlsx", "isto não é um zip"), "", "não é uma pasta de trabalho"},
        {bom, "Vendas", "a planilha \"Vendas\" não existe"},
    };
    for (const Caso& caso : casos) {
        importa.FileName = caso.arquivo;
        importa.SheetName = caso.planilha;
        try {
            // This has to throw; the failure after it is reached only when a bad file was
            // accepted.
            importa.Execute();
            ADD_FAILURE() << "read " << caso.arquivo.toStdString();
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains(caso.motivo)) << e.message().toStdString();
        }
    }
    importa.FileName = bom;
    importa.SheetName.clear();
    // From here the file is good and the map is wrong: first an entry without a column, then a
    // field the dataset does not have.
    importa.Map = QStringList{"CODIGO"};
    EXPECT_THROW(importa.Execute(), Exception);
    importa.Map = QStringList{"NAOEXISTE=A"};
    EXPECT_THROW(importa.Execute(), Exception);
    // No refused run, whether for its file, sheet or map, may leave a record behind.
    EXPECT_EQ(dados->recordCount(), 0);
}

TEST_F(ImportExportTest, TheWizardImportsTheChosenFileIntoTheChosenFields)
{
    testsupport::RecordingStandardDialogs dialogos;
    dialogos.chooseFile(
        arquivo("clientes.csv", "codigo;Nome;Apelido\r\n7;Dora;D\r\nx;Eva;E\r\n8;Fábio;F\r\n"));
    presenter.answer(1);
    TZOLImportWizard assistente;
    assistente.DataSet = dados.get();
    bool agiu = false;
    // Execute() blocks while the dialog is open, so the steps are queued first and run once the
    // dialog's event loop turns. An ASSERT inside the lambda leaves only the lambda, which is why
    // agiu is checked after Execute().
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<ImportWizardDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(janela, nullptr);
        agiu = true;
        janela->btnArquivo->click();
        ASSERT_EQ(janela->grdColunas->rowCount(), 3);
        auto campo = [&](int linha) {
            return static_cast<QComboBox*>(janela->grdColunas->cellWidget(linha, 1));
        };
        // Titles find their fields whatever their case, so "codigo" gives CODIGO. "Apelido" has no
        // such field and its choice stays empty.
        EXPECT_EQ(campo(0)->currentText(), "CODIGO");
        EXPECT_EQ(campo(1)->currentText(), "NOME");
        EXPECT_EQ(campo(2)->currentText(), "");
        // The file has four lines; the titles are not part of the preview.
        EXPECT_EQ(janela->grdPrevia->rowCount(), 3);
        janela->grab().save(qEnvironmentVariable("VARDECK_TEST_BINARY_DIR", QDir::currentPath()) +
                            "/screenshots/ImportWizard.png");
        janela->btnImportar->click();
        // A dialog still open here would keep Execute() from returning and hang the test.
        if (janela->isVisible())
            janela->reject();
    });
    // Saving a picture does not create its folder, so the folder must exist before the dialog
    // opens.
    QDir().mkpath(qEnvironmentVariable("VARDECK_TEST_BINARY_DIR", QDir::currentPath()) +
                  "/screenshots");
    assistente.Execute();
    ASSERT_TRUE(agiu);
    EXPECT_EQ(linhasDe(*dados), (QStringList{"7|Dora||", "8|Fábio||"}));
    EXPECT_EQ(assistente.Resultado().Importados, 2);
    ASSERT_EQ(presenter.shown.size(), 1);
    // The code "x" stands on the third line of the file, counting the titles, and does not stop
    // the row after it from being imported.
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.startsWith("2 registros importados."));
    EXPECT_TRUE(presenter.shown[0].dialogo.pTexto.contains("Linha 3: "));
}

TEST_F(ImportExportTest, TheWizardReadsExcel97WorkbooksAndSaysWhyItCannot)
{
    platform::XlsWorkbook livro;
    platform::XlsSheet& folha = livro.addSheet("Clientes");
    const char* titulos[] = {"CODIGO", "NOME", "NASC"};
    for (int c = 0; c < 3; ++c)
        folha.writeText(0, c, titulos[c]);
    folha.writeNumber(1, 0, 7);
    folha.writeText(1, 1, "Dora");
    folha.writeDateTime(1, 2, QDateTime(QDate(1990, 2, 1), QTime()),
                        livro.addStyle({.numberFormat = "dd/mm/yyyy"}));
    ImportWizard assistente;
    assistente.DataSet = dados.get();
    assistente.FileName = arquivo("clientes.xls", livro.toBytes());
    // The dialog is built directly, without Execute(), so no modal loop runs and the test can work
    // on it in plain order. The file name set before this is loaded without a click.
    ImportWizardDialog janela(assistente);
    // A separator has no meaning for a workbook.
    EXPECT_FALSE(janela.cmbSeparador->isEnabled());
    ASSERT_EQ(janela.grdPrevia->rowCount(), 1);
    EXPECT_EQ(janela.grdPrevia->item(0, 2)->text(), "01/02/1990");
    EXPECT_EQ(static_cast<QComboBox*>(janela.grdColunas->cellWidget(2, 1))->currentText(), "NASC");
    const QString capturas =
        qEnvironmentVariable("VARDECK_TEST_BINARY_DIR", QDir::currentPath()) + "/screenshots";
    QDir().mkpath(capturas);
    janela.grab().save(capturas + "/ImportWizardXls.png");
    janela.btnImportar->click();
    EXPECT_EQ(linhasDe(*dados), QStringList{"7|Dora||01/02/1990"});

    janela.edtArquivo->setText(
        arquivo("cortado.xls", testsupport::readFile(assistente.FileName).left(700)));
    // Loads the path now in the edit box. The file is the good workbook cut to its first 700
    // bytes.
    janela.carrega();
    EXPECT_TRUE(janela.lblSituacao->text().contains("danificado"))
        << janela.lblSituacao->text().toStdString();
    // After a failed load the rows of the earlier file must be gone and the import disabled, so
    // that old data cannot be imported under the new name.
    EXPECT_FALSE(janela.btnImportar->isEnabled());
    EXPECT_EQ(janela.grdPrevia->rowCount(), 0);
}

TEST_F(ImportExportTest, TheExportNamesShowTheWizardOrSayItIsMissing)
{
    TZOLExport3Dialog exporta;
    exporta.DataSet = dados.get();
    // This Execute() shows only a message, whose text and size are pinned here.
    exporta.Execute();
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "implementar");
    EXPECT_EQ(presenter.shown[0].dialogo.pHeight, 396);
    EXPECT_EQ(presenter.shown[0].dialogo.pWidth, 860);

    TZOLExport3XLS assistente;
    assistente.DataSet = dados.get();
    bool mostrou = false;
    // This Execute() opens the import dialog, so cancelling is queued beforehand; the cancelled
    // dialog must leave the dataset without records.
    QTimer::singleShot(0, [&] {
        auto* janela = qobject_cast<ImportWizardDialog*>(QApplication::activeModalWidget());
        mostrou = janela != nullptr;
        if (janela)
            janela->btnCancelar->click();
    });
    assistente.Execute();
    EXPECT_TRUE(mostrou);
    EXPECT_EQ(dados->recordCount(), 0);
}

TEST_F(ImportExportTest, ScriptsCreateTheComponentsAndRunThem)
{
    const auto registros = RegistraImportacaoExportacaoScript();
    QWidget tela;
    // The script reaches components by object name, so FormPrincipal and ImportaClientes must
    // match the names in its source.
    tela.setObjectName("FormPrincipal");
    auto* importa = new TZOLImportXLS(&tela);
    importa->setObjectName("ImportaClientes");
    importa->DataSet = dados.get();
    ScriptEngine engine;
    const QStringList ausentes = RegistraBibliotecasScript(engine);
    for (const char* nome : {"TatZOLImportWizardLibrary", "TatZOLImportXLSLibrary",
                             "TatZOLExport3DialogLibrary", "TatZOLExport3XLSLibrary"})
        EXPECT_FALSE(ausentes.contains(nome)) << nome;
    engine.AddComponent(&tela);
    engine.AddComponent(importa);
    // The pieces join into one line without breaks, so each statement needs its semicolon.
    // importa() sets no map and skips only the report heading, so the titles place the columns.
    // avisa() creates a component by class name, runs it by method name, and returns a property of
    // a newly created wizard.
    engine.SetSourceCode(QStringLiteral(
        "function importa(arquivo) {"
        "  ImportaClientes.FileName = arquivo;"
        "  ImportaClientes.SkipFirstRows = 1; ImportaClientes.SheetName = 'Clientes';"
        "  ImportaClientes.Execute();"
        "  return ImportaClientes.ImportedRecs();"
        "}"
        "function avisa() {"
        "  CriarComponente(FormPrincipal, 'TZOLExport3Dialog', 'Exporta', '');"
        "  ExecutarMetodo(FormPrincipal, 'Execute', 'Exporta', '');"
        "  var w = TZOLImportWizard_Create(FormPrincipal);"
        "  return w.FirstRowHeaders;"
        "}"));
    // Runs the source once, which defines the two functions called below.
    engine.Execute();
    EXPECT_EQ(engine.CallFunction("importa", {planilha()}).toInt(), 2);
    EXPECT_EQ(dados->recordCount(), 2);
    EXPECT_EQ(engine.CallFunction("avisa").toBool(), true);
    // The one message comes from the export dialog in avisa(); neither the scripted import nor
    // creating the wizard shows any.
    ASSERT_EQ(presenter.shown.size(), 1);
    EXPECT_EQ(presenter.shown[0].dialogo.pTexto, "implementar");
}
